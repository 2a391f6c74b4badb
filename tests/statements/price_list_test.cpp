#include "documents/price_list.h"
#include "statements/fixture.h"

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;

namespace {

// Three points of sale; flour with two price rows (kg and piece), sugar at price 0, salt with
// no price, a price row of a product the product base lacks, and rules: one with ID_Sel 0 for
// flour at the first point, two for flour at the second (the later counts), one for a point
// that is gone and one for salt at the third point, which has no price row of its own... salt
// has one, with no price.
void fill(StatementsData& d) {
    d.exec(QStringLiteral("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая'), (2, 'Буфет'), "
                          "(3, 'Кафе')"));
    Database& p = d.ctx().connections.db(2);
    p.exec(QStringLiteral(
        "INSERT INTO dt010(\"Код\", \"имя2\") VALUES (10, 'Мука пшеничная'), (20, 'Сахар'), "
        "(30, 'Соль'), (50, '=1+1')"));
    d.exec(QStringLiteral("INSERT INTO dt102(KodProd, ID_Sel, ID_Real, Price, Nac, EdI) VALUES "
                          "(10, 1, NULL, 40, 10, 1),"
                          "(10, 2, NULL, 12.5, 0, 2),"
                          "(20, 1, NULL, 0, 5, 1),"
                          "(40, 1, NULL, 9, 0, 1),"
                          "(10, 0, 1, NULL, 20, 1),"
                          "(10, NULL, 2, NULL, 5, 1),"
                          "(10, NULL, 2, NULL, 7, 1),"
                          "(20, NULL, 9, NULL, 50, 1),"
                          "(30, 1, NULL, NULL, NULL, 1),"
                          "(30, NULL, 3, NULL, 1, 1)"));
}

} // namespace

TEST(PriceList, EveryPriceRowWithItsMarkupAndTwoColumnsPerPointOfSale) {
    StatementsData data;
    fill(data);
    auto book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
    data.prompts.verifyDone();
    ASSERT_TRUE(book);
    spreadsheet::Sheet sheet = book->activeSheet();
    // The point columns refer back to column 8: J to H is -2, L -4, N -6.
    EXPECT_EQ(sheet.formula(10, 8), QStringLiteral("=C10*(100+G10)/100"));
    EXPECT_EQ(sheet.formula(10, 10), QStringLiteral("=H10*(100+I10)/100"));
    EXPECT_EQ(sheet.formula(10, 12), QStringLiteral("=H10*(100+K10)/100"));
    EXPECT_EQ(sheet.numberFormat(10, 3), QStringLiteral("0,000")); // as the Russian office shows it
    EXPECT_EQ(sheet.numberFormat(10, 14), QStringLiteral("0,000"));
    EXPECT_NEAR(sheet.columnWidth(2), 30, 0.01);
    auto xls = data.readBack(*book, QStringLiteral("прайс"));

    // The second reader keeps no results of formulas: those come from the office.
    const QVariant none;
    const auto row = [&](int r) {
        QVariantList v;
        for (int c = 1; c <= 15; ++c)
            v << (sheet.formula(r, c).isEmpty() ? xls->cell(r, c) : QVariant(sheet.value(r, c)));
        return v;
    };
    using L = QVariantList;
    const QString rub = QStringLiteral("руб."), za = QStringLiteral("за");
    EXPECT_EQ(row(9), (L{QStringLiteral("Код продукта"), QStringLiteral("Наименование"),
                         QStringLiteral("Цена"), none, none, QStringLiteral("Ед.изм."),
                         QStringLiteral("Наценка, %"), QStringLiteral("Цена с наценкой"),
                         QStringLiteral("Столовая"), none, QStringLiteral("Буфет"), none,
                         QStringLiteral("Кафе"), none, none}));
    // 40 * 1.10 = 44; 44 * 1.20 = 52.8; 44 * 1.07 = 47.08
    EXPECT_EQ(row(10),
              (L{10.0, QStringLiteral("Мука пшеничная"), 40.0, rub, za, QStringLiteral("кг"), 10.0,
                 44.0, 20.0, 52.8, 7.0, 47.08, none, none, none}));
    // 12.5 * 1.00 = 12.5; 12.5 * 1.20 = 15; 12.5 * 1.07 = 13.375
    EXPECT_EQ(row(11),
              (L{10.0, QStringLiteral("Мука пшеничная"), 12.5, rub, za, QStringLiteral("шт"), 0.0,
                 12.5, 20.0, 15.0, 7.0, 13.375, none, none, none}));
    // Sugar's rule names a point that is gone.
    EXPECT_EQ(row(12), (L{20.0, QStringLiteral("Сахар"), 0.0, rub, za, QStringLiteral("кг"), 5.0,
                          0.0, none, none, none, none, none, none, none}));
    // Salt has no price: its formulas give 0; 0 * 1.01 = 0.
    EXPECT_EQ(row(13), (L{30.0, QStringLiteral("Соль"), none, rub, za, QStringLiteral("кг"), none,
                          0.0, none, none, none, none, 1.0, 0.0, none}));
    EXPECT_FALSE(xls->cell(14, 1).isValid());
    book->close();
    EXPECT_TRUE(data.prompts.statuses.contains(QStringLiteral("Формирование ведомости окончено")));
}

