// Closing a child window by keys on a desktop: Ctrl+F4 closes the active one wherever its
// focus is, a list or calendar open in it too; Ctrl+W closes none (the clerk means the office's
// document by it).

#include "desktop/desktop_keys.h"

#include <QApplication>
#include <QPointer>

using darvela::testing::DesktopTest;
using darvela::testing::pressKeys;

using ClosingKeys = DesktopTest;

TEST_F(ClosingKeys, CtrlF4ClosesTheActiveChildWindowAndCtrlWNone) {
    // Each window with the focus where it puts it, or in a control that takes keys of its own.
    const struct {
        const char* key;
        const char* window;
        const char* focus;
        const char* popup; // the key that opens the control's list or calendar, if any
    } windows[] = {{"F2", "frmProdNew", "", ""},
                   {"F2", "frmProdNew", "txtSN", ""},
                   {"F2", "frmProdNew", "sgrPrice", ""},
                   {"F3", "frmPostavshiki", "", ""},
                   {"F5", "frmMenu", "", ""},
                   {"F5", "frmMenu", "dtpDate", ""},
                   {"F5", "frmMenu", "dtpDate", "alt+Down"},
                   {"F5", "frmMenu", "cboReal", "alt+Down"},
                   {"F5", "frmMenu", "trvMenu", "Menu"},
                   {"F6", "frmFeat", "", ""}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::string(w.window) + " " + w.focus + " " + w.popup);
        const QPointer<QWidget> child = open(QString::fromLatin1(w.key), w.window);
        ASSERT_TRUE(child);
        if (*w.focus) {
            auto* control = child->findChild<QWidget*>(QString::fromLatin1(w.focus));
            ASSERT_TRUE(control);
            control->setFocus(Qt::TabFocusReason);
        }
        ASSERT_TRUE(child->isAncestorOf(QApplication::focusWidget()));
        pressKeys({QStringLiteral("ctrl+w")});
        ASSERT_TRUE(child && child->isVisible());
        EXPECT_EQ(activeChild(), child);
        if (*w.popup) {
            pressKeys({QString::fromLatin1(w.popup)});
            ASSERT_TRUE(QApplication::activePopupWidget());
        }
        pressKeys({QStringLiteral("ctrl+F4")});
        EXPECT_TRUE(!child || !child->isVisible());
        EXPECT_FALSE(QApplication::activePopupWidget());
        // Whatever is left open, the next window starts from a closed one.
        if (child && child->isVisible())
            child->parentWidget()->close();
        QApplication::processEvents();
    }
}
