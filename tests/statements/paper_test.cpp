// The templates that the data tool ships, filled by the program and read back from paper.
#include "documents/costing_card.h"
#include "documents/menu_print.h"
#include "documents/price_list.h"
#include "documents/product_statement.h"
#include "statements/fixture.h"
#include "support/printed_pages.h"
#include "support/test_office.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;
using documents::MenuPrinter;

namespace {

// A day in March, so the printed date contains the word "марта", by which the card tests find the
// date row.
const QDate Day(2024, 3, 5);

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// 68 characters.
const QString LongDish = s("Говядина тушёная с овощами, картофелем и грибами, запечённое мясо №1");

// Prints every menu, in one workbook with the menus' titles, on the shipped menu template.
Printed printMenu(StatementsData& data, const QString& name) {
    // The printer is built inside the call, so options and menus must already be in data when the
    // helper runs.
    MenuPrinter printer(data.ctx(), data.excel);
    // ASSERT_EQ cannot be used here: it leaves by a plain return, which does not compile in a
    // function that returns a Printed.
    EXPECT_EQ(printer.Export_All_Menu_In_One_File(data.ctx().model, Day),
              MenuPrinter::Result::Printed);
    data.prompts.verifyDone();
    // The workbook stays open until Printed has been built from it; closing comes after.
    spreadsheet::Workbook book = *printer.lastWorkbook();
    Printed paper(book, data.dir.path(), name);
    book.close();
    return paper;
}

// Checks only the horizontal position: each word must start at or after left and end at or before
// right. An empty list passes without a check, so callers test first that the phrase was found.
void expectWithin(const QList<PrintedWord>& words, double left, double right, const char* what) {
    for (const PrintedWord& w : words) {
        EXPECT_GE(w.box.left(), left) << what << ": " << w.text.toStdString();
        EXPECT_LE(w.box.right(), right) << what << ": " << w.text.toStdString();
    }
}

} // namespace

TEST(OnPaper, ACardPrintsALongDishNameWholeUnderTheTitleAndNamesTheUnitsOfItsColumns) {
    StatementsData data;
    data.useShippedTemplates();
    MenuModel& m = data.ctx().model;
    m.recreateMenus({s("Обед")});
    // Gross weight, net weight and price come last in each product, and the figures sought at the
    // end follow from them. Gross for 100 dishes: 120 × 100 = 12000,0 and 80 × 100 = 8000,0. Price
    // of a gram: 20 / 120 = 0,1667 and 2.5 / 80 = 0,0313. Sum: (20 + 2.5) × 100 = 2250,00.
    const int list = addDish(m, 1, LongDish, s("200/30/20"), s("Вторые блюда"),
                             {{1, s("Телятина"), s("телятина"), 120, 100, 20},
                              {2, s("Картофель"), s("картофель"), 80, 60, 2.5}});
    // The loop takes references, so both values are written into the model from which the card is
    // made.
    for (clsProds& line : m.dishProds(list)) {
        line.Num_Norm = s("12");
        line.Num_In_Base = s("3");
    }
    CostingCard card(data.ctx(), data.excel);
    QString noFolder;
    auto out = card.Preview_Calc(list, Day, 0, s("210"), false, noFolder);
    data.prompts.verifyDone();
    ASSERT_TRUE(out.book);
    Printed paper(*out.book, data.dir.path(), s("карта"));
    out.book->close();

    EXPECT_EQ(paper.pages(), 1);
    // Every line of the name stands between the title row and the date row.
    const auto name = paper.phrase(LongDish);
    // An empty phrase means that the name was not found whole. The loop over its words would then
    // check nothing and pass, hence the fatal check.
    ASSERT_FALSE(name.isEmpty());
    const QRectF title = Printed::bounds(paper.phrase(s("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА")));
    const auto dateRow = paper.word(s("марта"));
    ASSERT_TRUE(dateRow);
    // A wrapped name has words on several lines, so each word is checked. Centres are compared
    // rather than edges, so a box that slightly overlaps the neighbouring row does not fail.
    for (const PrintedWord& w : name) {
        EXPECT_GT(w.box.center().y(), title.bottom()) << w.text.toStdString();
        EXPECT_LT(w.box.center().y(), dateRow->box.top()) << w.text.toStdString();
    }
    // With the default options the norm is in grams for 100 dishes, the price that of a gram;
    // each heading stands whole in its row, above the first product.
    const auto firstProduct = paper.word(s("Телятина"));
    ASSERT_TRUE(firstProduct);
    for (const char* heading : {"Норма на 100 блюд, г", "Цена за 1 г, руб.", "Сумма, руб."}) {
        const auto words = paper.phrase(s(heading));
        // Not fatal, so one missing heading still lets the other two be looked for.
        EXPECT_FALSE(words.isEmpty()) << heading;
        for (const PrintedWord& w : words) {
            // Below the empty row under the date.
            EXPECT_GT(w.box.top(), dateRow->box.bottom() + dateRow->box.height() / 2)
                << w.text.toStdString();
            EXPECT_LT(w.box.center().y(), firstProduct->box.top()) << w.text.toStdString();
        }
    }
    // One number of decimals down each column: 12000,0 and 8000,0; 0,1667 and 0,0313.
    for (const char* figure : {"12000,0", "8000,0", "0,1667", "0,0313", "2250,00"})
        EXPECT_TRUE(paper.word(s(figure))) << figure;
}

