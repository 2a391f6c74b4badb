/*
 * Writes a price list of one product for one point, stores it as an .xls file and reads that file
 * back with a separate reader, so the checks see what was stored.
 */
#include "documents/price_list.h"
#include "support/qt_print.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::testOffice;
using darvela::testing::XlsFormats;

// The price list as a file: the name column 30 characters wide as any reader counts them, and
// the prices with markup stored as the formulas give them.
TEST(PriceListFile, NamesHaveTheirThirtyCharactersAndPricesTheirResults) {
    documents::PriceList list;
    list.found = true;
    list.points.push_back({1, QStringLiteral("Столовая")});
    // The braced list has one entry, matching the single point above.
    list.rows.push_back({10.0,
                         QStringLiteral("Картофель продовольственный"),
                         25.5,
                         QStringLiteral("кг"),
                         10.0,
                         {20.0}});
    QTemporaryDir dir;
    spreadsheet::Workbook book = testOffice().newWorkbook();
    spreadsheet::Sheet sheet = book.activeSheet();
    documents::writePriceList(sheet, list);
    const QString path = dir.filePath(QStringLiteral("прайс.xls"));
    book.saveAs(path);
    // Closed before reading, so the office no longer has the file open.
    book.close();

    XlsFormats file(path);
    ASSERT_TRUE(file.isOpen());
    // Arguments are sheet and column, counted from 1; 29.96 would pass, 29.9 would not.
    EXPECT_NEAR(file.columnWidth(1, 2), 30, 0.05);
    EXPECT_EQ(file.value(1, 10, 2), QVariant(QStringLiteral("Картофель продовольственный")));
    // 25,5 × 110 / 100 = 28,05; × 120 / 100 = 33,66.
    EXPECT_NEAR(file.value(1, 10, 8).toDouble(), 28.05, 1e-9);
    // The 20 percent goes on top of 28.05; taken from 25.5 directly it would give 30.6.
    EXPECT_NEAR(file.value(1, 10, 10).toDouble(), 33.66, 1e-9);
}
