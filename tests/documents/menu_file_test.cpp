#include "documents/kitchen.h"
#include "documents/menu_print.h"
#include "support/qt_print.h"
#include "support/xls_reader.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;

// The day frame that bBoldInDay asks for is medium in the stored file too, round everything the
// call printed (rows 10 to 12, columns A to K) and nothing inside.
TEST(MenuFile, TheDayFrameIsMediumInTheFile) {
    Kitchen k;
    k.set(Settings::Calc, "bBoldInDay", "1");
    k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    k.addDish(1, u("Борщ"), u("250"), 0, ThreeProducts);
    documents::MenuPrinter printer(k.context, k.excel);
    documents::MenuPrintRequest request;
    request.sKeyMenu = QStringLiteral("mmn0001");
    ASSERT_EQ(printer.Preview_Menu(k.context.model, QDate(2024, 3, 5), request),
              documents::MenuPrinter::Result::Printed);
    k.prompts.verifyDone();
    ASSERT_EQ(printer.lLastExcelRow(), 13); // the group row and two dishes from row 10
    const QString path = k.saved(*printer.lastWorkbook(), u("меню.xls"));

    XlsFormats file(path);
    ASSERT_TRUE(file.isOpen());
    constexpr int M = XlsFormats::Medium, N = XlsFormats::None;
    const struct {
        int row, column;
        XlsFormats::Lines lines; // left, top, bottom, right
    } cells[] = {{10, 1, {M, M, N, N}}, {10, 6, {N, M, N, N}},  {10, 11, {N, M, N, M}},
                 {11, 1, {M, N, N, N}}, {11, 5, {N, N, N, N}},  {11, 11, {N, N, N, M}},
                 {12, 1, {M, N, M, N}}, {12, 11, {N, N, M, M}}, {13, 1, {N, N, N, N}},
                 {11, 12, {N, N, N, N}}};
    for (const auto& c : cells)
        EXPECT_EQ(file.lines(1, c.row, c.column), c.lines) << c.row << "," << c.column;
}
