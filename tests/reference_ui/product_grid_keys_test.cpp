// The product window's grids by the keyboard alone: Tab walks the cells and leaves a grid
// after its last cell, and the key that opens a cell's editor is not typed into it.
#include "reference/reference_kitchen.h"
#include "reference/ui/price_grid.h"
#include "reference/ui/product_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

// One product at 38 a kilogram from one supplier, with one markup rule.
Context& kitchen(ReferenceKitchen& k) {
    // Price and markup rows share dt102: a row with ID_Sel is a supplier's price, a row with
    // ID_Real is the markup of a point. The queries below tell them apart by these columns, so
    // each row here fills only one of them.
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 0.001);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База');"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (10, 1, 1, 38);"
                 "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 5);");
    // With l72 at 0 the processing grid shows the single standard row instead of twelve months,
    // and the first test can see whether a stray key has set the flag.
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\", l72) VALUES "
                 "(10, 'Лук', 'Лук репчатый', 0);");
    return k.start();
}

struct Opened {
    explicit Opened(Context& ctx) : window(ctx) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tests send their keys to whatever it returns.
        window.activateWindow();
        prices = window.findChild<PriceGrid*>("sgrPrice");
    }
    ProductWindow window;
    PriceGrid* prices;
};

// An open cell editor is a descendant of the grid, so focus in it still counts as inside.
// isAncestorOf() is false for the grid itself, hence the separate comparison; no focus at all
// counts as outside.
bool inside(const QWidget* grid) {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == grid || grid->isAncestorOf(f));
}

} // namespace

TEST(ProductGridKeys, TabLeavesEachGridAfterItsLastCellAndShiftTabBeforeItsFirst) {
    ReferenceKitchen k;
    Context& ctx = kitchen(k);
    Opened w(ctx);
    auto* chkSez = w.window.findChild<QCheckBox*>("chkSez");
    for (const char* name : {"sgrPrice", "sgrNac", "sgrMeh"}) {
        SCOPED_TRACE(name);
        auto* grid = w.window.findChild<QTableWidget*>(name);
        ASSERT_GT(grid->rowCount(), 0);
        // Hidden columns are no stops for Tab. One row with three visible columns gives 3 cells:
        // two Tabs stay in the grid and the third leaves it.
        int cells = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells += grid->isColumnHidden(c) ? 0 : grid->rowCount();
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(0, 0);
        // Each Tab but the last moves to the next cell.
        for (int i = 1; i < cells; ++i) {
            // The key goes to the focused widget, not to the grid, because a child of the grid may
            // hold the focus by then.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(inside(grid)) << "left after " << i << " of " << cells;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(inside(grid));

        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(0, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_FALSE(inside(grid));
    }
    // The seasonal flag was never the way out.
    EXPECT_FALSE(chkSez->isChecked());
    // The box writes l72 as soon as it is toggled, so the stored value also shows a toggle that
    // was later undone.
    EXPECT_EQ(k.productValue("SELECT l72 FROM dt010 WHERE \"Код\" = 10").toInt(), 0);
}

TEST(ProductGridKeys, TheKeyThatOpensAPriceEditorIsNotTypedIntoIt) {
    ReferenceKitchen k;
    Context& ctx = kitchen(k);
    Opened w(ctx);
    ASSERT_EQ(w.prices->item(0, 2)->text(), "38,00");
    w.prices->setFocus();
    w.prices->setCurrentCell(0, 2);
    // The digit only opens the editor. Were it typed as well, it would replace or extend the text,
    // and "38,00" below would not match.
    QTest::keyClick(w.prices, Qt::Key_4, Qt::NoModifier);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "txtEditPrice");
    EXPECT_EQ(editor->text(), "38,00");
    // The whole text has to be selected, or the typed "41,5" would be added to the old price.
    EXPECT_EQ(editor->selectedText(), "38,00");
    // What the clerk types next replaces the price.
    QTest::keyClicks(editor, "41,5");
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit follows the Enter key through the event loop; without these rounds the query
    // could still read 38.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_DOUBLE_EQ(
        k.costingValue("SELECT Price FROM dt102 WHERE KodProd = 10 AND ID_Sel = 1").toDouble(),
        41.5);
}

TEST(ProductGridKeys, APointTypedInACellIsTheDecimalCommaAndANonNumberIsToldNotStored) {
    ReferenceKitchen k;
    Context& ctx = kitchen(k);
    Opened w(ctx);
    auto* markups = w.window.findChild<QTableWidget*>("sgrNac");
    auto* processing = w.window.findChild<QTableWidget*>("sgrMeh");
    // Opens the cell's editor by a key, which is not typed, then types the value and Enter.
    const auto enter = [](QTableWidget* grid, int row, int column, const char* typed) {
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClick(grid, Qt::Key_0);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A failed ASSERT leaves only this lambda; the test itself goes on to its next check.
        ASSERT_NE(editor, nullptr);
        // Nothing is cleared first: the typed value replaces the old one only because the editor
        // opens with its text selected.
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };

    enter(w.prices, 0, 2, "41.25");
    EXPECT_DOUBLE_EQ(
        k.costingValue("SELECT Price FROM dt102 WHERE KodProd = 10 AND ID_Sel = 1").toDouble(),
        41.25);
    enter(w.prices, 0, 3, "7.5");
    EXPECT_DOUBLE_EQ(
        k.costingValue("SELECT Nac FROM dt102 WHERE KodProd = 10 AND ID_Sel = 1").toDouble(), 7.5);
    // Column 3 of the price grid and column 1 here both store into Nac, but on different rows: the
    // supplier's above, the point's here, where 5 becomes -2.5.
    enter(markups, 0, 1, "-2.5");
    EXPECT_DOUBLE_EQ(
        k.costingValue("SELECT Nac FROM dt102 WHERE KodProd = 10 AND ID_Real = 1").toDouble(),
        -2.5);
    // The standard row's percentage is kept with the product, in Out of dt010, not in the costing
    // base.
    enter(processing, 0, 1, "62.5");
    EXPECT_DOUBLE_EQ(k.productValue("SELECT Out FROM dt010 WHERE \"Код\" = 10").toDouble(), 62.5);

    // A comma alone is no number: told, and the price stays.
    k.prompts.expectMessage("Укажите числовое значение!");
    // The point becomes a lone comma, so the price must still be the 41.25 stored by the first
    // entry.
    enter(w.prices, 0, 2, ".");
    k.prompts.verifyDone();
    EXPECT_DOUBLE_EQ(
        k.costingValue("SELECT Price FROM dt102 WHERE KodProd = 10 AND ID_Sel = 1").toDouble(),
        41.25);
}
