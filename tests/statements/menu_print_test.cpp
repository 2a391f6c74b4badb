/*
 * Prints small hand-made menus with MenuPrinter and compares the cells, the layout and the row
 * counter with values worked out by hand. Settings go into a fresh StatementsData, compose fills
 * its MenuModel, one of the printer's calls prints, and lastWorkbook gives the result. Cell values
 * go through expectCells, which takes them from a second reader and falls back on the open
 * workbook for text formulas; fonts, merging and alignment are asked of the open sheet, so the
 * workbook is closed last. After a print lLastExcelRow holds the first free row, where an
 * appending call goes on; an empty or failed call must leave it alone.
 */
#include "documents/menu_print.h"
#include "platform/spreadsheet/office.h"
#include "statements/fixture.h"
#include "support/test_office.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;
using documents::MenuPrinter;
using documents::MenuPrintRequest;

namespace {

// The weekday counts: the appending test expects "Вторник" for this date and "Четверг" two days
// later.
const QDate Day(2024, 3, 5); // a Tuesday

// Menu 1: Борщ (first courses, 10.50 + 4.25 = 14.75), Котлета (second courses, 20 + 5.50 =
// 25.50 with its own 10 % markup: 28.05), Щи (first courses, 12). Menu 2: Каша (second
// courses, 8). Menu 3 is empty.
void compose(MenuModel& m, const QStringList& nutrients = {"", "", ""}) {
    // The position in this list gives the menu number that addDish takes and that node keys carry:
    // "mmn0002" is the second title here.
    m.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                     QStringLiteral("Банкетное меню")});
    m.resetDishProds();
    // The two dishes of this group are added with Котлета between them, so a printer that simply
    // followed the order of adding would print the group name twice. The tests expect Борщ, Щи,
    // Котлета instead.
    const QString first = QStringLiteral("Первые блюда");
    const QString second = QStringLiteral("Вторые блюда");
    // The nutrient texts are indexed in the order of adding, Борщ, Котлета, Щи, which is not the
    // printed order. A caller passing its own list must give at least three entries, as
    // nutrients[2] is read without a check.
    addDish(m, 1, QStringLiteral("Борщ"), QStringLiteral("250"), first,
            {{1, QStringLiteral("Свекла"), QStringLiteral("Свекла"), 50, 40, 10.5},
             {2, QStringLiteral("Капуста"), QStringLiteral("КАПУСТА"), 60, 50, 4.25}},
            {}, nutrients[0], QStringLiteral("12/3"));
    // The markup of 10 belongs to this dish alone: 25.50 · 1.10 = 28.05, while Борщ and Щи keep
    // the plain sums of their products. The yield of two parts serves two tests: it stays the text
    // "150/50" by default and becomes 200 with bOutInMenu.
    addDish(m, 1, QStringLiteral("Котлета"), QStringLiteral("150/50"), second,
            {{3, QStringLiteral("Говядина"), QStringLiteral("говядина"), 120, 100, 20},
             {4, QStringLiteral("Хлеб"), QStringLiteral("хлеб"), 20, 20, 5.5}},
            {}, nutrients[1], QStringLiteral("\"45\""), 10);
    addDish(m, 1, QStringLiteral("Щи"), QStringLiteral("300"), first,
            {{2, QStringLiteral("Капуста"), QStringLiteral("капуста"), 100, 80, 12}}, {},
            nutrients[2], QStringLiteral("7"));
    addDish(m, 2, QStringLiteral("Каша"), QStringLiteral("200"), second,
            {{5, QStringLiteral("Крупа"), QStringLiteral("крупа"), 50, 50, 8}});
}

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Expected cells: an address and its value (a number, a text, or nothing for an empty cell).
struct Expect {
    const char* address;
    // A text has to be held as a QString, because expectCells looks at the type of the variant to
    // decide whether the fallback for formulas applies. A default QVariant stands for an empty
    // cell.
    QVariant value;
};

