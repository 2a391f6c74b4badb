// What the user gets when storing a shown card with the office's own "Save As": every reader
// finds the results the office shows.

#include "documents/costing_batches.h"
#include "documents/costing_card.h"
#include "documents/kitchen.h"
#include "support/qt_print.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;

// The yield is a text formula in the norm column, whose template format is 0.0: the office
// shows 150/50, and so must the file the user stores.
TEST(StoredByUser, ACardKeepsItsYieldOnEverySheet) {
    Kitchen k;
    k.addDish(1, u("Суп «Лесной»"), QStringLiteral("150/50"), 10, ThreeProducts);
    k.addDish(1, u("Котлета"), QStringLiteral("100/30/20"), 0, ThreeProducts);
    k.addDish(2, u("Компот"), QStringLiteral("200"), 0, ThreeProducts);
    CostingCardCommands commands(k.context, k.excel);

    // «Экспорт калькуляции > Excel» on the dish: one card shown.
    commands.Calc_Prev(QStringLiteral("blu00010001"), QDate(2024, 3, 5));
    auto books = k.excel.openWorkbooks();
    ASSERT_EQ(books.size(), 1);
    ASSERT_TRUE(books[0].isVisible());
    XlsFormats card(storeAsUser(testOffice(), books[0], k.dir.filePath(u("карта.xls"))));
    ASSERT_TRUE(card.isOpen());
    EXPECT_EQ(card.value(1, 14, 1), QVariant(u("Выход в готовом виде")));
    EXPECT_EQ(card.value(1, 14, 9), QVariant(QStringLiteral("150/50")));
    for (auto& b : books)
        b.close();

    // The one-book export: a workbook per menu, a sheet per dish, last dish first.
    QString noFolder;
    commands.Calc_Prev_All(true, noFolder, menuTreeKeys(k.context.model), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    books = k.excel.openWorkbooks();
    ASSERT_EQ(books.size(), 2);
    XlsFormats first(storeAsUser(testOffice(), books[0], k.dir.filePath(u("меню 1.xls"))));
    ASSERT_EQ(first.sheetCount(), 2);
    // Without a markup the yield is on row 13, with one below the markup row.
    EXPECT_EQ(first.value(1, 13, 9), QVariant(QStringLiteral("100/30/20")));
    EXPECT_EQ(first.value(2, 14, 9), QVariant(QStringLiteral("150/50")));
    XlsFormats second(storeAsUser(testOffice(), books[1], k.dir.filePath(u("меню 2.xls"))));
    EXPECT_EQ(second.value(1, 13, 9), QVariant(QStringLiteral("200")));
}
