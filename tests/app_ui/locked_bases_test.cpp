// The bases held locked by another program while the clerk chooses every command of the menu
// window's popups and of the main menu: each command that reads a base says so, and the
// program lives on, its composed menu kept.
#include "app/commands.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "data/create.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace darvela;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Says yes, cancels every input and keeps every message.
class Clerk : public Prompts {
public:
    void message(const QString& text, Icon, const QString&) override { shown << text; }
    bool question(const QString&, Icon, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString folder(const QString&) override { return folderAnswer; }
    void status(const QString&) override {}
    void hourglass(bool) override {}

    QStringList shown;
    QString folderAnswer;
};

const QString Locked = QStringLiteral("База занята другой программой");

struct Kitchen {
    QTemporaryDir dir;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    Clerk clerk;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    std::unique_ptr<Context> ctx;
    MainWindow main;
    std::unique_ptr<Commands> commands;
    std::vector<std::unique_ptr<SQLite::Database>> holders;

    Kitchen() {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(
            data::runCreate({QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), folder()}, o, e), 0)
            << err.toStdString();
        ctx = std::make_unique<Context>(store, clerk, folder());
        startUp(*ctx, lock, {QStringLiteral("/DIR:") + folder()});
        clerk.folderAnswer = dir.path();
        commands = std::make_unique<Commands>(*ctx, main);
        main.resize(1200, 800);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    ~Kitchen() { release(); }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    // Another program holds each base as a writer does while it commits; this copy waits a
    // moment for it, not the few seconds it waits in use.
    void holdBases() {
        for (int n = 1; n <= 3; ++n) {
            ctx->connections.db(n).handle().setBusyTimeout(50);
            holders.push_back(std::make_unique<SQLite::Database>(
                ctx->connections.db(n).path().toStdString(), SQLite::OPEN_READWRITE));
            holders.back()->exec("BEGIN EXCLUSIVE");
        }
    }
    void release() {
        for (auto& h : holders)
            h->exec("ROLLBACK");
        holders.clear();
    }

    // The program still runs its event loop and shows its window.
    void expectAlive() {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
        EXPECT_TRUE(main.isVisible());
    }

    menus::MenuWindow* menuWindow() { return main.findChild<menus::MenuWindow*>(); }
    menus::MenuTree* trvMenu() {
        return menuWindow()->findChild<menus::MenuTree*>(QStringLiteral("trvMenu"));
    }
    QTreeWidgetItem* node(menus::MenuTree::Kind kind) {
        for (QTreeWidgetItemIterator it(trvMenu()); *it; ++it)
            if (menus::MenuTree::kindOf(*it) == kind)
                return *it;
        return nullptr;
    }

    // F5, then the drinks group into the first menu with the add button.
    void composeDrinks() {
        QTest::keyClick(&main, Qt::Key_F5);
        ASSERT_NE(menuWindow(), nullptr);
        auto* trvBl = menuWindow()->findChild<menus::DishTree*>(QStringLiteral("trvBl"));
        trvBl->setFocus();
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(trvBl, Qt::Key_Down);
        ASSERT_EQ(trvBl->currentItem()->text(0), u("Напитки"));
        QTest::mouseClick(menuWindow()->findChild<QToolButton*>(QStringLiteral("cmdAdd")),
                          Qt::LeftButton);
        ASSERT_NE(node(menus::MenuTree::Kind::Dish), nullptr);
        trvMenu()->expandAll();
    }

    // A right click on the node, then a click on each item of the path through the submenus.
    void choose(QWidget* view, const QPoint& at, QMenu* menu, const QStringList& path) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        QTest::mouseClick(view, Qt::RightButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << menu->objectName().toStdString();
        for (const QString& name : path) {
            QAction* a = nullptr;
            for (QAction* candidate : menu->actions())
                if (candidate->objectName() == name ||
                    (candidate->menu() && candidate->menu()->objectName() == name))
                    a = candidate;
            ASSERT_NE(a, nullptr) << name.toStdString();
            ASSERT_TRUE(a->isEnabled()) << name.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            if (a->menu()) {
                menu = a->menu();
                ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }))
                    << name.toStdString();
            }
        }
    }
};

