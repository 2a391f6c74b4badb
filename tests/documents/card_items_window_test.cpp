// The card items of the menu window's popup, chosen with the mouse in the real window, on the
// sample kitchen, with the real office; the files read back by the second reader.
#include "app/document_commands.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "data/sources/create.h"
#include "documents/excel.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::ScriptedPrompts;
using darvela::testing::XlsReader;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Takes the folder that the command opens, instead of the desktop's file manager.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    QStringList opened;
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toLocalFile(); }
};

struct SampleKitchen {
    QTemporaryDir dir;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    ScriptedPrompts prompts;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    std::unique_ptr<Context> ctx;
    Excel excel{darvela::testing::testOffice()};
    MainWindow main;
    std::unique_ptr<DocumentCommands> documents;
    std::unique_ptr<menus::MenuWindow> w;
    FolderOpener opener;

    SampleKitchen() {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc =
            data::runCreate({QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), folder()}, o, e);
        EXPECT_EQ(rc, 0) << err.toStdString();
        ctx = std::make_unique<Context>(store, prompts, folder());
        startUp(*ctx, lock, {QStringLiteral("/DIR:") + folder()});
        documents = std::make_unique<DocumentCommands>(*ctx, main, excel);
        w = std::make_unique<menus::MenuWindow>(*ctx, documents->menuExports(), [] {
            return QDateTime(QDate(2025, 9, 15), QTime(10, 0));
        });
        w->resize(1000, 600);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    }
    ~SampleKitchen() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (auto& b : excel.openWorkbooks())
            if (b.isOpen())
                b.close();
    }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    menus::MenuTree* trvMenu() { return w->findChild<menus::MenuTree*>(QStringLiteral("trvMenu")); }

    // The drinks group of the dish tree into the first menu with the add button.
    void addDrinks() {
        auto* trvBl = w->findChild<menus::DishTree*>(QStringLiteral("trvBl"));
        trvBl->setFocus();
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(trvBl, Qt::Key_Down);
        ASSERT_EQ(trvBl->currentItem()->text(0), u("Напитки"));
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    }
    QTreeWidgetItem* node(const QString& startsWith) {
        for (QTreeWidgetItemIterator it(trvMenu()); *it; ++it)
            if ((*it)->text(0).startsWith(startsWith))
                return *it;
        return nullptr;
    }
    // A left click on the node, a right click for the popup, then a click on each item of the
    // path through the submenus.
    void choose(QTreeWidgetItem* item, std::initializer_list<const char*> path) {
        ASSERT_NE(item, nullptr);
        trvMenu()->scrollToItem(item);
        const QPoint at = trvMenu()->visualItemRect(item).center();
        QTest::mouseClick(trvMenu()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(trvMenu()->viewport(), Qt::RightButton, {}, at);
        QMenu* menu = w->menuPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        for (const char* name : path) {
            QAction* a = nullptr;
            for (QAction* candidate : menu->actions())
                if (candidate->objectName() == QLatin1String(name) ||
                    (candidate->menu() && candidate->menu()->objectName() == QLatin1String(name)))
                    a = candidate;
            ASSERT_NE(a, nullptr) << name;
            ASSERT_TRUE(a->isEnabled()) << name;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            if (a->menu()) {
                menu = a->menu();
                // A submenu opens a moment after the click.
                ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << name;
            }
        }
    }
    std::unique_ptr<XlsReader> saved(spreadsheet::Workbook book, const QString& name) {
        const QString path = dir.filePath(name);
        book.saveAs(path);
        return std::make_unique<XlsReader>(path);
    }
};