// The second reader keeps no text results of formulas: those it leaves empty are read from the
// office, and must then be formulas.
void expectCells(XlsReader& xls, spreadsheet::Workbook& book, const std::vector<Expect>& cells) {
    spreadsheet::Sheet sheet = book.activeSheet();
    for (const Expect& e : cells) {
        SCOPED_TRACE(e.address);
        const QString a = QString::fromUtf8(e.address);
        QVariant got = xls.cell(a);
        if (!got.isValid() && e.value.typeId() == QMetaType::QString) {
            // parseAddress gives a range; for a single address such as "A12" its first row and
            // column, 12 and 1, are the cell itself.
            const auto cell = spreadsheet::parseAddress(a);
            EXPECT_TRUE(sheet.formula(cell.firstRow, cell.firstColumn).startsWith(u'='));
            got = sheet.text(cell.firstRow, cell.firstColumn);
        }
        // QVariant compares two numbers by value, so a whole number read as an integer still
        // equals 250.0. A number stored as text does not equal it, which is how these checks tell
        // the two apart.
        EXPECT_EQ(got, e.value);
    }
}

} // namespace

// Rows by hand: title 10, group 11, dishes 12 and 13, group 14, dish 15, then title 16, group 17
// and dish 18 for menu 2. The empty third menu gets not even a title. In the number cell the part
// after the slash follows the order of adding, so Щи, added third but printed second, shows 2/3.
TEST(MenuPrint, AllMenusInOneBlankWithTitlesGroupsAndTheTemplatesLayout) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    compose(m);
    MenuPrinter printer(data.ctx(), data.excel);
    EXPECT_EQ(printer.Export_All_Menu_In_One_File(m, Day), MenuPrinter::Result::Printed);
    data.prompts.verifyDone();
    ASSERT_TRUE(printer.lastWorkbook());
    spreadsheet::Workbook book = *printer.lastWorkbook();
    spreadsheet::Sheet sheet = book.activeSheet();
    EXPECT_TRUE(sheet.isBold(10, 2)); // the title over bold group names
    EXPECT_TRUE(sheet.isBold(11, 2));
    auto xls = data.readBack(book, QStringLiteral("меню"));
    // Groups in the order of their first dish; the number cell counts over the whole menu.
    expectCells(*xls, book,
                {
                    {"A1", s("Меню")},
                    {"A5", s("05.03.2024")},
                    {"B10", s("Основное меню")},
                    {"B11", s("Первые блюда")},
                    {"A12", s("2/1")},
                    {"B12", s("Борщ")},
                    {"I12", 250.0},
                    {"J12", 14.75},
                    {"A13", s("2/3")},
                    {"B13", s("Щи")},
                    {"I13", 300.0},
                    {"J13", 12.0},
                    {"B14", s("Вторые блюда")},
                    {"A15", s("1/2")},
                    {"B15", s("Котлета")},
                    {"I15", s("150/50")},
                    {"J15", 28.05},
                    {"B16", s("Диетическое меню")},
                    {"B17", s("Вторые блюда")},
                    {"A18", s("1/1")},
                    {"B18", s("Каша")},
                    {"J18", 8.0},
                    {"B19", {}},
                    {"K12", {}},
                });
    book.close();
    // One past the last printed row, 18; B19 above is checked to be empty for the same reason.
    EXPECT_EQ(printer.lLastExcelRow(), 19);
}

// Menus 1 and 2 have dishes and menu 3 has none, so the last workbook is that of menu 2. Its group
// stands in row 10 and its dish in 11, which leaves 12 as the first free row: the count starts
// again for each workbook instead of running on from menu 1.
TEST(MenuPrint, AWorkbookPerMenuEachFromTheFirstRow) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    compose(m);
    MenuPrinter printer(data.ctx(), data.excel);
    EXPECT_EQ(printer.Export_Menu_To_Excel(m, Day), MenuPrinter::Result::Printed);
    spreadsheet::Workbook book = *printer.lastWorkbook();
    auto xls = data.readBack(book, QStringLiteral("меню2"));
    // The last workbook holds menu 2 alone, from row 10, without a title.
    expectCells(*xls, book,
                {{"A5", s("05.03.2024")},
                 {"B10", s("Вторые блюда")},
                 {"A11", s("1/1")},
                 {"B11", s("Каша")},
                 {"B12", {}}});
    book.close();
    EXPECT_EQ(printer.lLastExcelRow(), 12);
}

