// The menu window as its tests drive it: the sample kitchen, the window shown, its controls by
// name.
#pragma once

#include "core/guard.h"
#include "core/ui/main_window.h"
#include "menus/menu_kitchen.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "menus/ui/menu_window_link.h"
#include "menus/ui/portions_list.h"
#include "support/qt_print.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>

namespace darvela::testing {

// Shows a menu window over a sample kitchen with its clock fixed at this moment, and gives tests
// pointers to its controls, found by object name. Tests type, click or trigger popup actions, then
// read the outcome from the menu tree or from the rows saved in the base.
const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

// Typed characters, Cyrillic too, as the keyboard sends them.
inline void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // The letter travels as the event's text with no key code: QTest::keyClicks narrows
        // characters to Latin-1, which has no Cyrillic.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct Window {
    // Members are built in the order declared and destroyed in reverse, so the kitchen must stay
    // first: the context, the window and the control pointers each need what stands above them.
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    menus::MenuWindow w{ctx, {}, [] { return Now; }};
    menus::DishTree* trvBl = w.findChild<menus::DishTree*>(QStringLiteral("trvBl"));
    menus::MenuTree* trvMenu = w.findChild<menus::MenuTree*>(QStringLiteral("trvMenu"));
    menus::PortionsList* lProds = w.findChild<menus::PortionsList*>(QStringLiteral("lProds"));
    QComboBox* cboReal = w.findChild<QComboBox*>(QStringLiteral("cboReal"));
    QComboBox* cboMenu = w.findChild<QComboBox*>(QStringLiteral("cboMenu"));
    QLineEdit* txtOut = w.findChild<QLineEdit*>(QStringLiteral("txtOut"));
    QToolButton* cmdAdd = w.findChild<QToolButton*>(QStringLiteral("cmdAdd"));
    QTabWidget* tsMenu = w.findChild<QTabWidget*>(QStringLiteral("tsMenu"));
    auto& prompts() { return kitchen.prompts; }

    Window() {
        w.resize(1000, 600);
        w.show();
        // EXPECT, because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    void popup(const char* item) {
        QAction* a = w.menuPopup()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        // Triggering a disabled action does nothing, so it is caught here. A failed ASSERT leaves
        // only this helper; the test itself goes on.
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    QTreeWidgetItem* menuNode(const QString& startsWith) {
        // The walk is depth first, collapsed branches included, and the first match wins.
        QTreeWidgetItemIterator it(trvMenu);
        for (; *it; ++it)
            if ((*it)->text(0).startsWith(startsWith))
                return *it;
        return nullptr;
    }
    // The menu tree: every node with its depth, whether shown expanded or not.
    QStringList tree() {
        QStringList out;
        QTreeWidgetItemIterator it(trvMenu);
        for (; *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            // One space per ancestor: a dish under a group under a menu reads "  Омлет [26,72]
            // [250,5]".
            out << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
        }
        return out;
    }
    int savedRows() {
        // COUNT without grouping yields one row even for an empty table, so front() has a row to
        // read.
        return int(ctx.connections.db(1)
                       .query(QStringLiteral("SELECT COUNT(*) AS n FROM Menu"))
                       .front()
                       .number(QStringLiteral("n")));
    }
};

} // namespace darvela::testing
