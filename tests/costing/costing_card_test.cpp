/*
 * Builds small menu models by hand and checks the rows that Show_Calc makes of them: one for each
 * product line, then the totals for 100 dishes and for one, the price with VAT if it is switched
 * on, and the yield. The settings are read anew on each call, so a test changes one and calls
 * again with the same model.
 */
#include "core/menu_model.h"
#include "costing/preliminary_costing.h"
#include "kitchen.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

// Makes one menu with one dish; each pair gives the gross and the cost of a product line. The
// markup is a percentage and belongs to the dish, whereas the yield is written on every line.
MenuModel oneDish(std::initializer_list<std::pair<double, double>> grossAndCost,
                  const QString& out = QStringLiteral("150/50"), double markup = 0) {
    MenuModel model;
    model.recreateMenus({QString()});
    // SV() gives access to the stored value itself, so the assignment reaches the dish in the
    // model.
    model.menu(1).Add().SV() = markup;
    for (const auto& [gross, cost] : grossAndCost) {
        clsProds& line = model.dishProds(1).Add();
        line.FullName = QStringLiteral("Сырьё");
        line.Brutto = gross;
        line.En = cost;
        line.out = out;
    }
    return model;
}

// Keeps only the rows marked as totals, so that the captions and their order can be compared
// whatever the number of products.
QStringList captions(const std::vector<CardRow>& rows) {
    QStringList l;
    for (const CardRow& r : rows)
        if (r.total)
            l << r.name;
    return l;
}

} // namespace

TEST(CostingCard, CoefficientAndTotals) {
    Kitchen k;
    Context& ctx = k.start();
    k.setting("dKoefPrice", "1000");
    const MenuModel model = oneDish({{250, 12.5}, {100, 2.5}});
    const std::vector<CardRow> rows = Show_Calc(ctx, model);
    // Two product rows and three totals. The test ends here if any is missing, as the rows are
    // then read by index.
    ASSERT_EQ(rows.size(), 5u);
    // 250 × 100 / 1000 = 25; 1000 × 12.5 / 250 = 50; 12.5 × 100 = 1250.
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_DOUBLE_EQ(*rows[0].norm, 25);
    EXPECT_DOUBLE_EQ(*rows[0].price, 50);
    EXPECT_DOUBLE_EQ(*rows[0].sum, 1250);
    // S = 15: 1500 for 100 dishes, 15 for one, the yield as requested.
    EXPECT_EQ(captions(rows), QStringList({"Общая стоимость сырьевого набора на 100 блюд",
                                           "Продажная цена одного блюда", "Выход в готовом виде"}));
    EXPECT_DOUBLE_EQ(*rows[2].sum, 1500);
    EXPECT_DOUBLE_EQ(*rows[3].sum, 15);
    EXPECT_EQ(rows[4].sumText, "150/50");

    // A whole coefficient, a half to the even neighbour: 2.5 counts 2, 3.5 counts 4.
    k.setting("dKoefPrice", "2,5");
    // The comma is accepted as well as the point. 250 × 100 / 2 = 12500, and with 4 it is 6250; an
    // empty setting counts as 1.
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].norm, 12500);
    k.setting("dKoefPrice", "3.5");
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].norm, 6250);
    k.setting("dKoefPrice", "");
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].norm, 25000);
    // A coefficient of 0 is beyond sense: told once, and 1 is used.
    k.setting("dKoefPrice", "0");
    k.prompts.expectMessage("dKoefPrice (0) вне допустимых пределов: от 1 до 1000000 г.\r"
                            "Используется значение по умолчанию: 1 г.");
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].norm, 25000);
    // The repeat shows that the message is not given a second time while the default still
    // applies.
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].norm, 25000);
    k.prompts.verifyDone();
    // A gross of 0 leaves the price empty.
    EXPECT_FALSE(Show_Calc(ctx, oneDish({{0, 0}}))[0].price);
}

TEST(CostingCard, MarkupAndVat) {
    Kitchen k;
    Context& ctx = k.start();
    // Lines 10 and 20, the dish's own markup 10: 33 for one; VAT 18: 33 × 1.18 = 38.94.
    const MenuModel model = oneDish({{100, 10}, {100, 20}}, "200", 10);
    k.setting("bNDS", "1");
    k.setting("dNDS", "18");
    k.setting("sale1bl", "Цена продажи");
    std::vector<CardRow> rows = Show_Calc(ctx, model);
    EXPECT_EQ(captions(rows), QStringList({"Общая стоимость сырьевого набора на 100 блюд",
                                           "Цена продажи", "Цена с НДС", "Выход в готовом виде"}));
    // The total for 100 dishes is the bare cost, 30 × 100. The markup enters only with the price
    // of one dish, 30 × 1.10.
    EXPECT_DOUBLE_EQ(*rows[2].sum, 3000);
    EXPECT_NEAR(*rows[3].sum, 33, 1e-12);
    EXPECT_NEAR(*rows[4].sum, 38.94, 1e-12);
    // A rate of 0, and one that is no number, which is told: no VAT row.
    k.prompts.expectMessage("dNDS (нет) не является числом");
    for (const char* off : {"0", "нет"}) {
        k.setting("dNDS", QString::fromUtf8(off));
        // Two products and three totals, the VAT row being the sixth. A rate of 0 drops it
        // silently.
        EXPECT_EQ(Show_Calc(ctx, model).size(), 5u) << off;
    }
    k.prompts.verifyDone();
}

TEST(CostingCard, RecalculatedPriceTakesTheCoefficientTwice) {
    Kitchen k;
    k.costingSql("INSERT INTO dt105 VALUES (3, 1000), (4, 0.5);");
    Context& ctx = k.start();
    const MenuModel model = oneDish({{200, 5}});
    k.setting("bReCalcPrice", "1");
    // Picks the row of dt105 by its code; the 1000 found there is the divisor.
    k.setting("lCodeReCalc", "3");
    // k = 1: 5 / 200 / 1000.
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].price, 0.000025);
    // k = 10: 10 × (10 × 5 / 200) / 1000.
    k.setting("dKoefPrice", "10");
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].price, 0.0025);
    // No unit of that code: k × En / Brutto.
    k.setting("lCodeReCalc", "9");
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].price, 0.25);
    k.setting("lCodeReCalc", "3");
    k.setting("bReCalcPrice", "0");
    // With the option off the valid code has no effect: 10 × 5 / 200 = 0.25, the same as for an
    // unknown code.
    EXPECT_DOUBLE_EQ(*Show_Calc(ctx, model)[0].price, 0.25);
}

TEST(CostingCard, NoLinesLeaveTheYieldEmpty) {
    Kitchen k;
    Context& ctx = k.start();
    const std::vector<CardRow> rows = Show_Calc(ctx, oneDish({}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(*rows[0].sum, 0);
    // The yield is taken from the product lines, so without any there is nothing to show, while
    // the sums are plain zeros.
    EXPECT_EQ(rows[2].sumText, "");
}