TEST(OnPaper, ACardsNameRowGrowsToHoldTheWholeName) {
    // The template's name row holds two lines; a longer name grows it, and a short one leaves
    // the template's height.
    const QString veryLong =
        s("Рагу из говядины тушёной с картофелем, морковью, луком, кабачками, баклажанами, "
          "сладким перцем, томатами, чесноком и зеленью петрушки, по-домашнему №2");
    // size() counts UTF-16 units, one for each Cyrillic letter, so this is a length in characters
    // and not in UTF-8 bytes. It stops the test if an edit of the text changes the length that
    // should make the row grow.
    ASSERT_EQ(veryLong.size(), 150);
    for (const QString& dish : {LongDish, veryLong}) {
        SCOPED_TRACE(dish.toStdString());
        // Both names start from a fresh fixture, so a row grown for one cannot affect the other.
        StatementsData data;
        data.useShippedTemplates();
        MenuModel& m = data.ctx().model;
        m.recreateMenus({s("Обед")});
        const int list = addDish(m, 1, dish, s("250"), s("Вторые блюда"),
                                 {{1, s("Говядина"), s("говядина"), 120, 100, 20}});
        CostingCard card(data.ctx(), data.excel);
        QString noFolder;
        auto out = card.Preview_Calc(list, Day, 0, QString(), false, noFolder);
        data.prompts.verifyDone();
        ASSERT_TRUE(out.book);
        Printed paper(*out.book, data.dir.path(), s("карта"));
        out.book->close();

        EXPECT_EQ(paper.pages(), 1);
        const QRectF title = Printed::bounds(paper.phrase(s("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА")));
        const auto dateRow = paper.word(s("марта"));
        ASSERT_TRUE(dateRow);
        const auto name = paper.phrase(dish);
        EXPECT_FALSE(name.isEmpty());
        for (const PrintedWord& w : name) {
            EXPECT_GT(w.box.center().y(), title.bottom()) << w.text.toStdString();
            EXPECT_LT(w.box.center().y(), dateRow->box.top()) << w.text.toStdString();
        }
    }
}