TEST(PriceList, WithTheOptionRowsWithoutAPriceLeaveNoGap) {
    StatementsData data;
    fill(data);
    data.setCalc(QStringLiteral("bHideNullProds"), QStringLiteral("1"));
    auto book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
    ASSERT_TRUE(book);
    auto xls = data.readBack(*book, QStringLiteral("прайс"));
    book->close();
    EXPECT_EQ(xls->cell(10, 3), QVariant(40.0));
    EXPECT_EQ(xls->cell(11, 3), QVariant(12.5));
    EXPECT_FALSE(xls->cell(12, 1).isValid());

    // An option that is no number is said, and counts as on.
    const auto list = documents::readPriceList(data.ctx(), true);
    EXPECT_EQ(list.rows.size(), 2u);
    data.setCalc(QStringLiteral("bHideNullProds"), QStringLiteral("да"));
    data.prompts.expectMessage(QStringLiteral("bHideNullProds"));
    book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
    data.prompts.verifyDone();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->activeSheet().text(12, 1), QString());
    book->close();
}

TEST(PriceList, AProductWithoutAFullNameIsReportedAndStillListed) {
    StatementsData data;
    data.ctx().connections.db(2).exec(QStringLiteral(
        "INSERT INTO dt010(\"Код\", \"имя2\") VALUES (60, NULL), (70, NULL), (80, 'Мёд')"));
    data.exec(QStringLiteral("INSERT INTO dt102(KodProd, ID_Sel, Price, Nac, EdI) VALUES "
                             "(60, 1, 8, 25, 1), (70, 1, 0, 0, 1), (80, 1, 3, 0, 1)"));
    // Each nameless row is reported once as the walk passes it; the option leaves out 70 but
    // its name still passes.
    for (const char* option : {"0", "1"}) {
        SCOPED_TRACE(option);
        data.setCalc(QStringLiteral("bHideNullProds"), QString::fromLatin1(option));
        data.prompts.expectMessage(QStringLiteral("Null")).expectMessage(QStringLiteral("Null"));
        auto book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
        data.prompts.verifyDone();
        ASSERT_TRUE(book);
        spreadsheet::Sheet sheet = book->activeSheet();
        EXPECT_EQ(sheet.value(10, 1), 60.0);
        EXPECT_EQ(sheet.text(10, 2), QString());
        EXPECT_EQ(sheet.value(10, 3), 8.0);
        EXPECT_NEAR(sheet.value(10, 8), 10.0, 1e-9); // 8 * 1.25
        const int honey = option[0] == '0' ? 12 : 11;
        EXPECT_EQ(sheet.text(honey, 2), QStringLiteral("Мёд"));
        EXPECT_EQ(sheet.text(honey + 1, 1), QString());
        book->close();
    }
}

