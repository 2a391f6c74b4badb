/*
 * Drives the suppliers window through its grid and popup, and checks each result both on screen
 * and in the costing base. The tests start from the same two suppliers, act through popup entries,
 * key presses or cell texts, then read the tables back with SQL. Prompts are announced before the
 * action that raises them and verified after it. The last test also opens the points-of-sale
 * window, to check how both windows answer when a listed row has vanished from the base.
 */
#include "reference/reference_kitchen.h"
#include "reference/ui/list_windows.h"
#include "reference/ui/suppliers_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

// Two suppliers, the first without a comment, and a delivery price of supplier 3.
void suppliers(ReferenceKitchen& k) {
    // The IDs skip 2, so a row number can't pass for an ID: row 1 holds ID 3. The delivery price
    // refers to supplier 3 through ID_Sel, which lets a test see whether deleting that supplier
    // touches dt102.
    k.costingSql("INSERT INTO dt101(ID, l1, l2) VALUES (1, 'База', NULL), (3, 'Овощебаза', 'опт');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (10, 3, 1, 40);");
}

// A cell without an item reads as an empty string, so a comparison with "" doesn't tell a missing
// item from an empty text.
QString cell(QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Popup entries are counted from 1: entry 1 adds a supplier, entry 2 deletes the selected one. A
// number outside the popup's entries must not be passed, as at() doesn't allow it.
QAction* item(SuppliersWindow& w, int number) {
    return w.popup()->actions().at(number - 1);
}

} // namespace

TEST(SuppliersWindow, AddsEditsAndDeletesByTheHiddenId) {
    ReferenceKitchen k;
    suppliers(k);
    Context& ctx = k.start();
    SuppliersWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* grid = w.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 0), "База");
    EXPECT_EQ(cell(grid, 0, 1), "");
    EXPECT_EQ(cell(grid, 1, 0), "Овощебаза");
    EXPECT_EQ(cell(grid, 1, 2), "3");
    // The hidden column still carries its items, so the checks below can read a row's ID from
    // column 2.
    EXPECT_TRUE(grid->isColumnHidden(2));

    // Two additions: rows with only their ID, above the highest ever given (3), the second
    // one selected.
    item(w, 1)->trigger();
    item(w, 1)->trigger();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(cell(grid, 2, 2), "4");
    EXPECT_EQ(cell(grid, 3, 2), "5");
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 3);
    // The base is asked for NULL, not for an empty text: a new supplier has neither name nor
    // comment until something is typed.
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt101 WHERE ID IN (4, 5) AND l1 IS NULL AND "
                             "l2 IS NULL")
                  .toInt(),
              2);

    // A name typed into the grid reaches the supplier of that row only.
    const QRect nameCell = grid->visualItemRect(grid->item(2, 0));
    // Row 2 is the first addition, with ID 4. The second addition is selected at this point, so
    // the click first moves to the row to be edited and the double click then opens its editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, nameCell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, nameCell.center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Each letter is sent as a key press that carries its text and no key code; the line edit
    // inserts the text of the event.
    for (const QChar c : QStringLiteral("Рынок")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->text(), "Рынок");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits after its key
    EXPECT_EQ(cell(grid, 2, 0), "Рынок");
    EXPECT_EQ(k.costingValue("SELECT l1 FROM dt101 WHERE ID = 4").toString(), "Рынок");
    EXPECT_TRUE(k.costingValue("SELECT l1 FROM dt101 WHERE ID = 5").isNull());

    // No keeps the supplier; Yes deletes its row only, and its delivery price stays.
    grid->selectRow(1);
    // Row 1 is supplier 3. The last argument is the answer given, false for No and true for Yes,
    // and it has to be in place beforehand because the question comes up while trigger() is still
    // running.
    k.prompts.expectQuestion("Удалить поставщика 'Овощебаза'?", false);
    item(w, 2)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(grid->rowCount(), 4);
    k.prompts.expectQuestion("Удалить поставщика 'Овощебаза'?", true);
    item(w, 2)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.titles.back(), "Поставщики");
    ASSERT_EQ(grid->rowCount(), 3);
    // Row numbers shift after a deletion: row 1 now shows ID 4, which was in row 2 before.
    EXPECT_EQ(cell(grid, 1, 2), "4");
    EXPECT_EQ(k.costingValue("SELECT group_concat(ID) FROM dt101").toString(), "1,4,5");
    EXPECT_EQ(k.costingValue("SELECT ID_Sel FROM dt102").toInt(), 3);

    // A supplier without a name is asked about with nothing between the apostrophes.
    grid->selectRow(2);
    // The rows now hold the IDs 1, 4 and 5, so row 2 is the second addition, whose name is still
    // NULL.
    k.prompts.expectQuestion("Удалить поставщика ''?", true);
    item(w, 2)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.back(), "Удалить поставщика ''?");
    EXPECT_EQ(k.costingValue("SELECT group_concat(ID) FROM dt101").toString(), "1,4");
}

