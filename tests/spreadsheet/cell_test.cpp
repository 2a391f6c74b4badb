/*
 * Checks the text side of cells, with no office involved: typed input sorted into numbers, texts
 * and the empty cell, addresses read and written, and R1C1 formulas turned into A1 form for one
 * given cell. Tables of inputs drive the checks, and a failure prints the input that caused it.
 */
#include "platform/error.h"
#include "platform/spreadsheet/cell.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::spreadsheet;

TEST(Cell, TypedValueBecomesANumberOnlyWhenItReadsAsOne) {
    struct Case {
        const char* input;
        Cell expected;
    };
    // A leading apostrophe forces text and is dropped, so '12 becomes the text 12 and not a
    // number.
    const Case cases[] = {
        {"12,5", Cell::number(12.5)},
        {"2.68", Cell::number(2.68)},
        {"-3", Cell::number(-3)},
        {" 150 ", Cell::number(150)},
        {"150/50", Cell::text(QStringLiteral("150/50"))},
        {"12/3", Cell::text(QStringLiteral("12/3"))},
        {"=1+1", Cell::text(QStringLiteral("=1+1"))},
        {"1 р. 50 к.", Cell::text(QString::fromUtf8("1 р. 50 к."))},
        {"'руб.", Cell::text(QString::fromUtf8("руб."))},
        {"'12", Cell::text(QStringLiteral("12"))},
        {"", Cell()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell::typed(QString::fromUtf8(c.input)), c.expected) << c.input;
}

TEST(Cell, AddressesReadBothWaysAndRefuseNonsense) {
    EXPECT_EQ(parseAddress(QStringLiteral("C5")), CellRange::cell(5, 3));
    EXPECT_EQ(parseAddress(QStringLiteral("$l$3")), CellRange::cell(3, 12));
    // Corners given in reverse come out ordered: rows 8 to 10, columns 1 to 12.
    EXPECT_EQ(parseAddress(QStringLiteral("L10:A8")), (CellRange{8, 1, 10, 12}));
    // IV is 9 * 26 + 22 = 256, the last column taken; IW1 and A65537 below lie one past each edge.
    EXPECT_EQ(parseAddress(QStringLiteral("IV65536")), CellRange::cell(65536, 256));
    EXPECT_EQ(address(CellRange{8, 1, 10, 12}), QStringLiteral("A8:L10"));
    EXPECT_EQ(address(5, 28), QStringLiteral("AB5"));
    EXPECT_EQ(columnNumber(QStringLiteral("j")), 10);
    EXPECT_EQ(columnNumber(QStringLiteral("Ж")), 0);
    for (const char* bad : {"", "5C", "C0", "C", "A1:B2:C3", "IW1", "A65537", "Д5"})
        EXPECT_THROW(parseAddress(QString::fromUtf8(bad)), Error) << bad;
}

TEST(Cell, R1C1FormulasBecomeA1ForTheirCell) {
    struct Case {
        const char* r1c1;
        int row, column;
        const char* a1;
    };
    // Bracketed numbers are offsets from the cell, bare ones absolute: R2C[1] in row 7, column 1
    // gives B$2.
    const Case cases[] = {
        // The price with markup in H10, and the price of the second point of sale in L10.
        {"=RC[-5]*(100+RC[-1])/100", 10, 8, "=C10*(100+G10)/100"},
        {"=RC[-4]*(100+RC[-1])/100", 10, 12, "=H10*(100+K10)/100"},
        {"=R1C1+R[-1]C", 5, 3, "=$A$1+C4"},
        {"=R2C[1]*rc", 7, 1, "=B$2*A7"},
        {"=ROUND(RC[-1];2)", 1, 2, "=ROUND(A1;2)"},
        {"=\"RC[1] \"\"x\"\"\"&RC[1]", 2, 2, "=\"RC[1] \"\"x\"\"\"&C2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r1c1ToA1(QString::fromUtf8(c.r1c1), c.row, c.column), QString::fromUtf8(c.a1))
            << c.r1c1;
    // Column 3 - 9 and row 1 - 1 both fall off the sheet.
    EXPECT_THROW(r1c1ToA1(QStringLiteral("=RC[-9]"), 1, 3), Error);
    EXPECT_THROW(r1c1ToA1(QStringLiteral("=R[-1]C"), 1, 3), Error);
    EXPECT_THROW(r1c1ToA1(QStringLiteral("=SUM(R[1])"), 1, 3), Error);
}
