/*
 * Opens the delivery window on the kitchen's settings and checks its first layout, what it stores
 * as the user changes it, and what the next opening restores. Sizes are stored in twips and column
 * widths in pixels, at the moment of the change and not on closing. The second test types dates
 * key by key and checks that an impossible one is refused.
 */
#include "core/guard.h"
#include "reference/reference_kitchen.h"
#include "reference/ui/delivery_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

// Must be the very section the window stores under, or the check that opening stores nothing would
// pass for the wrong reason.
const QString Section = QStringLiteral("Поставка продуктов");

} // namespace

TEST(DeliveryWindow, OpensAtItsOwnDefaultsAndKeepsWhatTheUserChanges) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    {
        DeliveryWindow w(Guard(ctx.prompts, QStringLiteral("frmPostavkaNew")), ctx.settings);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // 5655 × 4755 twips at 15 to a pixel: 377 × 317.
        EXPECT_EQ(w.size(), QSize(377, 317));
        // Opening stores nothing.
        EXPECT_FALSE(ctx.settings.sectionHasValues(Section));

        auto* grid = w.findChild<QTableWidget*>("sgrNakl");
        ASSERT_NE(grid, nullptr);
        const QStringList captions{"Продукт", "Цена за 1 ед.", "Количество", "Наценка, %"};
        const int widths[] = {200, 50, 50, 50};
        ASSERT_EQ(grid->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), captions[c]);
            EXPECT_EQ(grid->columnWidth(c), widths[c]);
        }
        EXPECT_FALSE(w.findChild<QLineEdit*>("txtNumNak")->isEnabled());
        EXPECT_NE(w.findChild<QLineEdit*>("txtSubNumNak"), nullptr);
        EXPECT_NE(w.findChild<QDateEdit*>("dtpDate"), nullptr);
        EXPECT_EQ(w.findChild<QComboBox*>("cboSeller")->count(), 0);

        // The keys count columns from 1, so section 2 is stored as ncl3.
        grid->horizontalHeader()->resizeSection(2, 90);
        EXPECT_EQ(ctx.settings.get(Section, "ncl3"), "90");
        w.resize(400, 300);
        // 400 × 15 = 6000, 300 × 15 = 4500.
        EXPECT_EQ(ctx.settings.get(Section, "Width"), "6000");
        EXPECT_EQ(ctx.settings.get(Section, "Height"), "4500");
        // A window neither maximized nor minimized is stored as 0.
        EXPECT_EQ(ctx.settings.get(Section, "WindowState"), "0");
    }
    // The next opening takes what was stored; a width that is no number keeps its default.
    ctx.settings.set(Section, "ncl1", "широко");
    DeliveryWindow again(Guard(ctx.prompts, QStringLiteral("frmPostavkaNew")), ctx.settings);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // The stored 6000 × 4500 twips, divided by 15, give 400 × 300 again.
    EXPECT_EQ(again.size(), QSize(400, 300));
    auto* grid = again.findChild<QTableWidget*>("sgrNakl");
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(grid->columnWidth(2), 90);
}

TEST(DeliveryWindow, ItsDateIsTypedWholeAsEveryDateOfTheProgram) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    DeliveryWindow w(Guard(ctx.prompts, QStringLiteral("frmPostavkaNew")), ctx.settings);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    auto* date = w.findChild<QDateEdit*>("dtpDate");
    // A start in February matters: while "30.03.2027" is being typed, day 30 does not fit the old
    // month, so the date can be judged only once it is whole.
    date->setDate(QDate(2027, 2, 15));
    // Focus that comes by Tab puts QDateEdit on its first section, so the typing starts at the
    // day.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "30.03.2027");
    EXPECT_EQ(date->date(), QDate(2027, 3, 30));
    // Leaving the box and coming back starts the next date at the day again.
    w.findChild<QLineEdit*>("txtSubNumNak")->setFocus();
    date->setFocus(Qt::TabFocusReason);
    k.prompts.expectMessage(QStringLiteral("Такой даты нет: 31.02.2027."));
    QTest::keyClicks(date, "31.02.2027");
    // February 2027 has 28 days, so the message is shown and the last good date stays.
    EXPECT_EQ(date->date(), QDate(2027, 3, 30));
}
