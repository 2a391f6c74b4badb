// The printed menu as the user stores it: figures are numbers that a sum of the column adds,
// printed as the settings ask, and every heading keeps its text for any reader.

#include "documents/menu_print.h"
#include "statements/fixture.h"
#include "support/qt_print.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;
using documents::MenuPrinter;

namespace {

const QDate Day(2024, 3, 5);
const QChar Nbsp(0x00a0);

// One group: Суп at 9.77933, Жаркое at 4916.2; the total 4925.97933. Row 10 holds the group,
// 11 and 12 the dishes, 13 the total.
void compose(MenuModel& m, const QString& nutrients = {}) {
    m.recreateMenus({QStringLiteral("Основное меню")});
    m.resetDishProds();
    const QString group = QStringLiteral("Первые блюда");
    addDish(m, 1, QStringLiteral("Суп"), QStringLiteral("250"), group,
            {{1, QStringLiteral("Свекла"), QStringLiteral("свекла"), 50, 40, 9.77933}}, {},
            nutrients);
    addDish(m, 1, QStringLiteral("Жаркое"), QStringLiteral("150/50"), group,
            {{2, QStringLiteral("Говядина"), QStringLiteral("говядина"), 300, 250, 4916.2}});
}

// What the second reader gives for a number (a whole one comes as an integer).
bool isNumber(const QVariant& v) {
    return v.isValid() && v.typeId() != QMetaType::QString;
}

spreadsheet::Workbook print(StatementsData& data) {
    MenuPrinter printer(data.ctx(), data.excel);
    EXPECT_EQ(printer.Export_Menu_To_Excel(data.ctx().model, Day), MenuPrinter::Result::Printed);
    data.prompts.verifyDone();
    return *printer.lastWorkbook();
}

} // namespace

// The page prints what RoundPriceMenu gives, worked out by hand, and the file holds each price
// as the number printed.
TEST(MenuNumbers, PricesAreNumbersPrintedAsTheirFormatGives) {
    StatementsData data;
    data.useShippedTemplates();
    data.setCalc(QStringLiteral("bShowSumInTemplate"), QStringLiteral("1"));
    compose(data.ctx().model);
    const struct {
        const char* format;
        QString soup, roast, total;               // as printed
        double soupValue, roastValue, totalValue; // as stored
        bool said = false;                        // no format: said once, and 0.00
    } cases[] = {
        {"0.00", "9,78", "4916,20", "4925,98", 9.78, 4916.2, 4925.98},
        {"Standard", "9,78", QString("4") + Nbsp + "916,20", QString("4") + Nbsp + "925,98", 9.78,
         4916.2, 4925.98},
        {"0.00 р.", "9,78 р.", "4916,20 р.", "4925,98 р.", 9.78, 4916.2, 4925.98},
        {"0.0", "9,8", "4916,2", "4926,0", 9.8, 4916.2, 4926.0},
        {"0%", "978%", "491620%", "492598%", 9.78, 4916.2, 4925.98},
        // The general format shows what fits, and the number keeps every digit.
        {"", "9,77933", "4916,2", "4925,97933", 9.77933, 4916.2, 4925.97933},
        {"0.00 rub", "9,78", "4916,20", "4925,98", 9.78, 4916.2, 4925.98, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        data.setCalc(QStringLiteral("RoundPriceMenu"), QString::fromUtf8(c.format));
        if (c.said)
            data.prompts.expectMessage(QStringLiteral("RoundPriceMenu"));
        spreadsheet::Workbook book = print(data);
        spreadsheet::Sheet sheet = book.activeSheet();
        EXPECT_EQ(sheet.text(11, 10), c.soup);
        EXPECT_EQ(sheet.text(12, 10), c.roast);
        EXPECT_EQ(sheet.text(13, 10), c.total);
        XlsFormats file(
            storeAsUser(testOffice(), book,
                        data.dir.filePath(QString::number(&c - cases) + QStringLiteral(".xls"))));
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.value(1, 11, 10), QVariant(c.soupValue));
        EXPECT_EQ(file.value(1, 12, 10), QVariant(c.roastValue));
        EXPECT_NEAR(file.value(1, 13, 10).toDouble(), c.totalValue, 1e-9);
        EXPECT_TRUE(isNumber(file.value(1, 13, 10)));
        book.close();
    }

    // Roubles and kopecks are no number format: a text.
    data.setCalc(QStringLiteral("bShowRUB"), QStringLiteral("1"));
    spreadsheet::Workbook book = print(data);
    XlsFormats file(storeAsUser(testOffice(), book, data.dir.filePath(QStringLiteral("rub.xls"))));
    EXPECT_EQ(file.value(1, 11, 10), QVariant(QStringLiteral("9 р. 78 к.")));
    book.close();
}

// The composition columns hold numbers with the decimals of the nutrient text, and their
// headings, formulas of the template, keep their texts in the user's file: empty over a menu
// without composition, named over one with it.
TEST(MenuNumbers, NutrientsAreNumbersAndTheHeadingsKeepTheirTexts) {
    StatementsData data;
    data.useShippedTemplates();
    compose(data.ctx().model);
    spreadsheet::Workbook plain = print(data);
    XlsFormats withoutComposition(
        storeAsUser(testOffice(), plain, data.dir.filePath(QStringLiteral("plain.xls"))));
    ASSERT_TRUE(withoutComposition.isOpen());
    EXPECT_EQ(withoutComposition.value(1, 8, 10), QVariant(QStringLiteral("Цена, руб.")));
    for (int column = 11; column <= 14; ++column)
        EXPECT_FALSE(isNumber(withoutComposition.value(1, 8, column))) << column;
    // The number cell is a text formula too.
    EXPECT_EQ(withoutComposition.value(1, 11, 1), QVariant(QStringLiteral("2/1")));
    plain.close();

    data.setCalc(QStringLiteral("bShowFullHS"), QStringLiteral("1"));
    compose(data.ctx().model, QStringLiteral("183,5;12,0;40,2;4156"));
    spreadsheet::Workbook book = print(data);
    spreadsheet::Sheet sheet = book.activeSheet();
    const struct {
        int column;
        QString printed;
        double value;
    } values[] = {{11, "183,5", 183.5}, {12, "12,0", 12}, {13, "40,2", 40.2}, {14, "4156", 4156}};
    for (const auto& v : values)
        EXPECT_EQ(sheet.text(11, v.column), v.printed) << v.column;
    XlsFormats file(storeAsUser(testOffice(), book, data.dir.filePath(QStringLiteral("hs.xls"))));
    for (const auto& v : values)
        EXPECT_EQ(file.value(1, 11, v.column), QVariant(v.value)) << v.column;
    const QString headings[] = {"Белки, г", "Жиры, г", "Углеводы, г", "Ккал"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(file.value(1, 8, 11 + i), QVariant(headings[i])) << i;
    book.close();
}
