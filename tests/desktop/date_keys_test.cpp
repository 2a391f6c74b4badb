// The menu's date typed whole on the desktop, with the cursor moved to the year first: the
// date typed is the date taken.

#include "desktop/desktop_keys.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QDateEdit>

using darvela::testing::DesktopTest;
using darvela::testing::pressKeys;
using darvela::testing::typeKeys;

using DateKeys = DesktopTest;

TEST_F(DateKeys, AWholeDateTypedOnTheYearIsReadFromItsDay) {
    QWidget* window = open(QStringLiteral("F5"), "frmMenu");
    ASSERT_TRUE(window);
    auto* date = window->findChild<QDateEdit*>(QStringLiteral("dtpDate"));
    ASSERT_TRUE(date);
    date->setDate(QDate(2027, 1, 31));
    // The box by its letter, then Tab to the month and to the year.
    pressKeys({QStringLiteral("alt+Cyrillic_de"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    ASSERT_EQ(QApplication::focusWidget(), date);
    ASSERT_EQ(date->currentSection(), QDateTimeEdit::YearSection);
    typeKeys(QStringLiteral("15.06.2027"));
    pressKeys({QStringLiteral("Tab")});
    EXPECT_EQ(date->date(), QDate(2027, 6, 15));
    EXPECT_EQ(program().clerk.shown, QStringList());
}