TEST(MenuPrint, OptionsOfSectionCalcShapeTheRows) {
    struct Case {
        const char* what;
        // Keys and values handed to setCalc before printing. A key left out keeps its default, and
        // the cases lean on that: group rows appear unless bShowGroupMenu is "0", and a total row
        // appears where bShowSumInTemplate is "1".
        std::vector<std::pair<const char*, const char*>> options;
        std::vector<Expect> cells;
        // The first free row after the print. With three dishes in 10 to 12 and the total in 13 it
        // is 14; with an empty row before each dish, the dishes stand in 11, 13 and 15 and it is
        // 16.
        int lastRow;
    };
    // With groups on, the second case runs: group 10, Борщ 11, Щи 12, group 13, Котлета 14, total
    // 15. In the last case the total is rounded from the exact sum: 54.80 gives 54.8, whereas
    // adding the printed 14.8, 12.0 and 28.1 would give 54.9.
    const std::vector<Case> cases = {
        {"whole yields and a price total, no groups",
         {{"bOutInMenu", "1"}, {"bShowSumInTemplate", "1"}, {"bShowGroupMenu", "0"}},
         // 14.75 + 12 + 28.05 = 54.80
         {{"B10", s("Борщ")},
          {"I10", 250.0},
          {"B11", s("Щи")},
          {"B12", s("Котлета")},
          {"I12", 200.0},
          {"B13", s("ИТОГО:")},
          {"J13", 54.8},
          {"K13", {}}},
         14},
        {"roubles and kopecks",
         {{"bShowRUB", "1"}, {"bShowSumInTemplate", "1"}},
         {{"B10", s("Первые блюда")},
          {"J11", s("14 р. 75 к.")},
          {"J12", s("12 р. 0 к.")},
          {"J14", s("28 р. 5 к.")},
          {"B15", s("ИТОГО:")},
          {"J15", s("54 р. 80 к.")}},
         16},
        {"recipe numbers stay texts, with an empty row before each dish",
         {{"bShowNumCardInMenu", "1"}, {"bAddStr", "1"}, {"bShowGroupMenu", "0"}},
         {{"B10", {}},
          {"A11", s("12/3")},
          {"B11", s("Борщ")},
          {"B12", {}},
          {"A13", s("7")},
          {"A15", s("\"45\"")},
          {"B15", s("Котлета")}},
         16},
        {"a price format of one decimal, a caption of its own",
         {{"RoundPriceMenu", "0.0"}, {"bShowSumInTemplate", "1"}, {"bShowGroupMenu", "0"}},
         // 14.75 shows as 14,8 (half away from zero), 28.05 as 28,1; the total 54.80 as 54,8
         {{"J10", 14.8}, {"J12", 28.1}, {"B13", s("Всего по меню")}, {"J13", 54.8}},
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh data for each case, so that an option set by one does not carry over into the
        // next.
        StatementsData data;
        for (const auto& [key, value] : c.options)
            data.setCalc(QString::fromUtf8(key), QString::fromUtf8(value));
        // The description steers the setup: the word "caption" in it is what stores the total's
        // own caption. Rewording that case without the word would bring back "ИТОГО:" and fail its
        // B13 check.
        if (QString::fromUtf8(c.what).contains(QStringLiteral("caption")))
            data.ctx().settings.Save_Reg(Settings::ШаблонМеню, QStringLiteral("ItogForMenuStr"),
                                         QStringLiteral("Всего по меню"));
        MenuModel& m = data.ctx().model;
        compose(m);
        MenuPrinter printer(data.ctx(), data.excel);
        // A dish node of menu 1 selects that menu.
        EXPECT_EQ(printer.Preview_Select_Menu(m, Day, QStringLiteral("blu00010002")),
                  MenuPrinter::Result::Printed);
        data.prompts.verifyDone();
        spreadsheet::Workbook book = *printer.lastWorkbook();
        auto xls = data.readBack(book, QStringLiteral("выбор"));
        expectCells(*xls, book, c.cells);
        book.close();
        EXPECT_EQ(printer.lLastExcelRow(), c.lastRow);
    }
}

// The merge runs from the name column, 2, to the one before the yield: a yield in column 9 gives
// columns 2 to 8. With the yield in 3 the range shrinks to column 2 alone, where there is nothing
// to merge but the centring must remain. With MergeCellDate at "0" neither is done.
TEST(MenuPrint, TheDateRowIsCentredUpToTheColumnBeforeTheYield) {
    using spreadsheet::Alignment;
    struct Case {
        int yieldColumn;
        const char* mergeDate;
        spreadsheet::CellRange merged; // of row 10; a single cell when nothing is merged
        Alignment alignment;
    };
    const std::vector<Case> cases = {
        {9, "1", {10, 2, 10, 8}, Alignment::Center},
        // The column before the yield is the name's own: one cell, centred all the same.
        {3, "1", {10, 2, 10, 2}, Alignment::Center},
        {9, "0", {10, 2, 10, 2}, Alignment::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yieldColumn);
        SCOPED_TRACE(c.mergeDate);
        StatementsData data;
        data.ctx().shablon.КолонкаВыход = c.yieldColumn;
        data.setCalc(QStringLiteral("MergeCellDate"), QString::fromUtf8(c.mergeDate));
        MenuModel& m = data.ctx().model;
        compose(m);
        MenuPrinter printer(data.ctx(), data.excel);
        MenuPrintRequest rq;
        rq.sKeyMenu = QStringLiteral("mmn0002");
        // Puts the date into the list itself, in row 10, ahead of the dishes; the date in A5
        // belongs to the head of the page.
        rq.bShowDateInList = true;
        EXPECT_EQ(printer.Preview_Menu(m, Day, rq), MenuPrinter::Result::Printed);
        data.prompts.verifyDone();
        spreadsheet::Workbook book = *printer.lastWorkbook();
        spreadsheet::Sheet sheet = book.activeSheet();
        EXPECT_EQ(sheet.text(10, 2), QStringLiteral("05.03.2024"));
        EXPECT_EQ(sheet.alignment(10, 2), c.alignment);
        // A range of one column is expected not to be merged, so one line serves all three cases.
        EXPECT_EQ(sheet.isMerged(c.merged), c.merged.columns() > 1);
        // The cell just right of the range must stay free, column 9 in the first case and 3 in the
        // others; a merge reaching one column too far would swallow the yield.
        EXPECT_FALSE(sheet.isMerged(spreadsheet::CellRange::cell(10, c.merged.lastColumn + 1)));
        book.close();
    }
}

TEST(MenuPrint, EachCompositionModePutsTheNutrientTextInItsPlace) {
    const QString sentence =
        s("белки - 5,1 г, жиры - 3,2 г, углеводы - 20,4 г, калорийность - 130 ккал.");
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> options;
        QStringList nutrients; // Борщ, Котлета, Щи
        std::vector<Expect> cells;
        // Row and column of each small cell; the expected size is 10 - 2 = 8.
        std::vector<std::pair<int, int>> smaller; // cells two points smaller than the template's 10
    };
    // Column K is 11, the first after the price in J. A row under a dish appears when there is
    // text for it: Щи has none in the sentence case, so Котлета follows directly in row 13. In the
    // four-value case "1;2;3" has one value too few and leaves K11 empty. Where energy is asked
    // for, a sentence is printed as it stands in K10 and counts as nothing, so the total in K13 is
    // the number 0.
    const std::vector<Case> cases = {
        {"energy only, with its total",
         {{"bShowECOnly", "1"}, {"bShowHSMenu", "1"}, {"bShowSumECInTemplate", "1"}},
         {"250", "180", "300"},
         // rows: Борщ 10, Щи 11, Котлета 12; no nutrient rows; 250 + 300 + 180 = 730
         {{"K10", 250.0},
          {"K11", 300.0},
          {"B12", s("Котлета")},
          {"K12", 180.0},
          {"B13", s("ИТОГО:")},
          {"K13", 730.0},
          {"J13", {}}},
         {}},
        {"a sentence under its dish",
         {{"bShowHSMenu", "1"}},
         {sentence, sentence, ""},
         {{"B10", s("Борщ")},
          {"B11", sentence},
          {"B12", s("Щи")},
          {"B13", s("Котлета")},
          {"B14", sentence},
          {"K10", {}}},
         {{11, 2}, {14, 2}}},
        {"four values in the four columns after the price",
         {{"bShowFullHS", "1"}},
         {"2,0;3,2;20,4;130", "", "1;2;3"},
         // as the text holds them: 2,0 keeps its decimal
         {{"K10", 2.0}, {"L10", 3.2}, {"M10", 20.4}, {"N10", 130.0}, {"K11", {}}, {"K12", {}}},
         {}},
        {"a sentence printed where energy is asked for adds nothing to the total",
         {{"bShowECOnly", "1"}, {"bShowSumECInTemplate", "1"}},
         {sentence, "", ""},
         {{"K10", sentence}, {"B11", s("Щи")}, {"K13", 0.0}},
         {}},
        {"the product list under each dish",
         {{"bShowProdsInMenu", "1"}},
         {"", "", ""},
         {{"B10", s("Борщ")},
          {"B11", s("свекла, капуста.")},
          {"B12", s("Щи")},
          {"B13", s("капуста.")},
          {"B15", s("говядина, хлеб.")}},
         {{11, 2}, {13, 2}, {15, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementsData data;
        data.setCalc(QStringLiteral("bShowGroupMenu"), QStringLiteral("0"));
        for (const auto& [key, value] : c.options)
            data.setCalc(QString::fromUtf8(key), QString::fromUtf8(value));
        MenuModel& m = data.ctx().model;
        compose(m, c.nutrients);
        MenuPrinter printer(data.ctx(), data.excel);
        EXPECT_EQ(printer.Preview_Select_Menu(m, Day, QStringLiteral("mmn0001")),
                  MenuPrinter::Result::Printed);
        spreadsheet::Workbook book = *printer.lastWorkbook();
        spreadsheet::Sheet sheet = book.activeSheet();
        for (const auto& [row, column] : c.smaller)
            EXPECT_EQ(sheet.fontSize(row, column), 8) << row;
        // The dish name keeps the template's size, so the smaller font has not spread from the row
        // under it.
        EXPECT_EQ(sheet.fontSize(10, 2), 10);
        auto xls = data.readBack(book, QStringLiteral("состав"));
        expectCells(*xls, book, c.cells);
        book.close();
    }
}

// One printer and one request serve three calls, because the place to go on from is kept in the
// printer. The second call has a menu but no dishes, and the third must still find the workbook
// and row 17 left by the first.
TEST(MenuPrint, AnAppendingCallGoesOnBelowThePreviousAndAnEmptyOneChangesNothing) {
    StatementsData data;
    data.setCalc(QStringLiteral("bShowWeekDayName"), QStringLiteral("1"));
    data.setCalc(QStringLiteral("bShowGroupMenu"), QStringLiteral("0"));
    MenuModel& m = data.ctx().model;
    compose(m);
    MenuPrinter printer(data.ctx(), data.excel);
    MenuPrintRequest rq;
    rq.bInOneBlank = true;
    rq.bShowTitle = true;
    rq.bShowDateInList = true;
    EXPECT_EQ(printer.Preview_Menu(m, Day, rq), MenuPrinter::Result::Printed);
    // date 10, title 11, three dishes 12..14, title 15, one dish 16
    EXPECT_EQ(printer.lLastExcelRow(), 17);

    // A day without dishes prints nothing and leaves the row where it was.
    MenuModel empty;
    empty.recreateMenus({QStringLiteral("Основное меню")});
    rq.bAddToExistMenu = true;
    EXPECT_EQ(printer.Preview_Menu(empty, Day.addDays(1), rq), MenuPrinter::Result::NothingToPrint);
    EXPECT_EQ(printer.lLastExcelRow(), 17);

    MenuModel next;
    next.recreateMenus({QStringLiteral("Обед")});
    addDish(next, 1, QStringLiteral("Компот"), QStringLiteral("200"), QStringLiteral("Напитки"),
            {{6, QStringLiteral("Сухофрукты"), QStringLiteral("сухофрукты"), 20, 20, 3}});
    EXPECT_EQ(printer.Preview_Menu(next, Day.addDays(2), rq), MenuPrinter::Result::Printed);
    // Date 17, title 18 and dish 19 leave 20 free. The number cell starts afresh for the appended
    // menu, hence 1/1 in A19.
    EXPECT_EQ(printer.lLastExcelRow(), 20);
    data.prompts.verifyDone();

    spreadsheet::Workbook book = *printer.lastWorkbook();
    auto xls = data.readBack(book, QStringLiteral("дни"));
    expectCells(*xls, book,
                {{"A5", s("07.03.2024")}, // the date of the last call
                 {"B10", s("Вторник (05.03.2024)")},
                 {"B11", s("Основное меню")},
                 {"B12", s("Борщ")},
                 {"B16", s("Каша")},
                 {"B17", s("Четверг (07.03.2024)")},
                 {"B18", s("Обед")},
                 {"A19", s("1/1")},
                 {"B19", s("Компот")},
                 {"B20", {}}});
    book.close();
}

TEST(MenuPrint, NothingToPrintStartsNoOffice) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    compose(m);
    spreadsheet::Office::Options o;
    // Nothing is put at this path, so this office cannot start. A printer that tried to use it
    // before looking for dishes would end in Failed, as the next test shows, and not in
    // NothingToPrint.
    o.program = data.dir.filePath(QStringLiteral("нет-офиса"));
    o.profileFolder = data.dir.filePath(QStringLiteral("профиль"));
    o.headless = true;
    spreadsheet::Office office(o);
    Excel excel(office);
    MenuPrinter printer(data.ctx(), excel);
    // The banquet menu has no dish; a product line's node names no menu, so all would print.
    EXPECT_EQ(printer.Preview_Select_Menu(m, Day, QStringLiteral("mmn0003")),
              MenuPrinter::Result::NothingToPrint);
    EXPECT_FALSE(office.isRunning());
    // The first four digits of a node key are the menu number, so "smn00020001" leads to
    // "mmn0002". A product node gives an empty key, and an empty key in a request prints all
    // menus.
    EXPECT_EQ(documents::menuKeyOfNode(QStringLiteral("pro00010002")), QString());
    EXPECT_EQ(documents::menuKeyOfNode(QStringLiteral("smn00020001")), QStringLiteral("mmn0002"));
    data.prompts.verifyDone();
}

TEST(MenuPrint, FailuresAreSaidOnceAndLeaveTheRowAsItWas) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    compose(m);

    // No template.
    QFile::remove(data.templates() + QStringLiteral("/menucalc.xlt"));
    MenuPrinter printer(data.ctx(), data.excel);
    data.prompts.expectMessage(QStringLiteral("Не найден шаблон меню: "));
    EXPECT_EQ(printer.Export_Menu_To_Excel(m, Day), MenuPrinter::Result::Failed);
    data.prompts.verifyDone();
    EXPECT_EQ(data.prompts.shown.size(), 1);
    EXPECT_EQ(printer.lLastExcelRow(), 0);

    // An office that cannot start: one error box for the whole print.
    QFile::copy(data.templates() + QStringLiteral("/svod_calc.xlt"),
                data.templates() + QStringLiteral("/menucalc.xlt"));
    spreadsheet::Office::Options o;
    o.program = data.dir.filePath(QStringLiteral("нет-офиса"));
    o.profileFolder = data.dir.filePath(QStringLiteral("профиль"));
    o.headless = true;
    o.startTimeoutMs = 5000;
    spreadsheet::Office dead(o);
    Excel deadExcel(dead);
    MenuPrinter noOffice(data.ctx(), deadExcel);
    data.prompts.expectMessage(QStringLiteral("Preview_Menu"));
    EXPECT_EQ(noOffice.Export_Menu_To_Excel(m, Day), MenuPrinter::Result::Failed);
    data.prompts.verifyDone();
    // The list of shown boxes runs on through the test: one for the template and one for the
    // office. Two menus have dishes, so an error said for each of them would make it three.
    EXPECT_EQ(data.prompts.shown.size(), 2);

    // Appending to a workbook the user has closed meanwhile.
    MenuPrintRequest rq;
    rq.bInOneBlank = true;
    // The same printer that failed above prints now, so an earlier failure does not block it. The
    // row it reaches is kept in a variable, as what matters below is that it does not move.
    EXPECT_EQ(printer.Preview_Menu(m, Day, rq), MenuPrinter::Result::Printed);
    const int row = printer.lLastExcelRow();
    // Closes through a temporary copy of the handle. The printer keeps its own handle, now to a
    // closed workbook, as when the user closes the window between two prints.
    spreadsheet::Workbook(*printer.lastWorkbook()).close();
    rq.bAddToExistMenu = true;
    data.prompts.expectMessage(QStringLiteral("закрыта"));
    EXPECT_EQ(printer.Preview_Menu(m, Day, rq), MenuPrinter::Result::Failed);
    data.prompts.verifyDone();
    EXPECT_EQ(printer.lLastExcelRow(), row);
}
