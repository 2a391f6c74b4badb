// The menu window's date typed as the clerk writes it, reached by Tab or by Shift+Tab.
#include "menus/menu_kitchen.h"
#include "menus/ui/menu_window.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QTest>

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::MenuKitchen;

namespace {

const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

QDate d(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

// Types as the clerk does, the comma with Shift as a Russian keyboard gives it.
void typeDate(const std::string& typed) {
    for (const char ch : typed)
        QTest::keyClick(QApplication::focusWidget(), ch,
                        ch == ',' ? Qt::ShiftModifier : Qt::NoModifier);
}

// The menu window shown and active, with its date box and the point box before it.
struct DateWindow {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuWindow w{ctx, {}, [] { return Now; }};
    QDateEdit* date = w.findChild<QDateEdit*>(QStringLiteral("dtpDate"));
    QComboBox* cboReal = w.findChild<QComboBox*>(QStringLiteral("cboReal"));

    DateWindow() {
        w.resize(1000, 600);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
    }
};

} // namespace

TEST(MenuDate, ADateTypedWithDotsOrWithoutIsTakenWholeWhicheverWayTheFocusCame) {
    DateWindow t;
    QDateEdit* date = t.date;
    QComboBox* cboReal = t.cboReal;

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
            typeDate(c.typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(date->date(), c.date);
        }
    }
}

TEST(MenuDate, AWholeDateIsTakenWholeFromAnyDateShownAndOneThatDoesNotExistIsRefused) {
    DateWindow t;
    auto& kitchen = t.kitchen;
    QDateEdit* date = t.date;
    QComboBox* cboReal = t.cboReal;
    // By Tab, as the clerk comes to the box.
    const auto enter = [&](const char* shown) {
        cboReal->setFocus();
        date->setDate(d(shown));
        date->setFocus(Qt::TabFocusReason);
    };

    // The first four rows were seen changed: each part was checked against the month and
    // year shown while it was typed.
    const char* shown[] = {"15.02.2027", "01.04.2027", "01.06.2027", "03.01.2027", "31.01.2027",
                           "28.02.2027", "29.02.2028", "30.04.2027", "31.05.2027", "31.12.2026",
                           "01.01.2027", "31.08.2027", "21.12.2026"};
    // What is typed and the date it is (worked by hand); nullptr: no such date, refused.
    const struct {
        const char* typed;
        const char* date;
    } whole[] = {
        {"30.03.2027", "30.03.2027"}, {"31.05.2027", "31.05.2027"}, {"31.12.2027", "31.12.2027"},
        {"29.02.2028", "29.02.2028"}, {"03.02.2027", "03.02.2027"}, {"1.12.2027", "01.12.2027"},
        {"31,01,2028", "31.01.2028"}, {"30042027", "30.04.2027"},   {"31.02.2027", nullptr},
        {"15.13.2027", nullptr},      {"29.02.2027", nullptr},      {"31.04.2027", nullptr},
        {"00.05.2027", nullptr},      {"32.01.2027", nullptr},
    };
    // Two digits of the year are the twenty-first century's; such a date is complete when the
    // clerk leaves the box or presses Enter.
    const struct {
        const char* typed;
        const char* date;
    } shortYear[] = {
        {"01.09.25", "01.09.2025"}, {"31.12.26", "31.12.2026"}, {"29.02.28", "29.02.2028"},
        {"5.1.27", "05.01.2027"},   {"31.06.27", nullptr},      {"29.02.27", nullptr},
    };
    for (const char* start : shown) {
        for (const auto& c : whole) {
            SCOPED_TRACE(std::string(c.typed) + " over " + start);
            enter(start);
            if (!c.date)
                kitchen.prompts.expectMessage(QString::fromLatin1(c.typed).replace(',', '.'));
            typeDate(c.typed);
            // Taken at its last digit, before the clerk leaves the box.
            EXPECT_EQ(date->date(), d(c.date ? c.date : start));
            EXPECT_EQ(date->text(), QString::fromLatin1(c.date ? c.date : start));
            kitchen.prompts.verifyDone();
        }
        for (const auto& c : shortYear)
            for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
                SCOPED_TRACE(std::string(c.typed) + " over " + start);
                enter(start);
                typeDate(c.typed);
                if (!c.date)
                    kitchen.prompts.expectMessage(QStringLiteral("Такой даты нет"));
                QTest::keyClick(date, leave);
                EXPECT_EQ(date->date(), d(c.date ? c.date : start));
                EXPECT_EQ(date->text(), QString::fromLatin1(c.date ? c.date : start));
                kitchen.prompts.verifyDone();
                // A refused date keeps the box, so that it can be typed again.
                EXPECT_EQ(date->hasFocus(), !c.date || leave == Qt::Key_Return);
            }
    }
}