TEST(SuppliersWindow, DeleteIsOfferedOnlyForASelectedRow) {
    ReferenceKitchen k;
    suppliers(k);
    Context& ctx = k.start();
    SuppliersWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* grid = w.grid();
    grid->setFocus();
    // Cleared after the focus is set, because the grid selects its current row when it takes the
    // focus.
    grid->clearSelection();

    // The context-menu key without a selected row does nothing.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          grid->mapToGlobal(QPoint(5, 5)));
    // The keyboard event goes to the grid itself, while the mouse event below goes to the
    // viewport, whose coordinates its position is given in.
    QApplication::sendEvent(grid, &key);
    EXPECT_FALSE(w.popup()->isVisible());

    // A right click below the rows opens the popup with only adding enabled.
    const QPoint below(20, grid->viewport()->height() - 5);
    QContextMenuEvent right(QContextMenuEvent::Mouse, below, grid->viewport()->mapToGlobal(below));
    QApplication::sendEvent(grid->viewport(), &right);
    EXPECT_TRUE(w.popup()->isVisible());
    EXPECT_TRUE(item(w, 1)->isEnabled());
    EXPECT_FALSE(item(w, 2)->isEnabled());
    // Closed here so that the next visibility check proves a new opening.
    w.popup()->close();

    grid->selectRow(0);
    QApplication::sendEvent(grid, &key);
    EXPECT_TRUE(w.popup()->isVisible());
    EXPECT_TRUE(item(w, 2)->isEnabled());
    w.popup()->close();
}

TEST(SuppliersWindow, ColumnsTakeTheirStoredWidthsAndOrder) {
    ReferenceKitchen k;
    suppliers(k);
    {
        Context& ctx = k.start();
        SuppliersWindow w(ctx);
        EXPECT_EQ(w.grid()->columnWidth(0), 200);
        EXPECT_EQ(w.grid()->columnWidth(1), 200);
        EXPECT_EQ(w.grid()->horizontalHeader()->visualIndex(0), 0);
    }
    // The setting names count columns from 1, the grid from 0: "col2" is the width of grid column
    // 1, and "Col1Order" = 2 puts grid column 0 in the second place, visual index 1.
    k.store.set(QStringLiteral("Поставщики"), QStringLiteral("col2"), QStringLiteral("260"));
    k.store.set(QStringLiteral("Поставщики"), QStringLiteral("Col1Order"), QStringLiteral("2"));
    SuppliersWindow w(*k.context);
    EXPECT_EQ(w.grid()->columnWidth(0), 200);
    EXPECT_EQ(w.grid()->columnWidth(1), 260);
    // The comment column before the name column.
    EXPECT_EQ(w.grid()->horizontalHeader()->visualIndex(1), 0);
    EXPECT_EQ(w.grid()->horizontalHeader()->visualIndex(0), 1);
}

