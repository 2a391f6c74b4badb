// Names of 64 letters, as a kitchen's suppliers write them, on the paper of every document that
// lists products: each stands whole, so two products that differ only at the end can be told
// apart on a card people sign.
#include "documents/costing_batches.h"
#include "documents/costing_card.h"
#include "documents/product_statement.h"
#include "statements/fixture.h"
#include "support/printed_pages.h"
#include "support/test_office.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string_view>

using namespace darvela;
using namespace darvela::testing;

namespace {

const QDate Day(2024, 3, 5);

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Products of 64 letters whose names share their first 61 and differ after them.
std::vector<Product> longNamedProducts(int count) {
    std::vector<Product> out;
    for (int i = 1; i <= count; ++i) {
        const QString name = s("Морковь охлаждённая высшего сорта в вакуумной упаковке, лот №%1")
                                 .arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(name.size(), 64);
        out.push_back({i, name, QStringLiteral("морковь %1").arg(i), 10, 8, 0.5});
    }
    return out;
}

// Names of 30 to 56 characters of the widest letters, about as wide as the name's columns.
std::vector<Product> wideNamedProducts() {
    const QString words = s("Жмыш щюмыф шмыж ЩЮМЫЖ шщюм жмыш фыщю шмыщ жюмш щыфм шжюм ымщш");
    std::vector<Product> out;
    for (int n = 30; n <= 56; n += 2)
        out.push_back(
            {100 + n, words.left(n - 2).trimmed() + QString::number(n), s("ж"), 10, 8, 0.5});
    return out;
}

// Short names that a supplier's list broke into lines: each line needs the row's height.
std::vector<Product> brokenNamedProducts() {
    return {{201, s("Соль\nйодированная"), s("соль"), 10, 8, 0.5},
            {202, s("Лук\r\nрепчатый"), s("лук"), 10, 8, 0.5}};
}

// The template as a kitchen may keep it: the rows from first to last of a height of their own.
void fixRowHeights(const QString& templ, int first, int last) {
    spreadsheet::Workbook book = testOffice().openForEditing(templ);
    spreadsheet::Sheet sheet = book.activeSheet();
    for (int row = first; row <= last; ++row)
        sheet.setRowHeight(row, 12.8);
    book.save();
    book.close();
}

// The template as a kitchen may keep it: the name merged over the columns up to the norm in the
// rows from first to last, and not below them.
void mergeNameCells(const QString& templ, int first, int last) {
    spreadsheet::Workbook book = testOffice().openForEditing(templ);
    spreadsheet::Sheet sheet = book.activeSheet();
    for (int row = first; row <= last; ++row)
        sheet.merge({row, 2, row, 8});
    book.save();
    book.close();
}

// Each name printed whole, and clear of the name above it: a row too low for its wrapped name
// would print its first line over the row above, or not at all. With maxLines, none takes more
// lines than that: a name wrapped in a column narrower than its own takes many.
void expectEveryNameWhole(const Printed& paper, const std::vector<Product>& products,
                          int maxLines = 0) {
    EXPECT_GT(paper.pages(), 0);
    QRectF above;
    int abovePage = 0;
    for (const Product& p : products) {
        const auto words = paper.phrase(p.name);
        EXPECT_FALSE(words.isEmpty()) << p.name.toStdString();
        if (words.isEmpty())
            continue;
        const QRectF box = Printed::bounds(words);
        if (maxLines > 0) {
            EXPECT_LE(box.height(), maxLines * words.front().box.height() * 1.3)
                << p.name.toStdString();
        }
        if (words.front().page == abovePage) {
            // Glyphs of tight rows may touch; a line printed over another overlaps it whole.
            EXPECT_LE(above.bottom(), box.top() + words.front().box.height() / 2)
                << p.name.toStdString();
        }
        above = box;
        abovePage = words.back().page;
    }
}

} // namespace