TEST(MenuDate, APartTypedAloneKeepsTheOtherPartsShownAndIsCheckedWithThem) {
    DateWindow t;
    auto& kitchen = t.kitchen;
    QDateEdit* date = t.date;
    QComboBox* cboReal = t.cboReal;

    const struct {
        const char* shown;
        const char* typed;
        const char* date;
    } cases[] = {
        {"15.02.2027", "28", "28.02.2027"},  {"31.01.2027", "15", "15.01.2027"},
        {"15.02.2027", "3.3", "03.03.2027"}, {"31.03.2027", "30.4", "30.04.2027"},
        {"15.02.2027", "31", nullptr},       {"31.03.2027", "4", "04.03.2027"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.shown);
        cboReal->setFocus();
        date->setDate(d(c.shown));
        date->setFocus(Qt::TabFocusReason);
        typeDate(c.typed);
        if (!c.date)
            kitchen.prompts.expectMessage(QStringLiteral("Такой даты нет"));
        // Leaving by a click elsewhere takes the date as well.
        cboReal->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(date->date(), d(c.date ? c.date : c.shown));
        EXPECT_EQ(date->text(), QString::fromLatin1(c.date ? c.date : c.shown));
        kitchen.prompts.verifyDone();
    }

    // The month alone, typed where the clerk put the cursor (Tab goes from part to part), is
    // checked with the day shown.
    cboReal->setFocus();
    date->setDate(d("31.01.2027"));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date, Qt::Key_Tab);
    ASSERT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
    kitchen.prompts.expectMessage(QStringLiteral("31.02.2027"));
    typeDate("02");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), d("31.01.2027"));
    kitchen.prompts.verifyDone();
    cboReal->setFocus();
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date, Qt::Key_Tab);
    typeDate("03");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(date->date(), d("31.03.2027"));

    // Escape drops what was typed; Backspace takes back the last character.
    cboReal->setFocus();
    date->setFocus(Qt::TabFocusReason);
    typeDate("12.1");
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->text(), "31.03.2027");
    typeDate("12.12");
    QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClick(date, Qt::Key_Backspace);
    typeDate("05.2027");
    EXPECT_EQ(date->date(), d("12.05.2027"));
    // A date typed after it, without leaving the box, begins anew at the day.
    typeDate("01.06.2027");
    EXPECT_EQ(date->date(), d("01.06.2027"));
}

TEST(MenuDate, F4AndAltDownOpenTheCalendarWhoseKeysPickTheDate) {
    DateWindow t;
    QDateEdit* date = t.date;

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } opening[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
    for (const auto& open : opening) {
        SCOPED_TRACE(open.key == Qt::Key_F4 ? "F4" : "Alt+Down");
        date->setDate(d("15.02.2027"));
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, open.key, open.modifiers);
        auto* calendar = date->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_EQ(date->date(), d("15.02.2027"));
        // A week on and a day back, taken by Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(date->date(), d("21.02.2027"));
        // Esc closes it and keeps the date.
        QTest::keyClick(date, open.key, open.modifiers);
        ASSERT_TRUE(calendar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(date->date(), d("21.02.2027"));
    }
}

// A whole date typed with the cursor on the month or the year (Tab goes from part to part) is
// read from its day, not from the part the cursor stood on.
TEST(MenuDate, AWholeDateTypedFromTheMonthOrTheYearIsReadWhole) {
    DateWindow t;
    QDateEdit* date = t.date;
    const struct {
        const char* shown;
        int tabs; // 1 the month, 2 the year
        const char* typed;
        const char* date;
    } cases[] = {
        {"31.01.2027", 2, "15.06.2027", "15.06.2027"},
        {"31.01.2027", 1, "15.06.2027", "15.06.2027"},
        {"15.02.2027", 1, "03.02.2027", "03.02.2027"},
        {"28.02.2027", 2, "3.2.2028", "03.02.2028"},
        {"01.04.2027", 1, "31.05.2027", "31.05.2027"},
        {"01.06.2027", 2, "15062027", "15.06.2027"},
        {"10.10.2026", 1, "03022027", "03.02.2027"},
        {"10.10.2026", 2, "01.09.25", "01.09.2025"},
        {"10.10.2026", 1, "29,02,2028", "29.02.2028"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + c.shown + " after Tab " +
                     std::to_string(c.tabs));
        t.cboReal->setFocus();
        date->setDate(d(c.shown));
        date->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_EQ(date->currentSectionIndex(), c.tabs);
        typeDate(c.typed);
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(date->date(), d(c.date));
        t.kitchen.prompts.verifyDone();
    }
}
