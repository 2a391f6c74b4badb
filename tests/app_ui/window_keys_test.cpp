// The keys of the child windows as the clerk presses them: no close key but Ctrl+F4, a window
// opened again keeps its focus, F10 reaches the main menu.
#include "app_ui/program_kitchen.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>

using namespace darvela;
using darvela::testing::ProgramKitchen;
using darvela::testing::u;

// Ctrl+W is tried twice, with the focus set to the menu tree and then to the frame around it, and
// each time the window must stay visible with its dish still in the tree. Ctrl+F4 comes last
// because it ends the window the earlier checks need.
TEST(WindowKeys, CtrlWKeepsTheMenuWindowAndItsMenusAndCtrlF4ClosesIt) {
    ProgramKitchen k;
    k.composeDrinks();
    // A QPointer turns null when its object is deleted, so the checks after a key can ask whether
    // the frame still exists without touching freed memory.
    const QPointer<QMdiSubWindow> frame = k.main.mdiArea()->activeSubWindow();
    ASSERT_EQ(frame->widget(), k.menuWindow());
    for (QWidget* at : {static_cast<QWidget*>(k.trvMenu()), static_cast<QWidget*>(frame)}) {
        at->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(frame && frame->isVisible());
        EXPECT_NE(k.node(menus::MenuTree::Kind::Dish), nullptr);
    }
    k.trvMenu()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    // Either outcome counts as closed: the frame deleted, which leaves the pointer null, or merely
    // hidden.
    EXPECT_TRUE(!frame || !frame->isVisible());
}

TEST(WindowKeys, F2InTheOpenProductWindowLeavesItsFocusAndTheNamesAsTheyWere) {
    ProgramKitchen k;
    QTest::keyClick(&k.main, Qt::Key_F2);
    QWidget* products = k.main.mdiArea()->activeSubWindow()->widget();
    auto* prices = products->findChild<QTableWidget*>(QStringLiteral("sgrPrice"));
    auto* shortName = products->findChild<QLineEdit*>(QStringLiteral("txtSN"));
    const QString name = shortName->text();
    ASSERT_FALSE(name.isEmpty());
    prices->setFocus();
    prices->setCurrentCell(0, 2);
    // A spreadsheet's key for editing a cell, then the price.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), prices);
    // Text selected here would mean that F2 had gone to the name field, where the digits typed
    // next would replace the name.
    EXPECT_EQ(shortName->selectedText(), QString());
    // The digits go to whatever holds the focus, so a focus that strayed into the name field would
    // show up in the comparison of the name below.
    QTest::keyClicks(QApplication::focusWidget(), "20");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    prices->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(shortName->text(), name);

    // Brought forward from behind another window, by F2 or by Shift+Tab's way in.
    for (const Qt::FocusReason reason :
         {Qt::OtherFocusReason, Qt::BacktabFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(reason);
        prices->setFocus(reason);
        QTest::keyClick(&k.main, Qt::Key_F5);
        // Without another window in front, F2 would have nothing to bring forward and the two
        // checks after it would prove nothing.
        ASSERT_NE(k.main.mdiArea()->activeSubWindow()->widget(), products);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(k.main.mdiArea()->activeSubWindow()->widget(), products);
        EXPECT_EQ(QApplication::focusWidget(), prices)
            << QApplication::focusWidget()->objectName().toStdString();
    }
}

TEST(WindowKeys, F10OpensTheMainMenuFromAnyWindow) {
    ProgramKitchen k;
    for (const char* command : {"menu", "base_prod", "Поставщики"}) {
        SCOPED_TRACE(command);
        k.main.command(u(command))->trigger();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_EQ(k.main.menuBar()->activeAction(), k.main.menuBar()->actions().value(0));
        // With no focus widget to take the key, Escape goes to the menu bar itself, since keyClick
        // needs a widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(k.main.menuBar()),
                        Qt::Key_Escape);
        QApplication::processEvents();
    }
}