TEST(LongNames, ACardPrintsEveryProductNameWhole) {
    // The shipped template, where the name runs on over empty columns up to the norm; and a
    // layout of the kitchen's own, where the norm follows the name at once.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        bool fixedRows = false;
        bool mergedFirstRows = false;
    };
    const Case cases[] = {
        {"shipped layout", {}},
        {"norm beside the name", {{"lNorm", "3"}, {"lPrice", "D"}, {"lSumm", "E"}}},
        {"rows of a fixed height", {}, true},
        {"name cells merged in the first rows", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementsData data;
        data.useShippedTemplates();
        for (const auto& [key, value] : c.settings)
            data.setCalc(s(key), s(value));
        if (c.fixedRows)
            fixRowHeights(data.templates() + s("/calc.xlt"), 8, 80);
        if (c.mergedFirstRows)
            mergeNameCells(data.templates() + s("/calc.xlt"), 8, 20);
        MenuModel& m = data.ctx().model;
        m.recreateMenus({s("Обед")});
        auto products = longNamedProducts(40);
        for (const Product& p : wideNamedProducts())
            products.push_back(p);
        for (const Product& p : brokenNamedProducts())
            products.push_back(p);
        const int list = addDish(m, 1, s("Морковь тушёная"), s("200"), s("Гарниры"), products);
        CostingCard card(data.ctx(), data.excel);
        QString noFolder;
        auto out = card.Preview_Calc(list, Day, 0, QString(), false, noFolder);
        data.prompts.verifyDone();
        ASSERT_TRUE(out.book);
        Printed paper(*out.book, data.dir.path(), s("карта"));
        out.book->close();
        // The names take two lines in the columns up to the norm, the widest three.
        expectEveryNameWhole(paper, products, c.settings.empty() ? 3 : 0);
    }
}

TEST(LongNames, CardsStoredIntoAFolderPrintEveryNameWhole) {
    StatementsData data;
    data.useShippedTemplates();
    MenuModel& m = data.ctx().model;
    m.recreateMenus({s("Обед")});
    const auto products = longNamedProducts(12);
    addDish(m, 1, s("Морковь тушёная"), s("200"), s("Гарниры"),
            {products.begin(), products.begin() + 6});
    addDish(m, 1, s("Морковь припущенная"), s("150"), s("Гарниры"),
            {products.begin() + 6, products.end()});
    QString folder = data.dir.filePath(s("карты"));
    QDir().mkpath(folder);
    const auto result = CostingCardCommands(data.ctx(), data.excel)
                            .Calc_Prev_All(false, folder, menuTreeKeys(m), Day);
    data.prompts.verifyDone();
    ASSERT_EQ(result.saved, 2);
    for (const auto& [file, first] :
         {std::pair{"Морковь тушёная.xls", 0}, std::pair{"Морковь припущенная.xls", 6}}) {
        SCOPED_TRACE(file);
        const Printed paper(data.dir.filePath(s("карты/") + s(file)));
        expectEveryNameWhole(paper, {products.begin() + first, products.begin() + first + 6});
    }
}

TEST(LongNames, AStatementPrintsEveryProductNameWhole) {
    // The shipped template, the kitchen's own of the fixture, whose name column knows nothing
    // of wrapping, and the shipped one with rows of a height of their own.
    for (const char* what : {"shipped template", "kitchen's template", "rows of a fixed height"}) {
        SCOPED_TRACE(what);
        const bool shipped = what != std::string_view("kitchen's template");
        StatementsData data;
        if (shipped)
            data.useShippedTemplates();
        if (what == std::string_view("rows of a fixed height"))
            fixRowHeights(data.templates() + s("/svod_calc.xlt"), 7, 160);
        MenuModel& m = data.ctx().model;
        m.recreateMenus({s("Обед")});
        auto products = longNamedProducts(150);
        for (const Product& p : brokenNamedProducts())
            products.push_back(p);
        addDish(m, 1, s("Морковь тушёная"), s("200"), s("Гарниры"), products, s("10"));
        auto book = documents::productStatementCommand(data.ctx(), data.excel, m, Day);
        data.prompts.verifyDone();
        ASSERT_TRUE(book);
        Printed paper(*book, data.dir.path(), s("ведомость"));
        book->close();
        expectEveryNameWhole(paper, products);
    }
}
