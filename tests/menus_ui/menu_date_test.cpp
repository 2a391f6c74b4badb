// The menu window's date typed as the clerk writes it, reached by Tab or by Shift+Tab.
#include "menus/menu_kitchen.h"
#include "menus/ui/menu_window.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::MenuKitchen;

namespace {

const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

} // namespace

TEST(MenuDate, ADateTypedWithDotsOrWithoutIsTakenWholeWhicheverWayTheFocusCame) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuWindow w{ctx, {}, [] { return Now; }};
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    auto* date = w.findChild<QDateEdit*>(QStringLiteral("dtpDate"));
    auto* cboReal = w.findChild<QComboBox*>(QStringLiteral("cboReal"));

    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"03.02.2027", QDate(2027, 2, 3)}, {"3.2.2027", QDate(2027, 2, 3)},
        {"03022027", QDate(2027, 2, 3)},   {"15.11.2026", QDate(2026, 11, 15)},
        {"1,12,2027", QDate(2027, 12, 1)}, {"28/02/2027", QDate(2027, 2, 28)},
        {"5,1,2027", QDate(2027, 1, 5)},
    };
    for (const bool back : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (back ? " after Shift+Tab" : " after Tab"));
            date->setDate(QDate(2026, 12, 21));
            if (back) {
                cboReal->setFocus();
                QTest::keyClick(cboReal, Qt::Key_Backtab, Qt::ShiftModifier);
            } else {
                date->setFocus(Qt::TabFocusReason);
            }
            ASSERT_TRUE(date->hasFocus());
            // A Russian keyboard gives the comma with Shift.
            for (const char ch : std::string(c.typed))
                QTest::keyClick(QApplication::focusWidget(), ch,
                                ch == ',' ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(date->date(), c.date);
        }
    }
}