// Tea: 1 g of a 100 g pack at 95 is 0,95; sugar: 15 g at 78 a kilogram is 1,17. For 100
// dishes 95 + 117 = 212; one dish 2,12 (the canteen adds no markup).
void expectTeaCard(XlsReader& x) {
    ASSERT_TRUE(x.isOpen());
    EXPECT_EQ(x.cell("F4"), QVariant(u("Чай с сахаром")));
    EXPECT_EQ(x.cell("B8"), QVariant(u("Чай чёрный байховый")));
    EXPECT_DOUBLE_EQ(x.cell("I8").toDouble(), 100);
    EXPECT_NEAR(x.cell("J8").toDouble(), 0.95, 1e-12);
    EXPECT_NEAR(x.cell("L8").toDouble(), 95, 1e-9);
    EXPECT_EQ(x.cell("B9"), QVariant(u("Сахар-песок")));
    EXPECT_DOUBLE_EQ(x.cell("I9").toDouble(), 1500);
    EXPECT_NEAR(x.cell("L9").toDouble(), 117, 1e-9);
    EXPECT_NEAR(x.cell("L10").toDouble(), 212, 1e-9);
    EXPECT_EQ(x.cell("A11"), QVariant(u("Продажная цена одного блюда")));
    EXPECT_NEAR(x.cell("L11").toDouble(), 2.12, 1e-12);
}

} // namespace

TEST(CardItems, OneCardEveryCardOneBookAndAFolderFromTheMenuWindow) {
    SampleKitchen k;
    k.addDrinks();
    k.prompts.verifyDone();
    const int drinks = 5;

    // The card of the dish under the mouse, with its recipe number.
    k.choose(k.node(u("Чай с сахаром")), {"ExpCalc", "ExpCalcExcel"});
    k.prompts.verifyDone();
    ASSERT_EQ(k.excel.openWorkbooks().size(), 1);
    {
        auto x = k.saved(k.excel.openWorkbooks().front(), QStringLiteral("one.xls"));
        expectTeaCard(*x);
        EXPECT_EQ(x->cell("M4"), QVariant(376.0));
    }
    for (auto& b : k.excel.openWorkbooks())
        b.close();

    // Every card in one book: the sheets run from the menu's last dish back to its first.
    k.choose(k.node(u("Чай с сахаром")), {"CalcAll", "CalcAllInOneBook"});
    k.prompts.verifyDone();
    QList<spreadsheet::Workbook> open;
    for (auto& b : k.excel.openWorkbooks())
        if (b.isOpen())
            open << b;
    ASSERT_EQ(open.size(), 1);
    {
        auto x = k.saved(open.front(), QStringLiteral("book.xls"));
        ASSERT_EQ(x->sheetNames().size(), drinks);
        // The menu's lines: Какао с молоком first, Чай с сахаром last.
        x->selectSheet(1);
        expectTeaCard(*x);
        EXPECT_FALSE(x->cell("M4").isValid()); // a batch leaves the recipe number out
        x->selectSheet(drinks);
        EXPECT_EQ(x->cell("F4"), QVariant(u("Какао с молоком")));
    }
    open.front().close();

    // Into a folder: the prompt for it, one file per dish, the message, the folder opened.
    const QString cards = k.dir.filePath(QStringLiteral("Карты"));
    QDir().mkpath(cards);
    k.prompts.expectFolder(u("Выберите папку для сохранения всех калькуляционных карт"), cards)
        .expectMessage(u("Карты сохранены в папку!"));
    k.choose(k.node(u("Основное меню")), {"CalcAll", "CalcAllInFld"});
    k.prompts.verifyDone();
    EXPECT_EQ(QDir(cards).entryList(QDir::Files).size(), drinks);
    XlsReader tea(cards + u("/Чай с сахаром.xls"));
    expectTeaCard(tea);
    ASSERT_EQ(k.opener.opened.size(), 1);
    EXPECT_EQ(QDir(k.opener.opened.front()).canonicalPath(), QDir(cards).canonicalPath());
    for (auto& b : k.excel.openWorkbooks())
        EXPECT_FALSE(b.isOpen()) << "folder mode leaves nothing open";
}

#include "card_items_window_test.moc"
