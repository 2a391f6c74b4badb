#pragma once

// The program as the clerk meets it: the sample kitchen made by the data tool, the main window
// with every command tied as the program ties them, and prompts that stand in for the clerk.

#include "app/commands.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "data/sources/create.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace darvela::testing {

inline QString u(const char* s) {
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
    void status(const QString& text) override { statuses << text; }
    void hourglass(bool) override {}

    QStringList shown;
    QStringList statuses;
    QString folderAnswer;
};

struct ProgramKitchen {
    QTemporaryDir dir;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    Clerk clerk;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    std::unique_ptr<Context> ctx;
    MainWindow main;
    std::unique_ptr<Commands> commands;
    std::vector<std::unique_ptr<SQLite::Database>> holders;

    // createOptions go to the data tool (a key of its own, say).
    explicit ProgramKitchen(const QStringList& createOptions = {}) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(data::runCreate(
                      createOptions +
                          QStringList{QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), folder()},
                      o, e),
                  0)
            << err.toStdString();
        ctx = std::make_unique<Context>(store, clerk, folder());
        startUp(*ctx, lock, {QStringLiteral("/DIR:") + folder()});
        clerk.folderAnswer = dir.path();
        commands = std::make_unique<Commands>(*ctx, main);
        main.resize(1200, 800);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    ~ProgramKitchen() { release(); }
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }))
            << menu->objectName().toStdString();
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

} // namespace darvela::testing