TEST(OnPaper, AMenuKeepsLongNamesAndProductListsInTheTableAtFullSize) {
    // The same menu with short texts, then with a long title, a long dish name and a dish of
    // 25 products: the page keeps its scale, and every text stays within its columns.
    std::vector<Product> many;
    QStringList shortNames;
    for (int i = 1; i <= 25; ++i) {
        many.push_back({i, QStringLiteral("Продукт %1").arg(i),
                        QStringLiteral("масло растительное %1").arg(i), 10, 9, 0.5});
        shortNames << QStringLiteral("масло растительное %1").arg(i);
    }
    // The text expected on paper: short names, not full ones, joined by commas and closed by a
    // full stop, as in "масло растительное 1, масло растительное 2, ... масло растительное 25."
    const QString list = shortNames.join(QStringLiteral(", ")) + u'.';
    const QString longTitle = s("Праздничное меню обеда в честь юбилея столовой главного корпуса");
    // Prints the short or the long variant from its own fixture. Only the title, the dish name and
    // the products differ, so a difference in layout between the two pages comes from the texts.
    auto print = [&](bool long_) {
        StatementsData data;
        data.useShippedTemplates();
        // Without this option the menu would not be asked for its product list, which is looked up
        // on the long page below.
        data.setCalc(s("bShowProdsInMenu"), s("1"));
        MenuModel& m = data.ctx().model;
        m.recreateMenus({long_ ? longTitle : s("Обед")});
        addDish(m, 1, long_ ? LongDish : s("Гуляш"), s("200/30/20"), s("Вторые блюда"),
                long_ ? many : std::vector<Product>{many.front()});
        return printMenu(data, long_ ? s("длинное") : s("короткое"));
    };
    const Printed plain = print(false);
    const Printed full = print(true);

    const auto yieldHeading = plain.word(s("Выход,"));
    ASSERT_TRUE(yieldHeading);
    ASSERT_TRUE(full.word(s("Выход,")));
    // The heading serves as a ruler. The same left edge means that the columns have not moved, and
    // the same height that the page was not shrunk to make the long texts fit.
    EXPECT_NEAR(full.word(s("Выход,"))->box.left(), yieldHeading->box.left(), 0.5);
    EXPECT_NEAR(full.word(s("Выход,"))->box.height(), yieldHeading->box.height(), 0.1);
    EXPECT_EQ(full.pages(), 1);

    const auto yield = full.word(s("200/30/20"));
    // The long dish has 25 products at 0.5 each, so its price is 12.5, printed as 12,50.
    const auto price = full.word(s("12,50"));
    ASSERT_TRUE(yield);
    ASSERT_TRUE(price);
    // Names must stand between the number column, taken from its heading, and the yield.
    const double left = full.word(s("№"))->box.right();
    for (const QString& text : {longTitle, LongDish}) {
        const auto words = full.phrase(text);
        EXPECT_FALSE(words.isEmpty()) << text.toStdString();
        expectWithin(words, left, yield->box.left(), "name");
    }
    const auto products = full.phrase(list);
    EXPECT_FALSE(products.isEmpty());
    // The product list may run on under the yield as far as the right edge of the price, with one
    // unit of tolerance. The names above have to stop at the yield.
    expectWithin(products, left, price->box.right() + 1, "product list");
}