TEST(SuppliersWindow, AReadOnlyBaseIsReportedAndTheGridShowsWhatIsStored) {
    ReferenceKitchen k;
    suppliers(k);
    Context& ctx = k.start();
    SuppliersWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* grid = w.grid();
    const QString file = k.base("db101.mdb");
    // The immutable attribute blocks writing to the file. Setting it needs privileges and a file
    // system that supports it, so any non-zero result, including a chattr that can't be started,
    // skips the test.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
        GTEST_SKIP() << "no way here to make a file unwritable";

    k.prompts.expectMessage("Ошибка записи в базу");
    item(w, 1)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(grid->rowCount(), 2);

    // A refused name goes back to the stored one.
    k.prompts.expectMessage("Ошибка записи в базу");
    // Setting the item's text changes the cell without an editor, and the window tries to store it
    // as it does a typed name.
    grid->item(0, 0)->setText(QStringLiteral("Рынок"));
    k.prompts.verifyDone();
    EXPECT_EQ(cell(grid, 0, 0), "База");

    grid->selectRow(1);
    // Two prompts in a row: the question is answered Yes, and only then does the deletion fail
    // with the message.
    k.prompts.expectQuestion("Удалить поставщика 'Овощебаза'?", true);
    k.prompts.expectMessage("Ошибка записи в базу");
    item(w, 2)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(grid->rowCount(), 2);
    // The attribute must come off again, or the file could be neither changed nor removed. The
    // checks since it was set are all EXPECT, which go on after a failure, so this line is still
    // reached.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
    EXPECT_EQ(k.costingValue("SELECT group_concat(l1) FROM dt101").toString(), "База,Овощебаза");
}

TEST(SuppliersWindow, TheRowShownCurrentWhenTheGridTakesTheFocusIsChosen) {
    ReferenceKitchen k;
    suppliers(k);
    Context& ctx = k.start();
    SuppliersWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* grid = w.grid();
    grid->setFocus(Qt::TabFocusReason);
    // Stops the test when nothing is selected, since front() below needs at least one row.
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), grid->currentRow());
    EXPECT_EQ(grid->currentRow(), 0);
    // So the context-menu key at once offers to delete it.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          grid->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(grid, &key);
    EXPECT_TRUE(w.popup()->isVisible());
    EXPECT_TRUE(item(w, 2)->isEnabled());
    w.popup()->close();
}

// A row that another copy of the program deleted after the window listed it: a change typed
// for it says that nothing was stored, in the suppliers and in the points-of-sale window.
TEST(SuppliersWindow, AChangeToARowAnotherCopyDeletedSaysNothingWasStored) {
    ReferenceKitchen k;
    suppliers(k);
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10');");
    Context& ctx = k.start();
    SuppliersWindow w(ctx);
    w.show();
    PointsOfSaleWindow points(ctx);
    points.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&points));
    {
        // A second connection to the same file plays the other copy. Both windows have already
        // listed their rows, and the block closes the connection before they are used again.
        SQLite::Database other(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE);
        other.exec("DELETE FROM dt101 WHERE l1 = 'База'; DELETE FROM dt103;");
    }

    k.prompts.expectMessage("Этого поставщика удалила другая копия программы: изменение не "
                            "сохранено.");
    w.grid()->item(0, 0)->setText(QStringLiteral("Рынок"));
    k.prompts.verifyDone();
    // The grid keeps its row and goes back to the old name, although supplier 1 is no longer in
    // the base.
    EXPECT_EQ(cell(w.grid(), 0, 0), "База");

    auto* list = points.findChild<QListWidget*>("lReal");
    // The point is looked for before the new name is asked.
    list->setCurrentRow(0);
    k.prompts.expectMessage("Эту точку реализации удалила другая копия программы.");
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    k.prompts.verifyDone();
    EXPECT_EQ(list->item(0)->text(), "Столовая");
    // Still no rows: the attempted change didn't put the deleted point back.
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt103").toInt(), 0);
}
