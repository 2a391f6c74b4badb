// Long documents on paper: every page names its rows and columns, and nothing that fits on a
// page is split across two.

#include "documents/price_list.h"
#include "statements/fixture.h"
#include "support/printed_pages.h"
#include "support/test_office.h"

#include <gtest/gtest.h>

#include <set>

using namespace darvela;
using namespace darvela::testing;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The pages on which a word is printed.
std::set<int> pagesOf(const Printed& paper, const QString& word) {
    std::set<int> pages;
    for (const PrintedWord& w : paper.words())
        if (w.text == word)
            pages.insert(w.page);
    return pages;
}

} // namespace

// Three products of five-figure prices at 5 and at 9 points of sale. Point k has the rule 10·k
// per cent, so the first product's price there is 10000 · (100 + 10·k) / 100: 11000 at the
// first point, 19000 at the ninth; the name of point k is one word.
TEST(PaperPages, APriceListNamesItsRowsOnEveryPageAndKeepsAPointsColumnsTogether) {
    const char* names[] = {"Столовая", "Буфет", "Кафе",     "Кулинария", "Бар",
                           "Ресторан", "Киоск", "Павильон", "Вагончик"};
    for (const int points : {5, 9}) {
        SCOPED_TRACE(points);
        StatementsData data;
        documents::PriceList list;
        list.found = true;
        for (int k = 1; k <= points; ++k)
            list.points.push_back({k, s(names[k - 1])});
        std::vector<std::optional<double>> rules;
        for (int k = 1; k <= points; ++k)
            rules.push_back(10.0 * k);
        list.rows.push_back({101.0, s("Говядина"), 10000.0, s("кг"), 0.0, rules});
        list.rows.push_back({202.0, s("Картофель"), 25.5, s("кг"), 10.0, rules});
        list.rows.push_back({303.0, s("Молоко"), 80.0, s("л"), 5.0, rules});
        spreadsheet::Workbook book = testOffice().newWorkbook();
        spreadsheet::Sheet sheet = book.activeSheet();
        documents::writePriceList(sheet, list);
        // Turned, a page holds the price columns and a point, or four points, beside the names.
        EXPECT_TRUE(sheet.isLandscape());
        Printed paper(book, data.dir.path(), s("прайс"));
        book.close();

        ASSERT_GT(paper.pages(), 1);
        for (int page = 1; page <= paper.pages(); ++page) {
            SCOPED_TRACE(page);
            for (const char* word : {"101", "Говядина", "202", "Картофель", "303", "Молоко"})
                EXPECT_TRUE(pagesOf(paper, s(word)).count(page)) << word;
            EXPECT_TRUE(pagesOf(paper, s("Наименование")).count(page));
        }
        // The price, "руб. за" and the unit on one page, and each point's name, rule and price.
        const std::set<int> first = pagesOf(paper, s("10000,000"));
        ASSERT_EQ(first.size(), 1u);
        for (const char* word : {"руб.", "за", "кг", "10,000"})
            EXPECT_EQ(pagesOf(paper, s(word)), first) << word;
        for (int k = 1; k <= points; ++k) {
            SCOPED_TRACE(names[k - 1]);
            const std::set<int> page = pagesOf(paper, s(names[k - 1]));
            ASSERT_EQ(page.size(), 1u);
            EXPECT_EQ(pagesOf(paper, QString::number(10000 + 1000 * k) + s(",000")), page);
            EXPECT_EQ(pagesOf(paper, QString::number(10 * k) + s(",000")).count(*page.begin()), 1u);
        }
    }
}