struct Item {
    const char* path; // the submenus and the item, by object name
    const char* node; // the node chosen first: "dish" or "product"
    bool readsBase;   // whether a message about the lock must follow
};

} // namespace

TEST(LockedBases, EveryItemOfTheMenuWindowsPopupsSaysSoAndTheComposedMenuStays) {
    Kitchen k;
    k.composeDrinks();
    const int dishes = k.trvMenu()->topLevelItem(0)->childCount();
    k.holdBases();

    const Item items[] = {
        {"Save", "dish", true},
        {"ExpMenu/ExpMenuExcel", "dish", true},
        {"ExpMenu/exp_one_file", "dish", true},
        {"ExpCalc/ExpCalcExcel", "dish", true},
        {"CalcAll/CalcAllExcel", "dish", true},
        {"CalcAll/CalcAllInOneBook", "dish", true},
        {"CalcAll/CalcAllInFld", "dish", true},
        {"CorPrice", "dish", false}, // asks for the price only
        {"SelMenu/SelMenuEx", "dish", true},
        {"Price_Prod_Correct", "product", true},
        {"GetVed", "dish", true},
        {"ReCalcOut", "dish", false}, // asks for the yield only
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.path);
        k.clerk.shown.clear();
        QTreeWidgetItem* node = k.node(QLatin1String(item.node) == QLatin1String("dish")
                                           ? menus::MenuTree::Kind::Dish
                                           : menus::MenuTree::Kind::Product);
        ASSERT_NE(node, nullptr);
        k.trvMenu()->scrollToItem(node);
        k.choose(k.trvMenu()->viewport(), k.trvMenu()->visualItemRect(node).center(),
                 k.menuWindow()->menuPopup(), QString::fromLatin1(item.path).split('/'));
        QTest::qWait(50);
        if (item.readsBase) {
            EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
                << k.clerk.shown.join('\n').toStdString();
        }
        k.expectAlive();
        ASSERT_NE(k.menuWindow(), nullptr);
        EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), dishes);
    }

    // The write-off on the products tab.
    k.clerk.shown.clear();
    auto* tabs = k.menuWindow()->findChild<QTabWidget*>(QStringLiteral("tsMenu"));
    tabs->setCurrentIndex(1);
    auto* lProds = tabs->widget(1);
    auto* list = qobject_cast<QTreeWidget*>(lProds);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    k.choose(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center(),
             k.menuWindow()->findChild<QMenu*>(QStringLiteral("cPProds")), {u("AddInCalc")});
    QTest::qWait(50);
    EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
        << k.clerk.shown.join('\n').toStdString();
    k.expectAlive();
    EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), dishes);
}

TEST(LockedBases, EveryCommandOfTheMainMenuThatReadsABaseSaysSo) {
    Kitchen k;
    k.holdBases();
    // The two templates are opened by the office and read no base.
    const std::pair<const char*, bool> commands[] = {
        {"base_prod", true}, {"Поставщики", true}, {"Prod_Svod", true},    {"mDopBB", false},
        {"mDopProd", false}, {"calc_base", false}, {"menu", true},         {"mnuCalcMini", true},
        {"menu_svod", true}, {"Feat_Sys", false},  {"Rename_Menu", false}, {"real", true},
        {"about", false},
    };
    for (const auto& [name, readsBase] : commands) {
        SCOPED_TRACE(name);
        k.clerk.shown.clear();
        QAction* command = k.main.command(QString::fromUtf8(name));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        QTest::qWait(50);
        if (readsBase) {
            EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
                << k.clerk.shown.join('\n').toStdString();
        }
        k.expectAlive();
        k.main.mdiArea()->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &k.main && w->isVisible() && !qobject_cast<QMenu*>(w))
                w->close();
        QTest::qWait(0);
    }
}