TEST(PriceList, NoPriceRowGivesItsMessageAndNoWorkbook) {
    StatementsData data;
    data.exec(QStringLiteral("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая')"));
    // A markup rule alone, even with a supplier of 0, is no price row.
    data.exec(
        QStringLiteral("INSERT INTO dt102(KodProd, ID_Sel, ID_Real, Nac) VALUES (10, 0, 1, 5)"));
    data.ctx().connections.db(2).exec(
        QStringLiteral("INSERT INTO dt010(\"Код\", \"имя2\") VALUES (10, 'Мука')"));
    data.prompts.expectMessage(QStringLiteral("Не удалось составить таблицу!"));
    EXPECT_FALSE(documents::Show_All_Prod_White_Price(data.ctx(), data.excel));
    data.prompts.verifyDone();
    EXPECT_FALSE(data.excel.activeWorkbook());
    EXPECT_EQ(data.prompts.statuses.front(),
              QStringLiteral("Формирование сводной ведомости цен на продукты..."));
    EXPECT_EQ(data.prompts.statuses.back(), QStringLiteral("Формирование ведомости окончено"));

    // Price rows that the option leaves out are price rows all the same: the headers are shown.
    data.exec(
        QStringLiteral("INSERT INTO dt102(KodProd, ID_Sel, Price, EdI) VALUES (10, 1, 0, 1)"));
    data.setCalc(QStringLiteral("bHideNullProds"), QStringLiteral("1"));
    auto book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
    data.prompts.verifyDone();
    ASSERT_TRUE(book);
    spreadsheet::Sheet sheet = book->activeSheet();
    EXPECT_EQ(sheet.text(9, 1), QStringLiteral("Код продукта"));
    EXPECT_EQ(sheet.text(9, 9), QStringLiteral("Столовая"));
    EXPECT_EQ(sheet.text(10, 1), QString());
    book->close();
}

TEST(PriceList, FiveThousandProductsAndFivePointsAreWrittenWhole) {
    StatementsData data;
    Database& products = data.ctx().connections.db(2);
    {
        Transaction t(products);
        for (int i = 1; i <= 5000; ++i)
            products.exec(QStringLiteral("INSERT INTO dt010(\"Код\", \"имя2\") VALUES (?, ?)"),
                          {i, QStringLiteral("Продукт %1").arg(i)});
        t.commit();
    }
    Database& costing = data.costing();
    {
        Transaction t(costing);
        for (int k = 1; k <= 5; ++k)
            costing.exec(QStringLiteral("INSERT INTO dt103(ID, l1) VALUES (?, ?)"),
                         {k, QStringLiteral("Точка %1").arg(k)});
        for (int i = 1; i <= 5000; ++i) {
            costing.exec(QStringLiteral(
                             "INSERT INTO dt102(KodProd, ID_Sel, Price, Nac) VALUES (?, 1, ?, 10)"),
                         {i, i});
            // Every product has a rule at point (i mod 5) + 1 of i mod 7 per cent.
            costing.exec(
                QStringLiteral("INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (?, ?, ?)"),
                {i, i % 5 + 1, i % 7});
        }
        t.commit();
    }
    auto book = documents::Show_All_Prod_White_Price(data.ctx(), data.excel);
    ASSERT_TRUE(book);
    auto xls = data.readBack(*book, QStringLiteral("прайс5000"));
    spreadsheet::Sheet sheet = book->activeSheet();
    // Product 4999: price 4999, with markup 5498.9; its rule, 4999 mod 7 = 1 per cent, at point
    // 4999 mod 5 + 1 = 5, columns Q and R: 5498.9 * 1.01 = 5553.889.
    const int r = 9 + 4999;
    EXPECT_EQ(xls->cell(r, 1), QVariant(4999.0));
    EXPECT_EQ(xls->cell(r, 2).toString(), QStringLiteral("Продукт 4999"));
    EXPECT_NEAR(sheet.value(r, 8), 5498.9, 1e-9);
    EXPECT_EQ(xls->cell(r, 17), QVariant(1.0));
    EXPECT_NEAR(sheet.value(r, 18), 5553.889, 1e-9);
    EXPECT_FALSE(xls->cell(r, 9).isValid());
    EXPECT_EQ(xls->cell(9, 17).toString(), QStringLiteral("Точка 5"));
    EXPECT_FALSE(xls->cell(9 + 5001, 1).isValid());
    book->close();
}