TEST(OnPaper, TheMenuPrintsNutrientsPricesAndRoublesAsTheirOptionsSay) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> options;
        const char* nutrients;
        QStringList printed; // words or phrases on the page
        QStringList notPrinted;
    };
    // All cases print the same dish at 12.7. They differ in the options set, in the nutrient text
    // given to the dish, and in what must or must not appear. An empty option list tests the
    // defaults.
    const std::vector<Case> cases = {
        {"the energy alone, headed as such",
         {{"bShowECOnly", "1"}},
         "250",
         {s("Ккал"), s("250")},
         {s("Белки,"), s("Жиры,")}},
        {"the full composition, decimals as the text holds them",
         {{"bShowFullHS", "1"}},
         "2,0;19,6;3,1;130",
         {s("Белки, г"), s("Жиры, г"), s("Углеводы, г"), s("Ккал"), s("2,0"), s("19,6")},
         {}},
        {"no composition, no headings over empty columns",
         {},
         "",
         {s("Выход, г")},
         {s("Белки,"), s("Ккал")}},
        {"one decimal of the price format",
         {{"RoundPriceMenu", "0.0"}},
         "",
         {s("12,7")},
         {s("12,70")}},
        {"roubles and kopecks", {{"bShowRUB", "1"}}, "", {s("12 р. 70 к.")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementsData data;
        data.useShippedTemplates();
        // Each case has a new fixture, so options set for one do not leak into the next.
        for (const auto& [key, value] : c.options)
            data.setCalc(s(key), s(value));
        MenuModel& m = data.ctx().model;
        m.recreateMenus({s("Обед")});
        addDish(m, 1, s("Чай с лимоном"), s("200/15/7"), s("Напитки"),
                {{1, s("Чай"), s("чай"), 1, 1, 12.7}}, {}, s(c.nutrients));
        const Printed paper = printMenu(data, s("меню"));
        for (const QString& text : c.printed)
            EXPECT_FALSE(paper.phrase(text).isEmpty()) << text.toStdString();
        // Looked up as single words, unlike the phrases above. An entry here should therefore be
        // one printed word, such as "Белки," from the heading "Белки, г"; several words together
        // would not be found and the check would pass for nothing.
        for (const QString& text : c.notPrinted)
            EXPECT_FALSE(paper.word(text)) << text.toStdString();
        // The price stands apart from the yield: at least a character's width between them.
        const auto yield = paper.word(s("200/15/7"));
        ASSERT_TRUE(yield);
        // The price is spelled differently from case to case: 12,7 with one decimal, 12,70 with
        // two, and 12 as the first word of "12 р. 70 к.". The bare 12 is tried last.
        const auto price = paper.word(s("12,7"))    ? paper.word(s("12,7"))
                           : paper.word(s("12,70")) ? paper.word(s("12,70"))
                                                    : paper.word(s("12"));
        ASSERT_TRUE(price);
        // The yield "200/15/7" has eight characters, so an eighth of its width is the average
        // width of one.
        EXPECT_GE(price->box.left() - yield->box.right(), yield->box.width() / 8);
    }
}

TEST(OnPaper, TheStatementKeepsOneDecimalDownItsColumns) {
    StatementsData data;
    data.useShippedTemplates();
    MenuModel& m = data.ctx().model;
    m.recreateMenus({s("Обед")});
    // Ten portions: 6666,6667 g gross and 2187,5 g net of beef; 1500 and 1200 of potatoes.
    addDish(m, 1, s("Гуляш"), s("200"), s("Вторые блюда"),
            {{1, s("Говядина"), s("говядина"), 666.66667, 218.75, 20},
             {2, s("Картофель"), s("картофель"), 150, 120, 2}},
            s("10"));
    // Runs before the export, which is given the same model.
    documents::CalcVedProd(m);
    auto book = documents::ExportSvodVedToExcel(data.ctx(), data.excel, m, Day);
    data.prompts.verifyDone();
    ASSERT_TRUE(book);
    Printed paper(*book, data.dir.path(), s("ведомость"));
    book->close();
    // 6666,6667 is rounded to 6666,7, while the whole numbers 1500 and 1200 still show their zero
    // decimal.
    for (const char* figure : {"6666,7", "2187,5", "1500,0", "1200,0"})
        EXPECT_TRUE(paper.word(s(figure))) << figure;
}

TEST(OnPaper, ThePriceListPrintsItsHeadingsWholeAndNothingButItsTable) {
    // Lends only its folder here: the list is written to a new workbook and no template is
    // involved.
    StatementsData data;
    documents::PriceList list;
    list.found = true;
    list.points.push_back({1, s("Столовая главного корпуса")});
    list.points.push_back({2, s("Буфет административного корпуса")});
    // The last braces hold one entry for each of the two points. The second row has std::nullopt
    // for the first point, so an absent value is covered as well.
    list.rows.push_back({10.0, s("Картофель продовольственный"), 25.5, s("кг"), 10.0, {20.0, 5.0}});
    list.rows.push_back({20.0,
                         s("Масло подсолнечное рафинированное дезодорированное"),
                         145,
                         s("шт. (бутылка 1 л)"),
                         5.0,
                         {std::nullopt, 10.0}});
    spreadsheet::Workbook book = testOffice().newWorkbook();
    spreadsheet::Sheet sheet = book.activeSheet();
    documents::writePriceList(sheet, list);
    Printed paper(book, data.dir.path(), s("прайс"));
    book.close();

    // A phrase may be spread over several lines, so finding it does not show that a word was left
    // unbroken. That is why one long word is looked up by itself afterwards.
    for (const char* text :
         {"Код продукта", "Наименование", "Цена", "Ед.изм.", "Наценка, %", "Цена с наценкой",
          "Столовая главного корпуса", "Картофель продовольственный",
          "Масло подсолнечное рафинированное дезодорированное", "шт. (бутылка 1 л)"})
        EXPECT_FALSE(paper.phrase(s(text)).isEmpty()) << text;
    // A point's name stands over both of its columns, its words whole.
    EXPECT_TRUE(paper.word(s("административного"))) << "a word broken in two";
    // A list the program builds itself carries no header or footer that nobody asked for.
    for (const char* text : {"Лист1", "Страница"})
        EXPECT_FALSE(paper.word(s(text))) << text;
}
