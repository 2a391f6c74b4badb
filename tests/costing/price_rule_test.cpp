/*
 * Checks how a product's price is built from supplier price, markups and unit coefficient, and how
 * a dish's sale price is built from its product lines. The price cases form a table, and each runs
 * in a kitchen of its own, so no row or setting carries over. The remaining tests cover the lookup
 * of unit coefficients and the VAT settings, where several calls share one context and the order
 * of the setting changes matters.
 */
#include "core/menu_model.h"
#include "costing/price_rule.h"
#include "kitchen.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

// One call of Get_Price_Prod with the data it needs. In dt102 a row with ID_Sel is a supplier's
// price, and a row with ID_Real is a markup rule for a point.
struct PriceCase {
    const char* name;
    const char* sql; // price rows, rules, units and points of the costing base
    // Text, because the setting is stored as text; this lets a case try a comma or a word.
    const char* globalNac;
    // 0 names no supplier, and then a price is found only if the product has a single price row.
    int supplier;
    int product;
    // 0 means no point was chosen.
    int point;
    // Whether the price is multiplied by the coefficient of its unit.
    bool coefficient;
    double expected;
    // Null when the case expects no message.
    const char* told = nullptr; // the report of a setting beyond sense
};

} // namespace

TEST(PriceRule, FollowsTheOrderOfItsSteps) {
    // The two point markups ending in a half show rounding to the even whole number: 12.5 counts
    // as 12, and 13,5 as 14. The global markup is not rounded, so 2,5 on 200 gives 205. Where EdI
    // is not given it defaults to unit 1, which has no row in these cases, so switching the
    // coefficient on leaves 100 at 100.
    const PriceCase cases[] = {
        // 50 → 55 (delivery 10) → 66 (rule 20) → 0.066 (coefficient) → 0.066 (global 0) →
        // 0.0693 (point 5).
        {"worked example",
         "INSERT INTO dt105 VALUES (2, 0.001);"
         "INSERT INTO dt103(ID, l1, l2) VALUES (7, 'Кафе', '5');"
         "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price, Nac) VALUES (4, 1, 2, 50, 10);"
         "INSERT INTO dt102(KodProd, ID_Real, EdI, Nac) VALUES (4, 7, NULL, 20);",
         "0", 0, 4, 7, true, 0.0693},
        {"plain price, coefficient on",
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);", "", 0, 4, 0, true, 100},
        {"plain price, coefficient off",
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);", "", 0, 4, 0, false, 100},
        // Without a supplier two price rows give no price at all.
        {"two suppliers, none named",
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);"
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 2, 80);",
         "", 0, 4, 0, false, 0},
        {"two suppliers, the second named",
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);"
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 2, 80);",
         "", 2, 4, 0, false, 80},
        {"code 0 is product 1", "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (1, 1, 7);", "",
         0, 0, 0, false, 7},
        {"no price row", "", "", 0, 4, 0, false, 0},
        // 100 × 112 / 100: 12.5 counts as 12.
        {"point markup 12.5",
         "INSERT INTO dt103(ID, l1, l2) VALUES (3, 'A', '12.5');"
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);",
         "", 0, 4, 3, false, 112},
        {"point markup 13,5",
         "INSERT INTO dt103(ID, l1, l2) VALUES (3, 'A', '13,5');"
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);",
         "", 0, 4, 3, false, 114},
        {"empty price",
         "INSERT INTO dt103(ID, l1, l2) VALUES (3, 'A', '10');"
         "INSERT INTO dt102(KodProd, ID_Sel, Price, Nac) VALUES (4, 1, NULL, 50);",
         "20", 0, 4, 3, false, 0},
        // Only the first rule counts: 100 × 1.1.
        {"two rules for one point",
         "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 100);"
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (4, 3, 10);"
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (4, 3, 50);",
         "", 0, 4, 3, false, 110},
        // 200 × 102.5 / 100.
        {"global markup 2,5", "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 200);",
         "2,5", 0, 4, 0, false, 205},
        // A markup that is no number is told, and the default 0 is used.
        {"global markup no number", "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 200);",
         "abc", 0, 4, 0, false, 200, "GlobalNac (abc) не является числом"},
        // An empty unit or coefficient is 1: 40 × 1.
        {"empty coefficient",
         "INSERT INTO dt105 VALUES (5, NULL);"
         "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (4, 1, 5, 40);",
         "", 0, 4, 0, true, 40},
        // A point that is gone (-1) has neither rules nor a markup.
        {"point -1", "INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (4, 1, 60);", "", 0, 4, -1,
         true, 60},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case; rows left from an earlier one would change the number of
        // price rows found.
        Kitchen k;
        k.costingSql(QString::fromUtf8(c.sql));
        k.setting("GlobalNac", QString::fromUtf8(c.globalNac));
        Context& ctx = k.start();
        // Scripted after start(), which checks that no scripted prompt is left over.
        if (c.told)
            k.prompts.expectMessage(QString::fromUtf8(c.told));
        // Compared with a tolerance, since a chain of multiplications and divisions in doubles
        // need not end exactly on 0.0693.
        EXPECT_NEAR(Get_Price_Prod(ctx, c.supplier, c.product, true, c.point, c.coefficient),
                    c.expected, 1e-12);
        k.prompts.verifyDone();
    }
}

TEST(PriceRule, UnitCoefficientNeedsExactlyOneRow) {
    Kitchen k;
    // The ID here is no primary key, so two rows can share it; dt105 would refuse the second.
    k.costingSql("CREATE TABLE twice(ID INTEGER, Koef DOUBLE);");
    k.costingSql("INSERT INTO dt105 VALUES (1, 0.001), (2, 0.5)");
    Context& ctx = k.start();
    EXPECT_EQ(Get_Koef_EdI(ctx, 2), 0.5);
    // A unit without a row counts as 1, leaving the price unchanged.
    EXPECT_EQ(Get_Koef_EdI(ctx, 9), 1);
    // Points the lookup at the other table from here on.
    ctx.paths.tbEDI = QStringLiteral("twice");
    ctx.connections.db(1).exec("INSERT INTO twice VALUES (3, 0.2), (3, 0.2)");
    // Both rows hold 0.2, so the 1 comes from there being two rows, not from values that disagree.
    EXPECT_EQ(Get_Koef_EdI(ctx, 3), 1);
}

TEST(PriceRule, SalePriceOfADish) {
    Kitchen k;
    Context& ctx = k.start();
    MenuModel model;
    model.dishProds(1).Add().En = 10;
    model.dishProds(1).Add().En = 20;
    // Asking for the list is enough to create it. List 3 is never asked for, so the checks below
    // cover both an empty list and a missing one.
    model.dishProds(2); // an empty list

    EXPECT_EQ(Get_Bludo_Price(model, ctx.settings, 3, 10), 0);
    EXPECT_EQ(Get_Bludo_Price(model, ctx.settings, 2, 10), 0);
    // (10 + 20) × 110 / 100
    EXPECT_NEAR(Get_Bludo_Price(model, ctx.settings, 1, 10), 33, 1e-12);
    // Changed after the start: the next call already sees the new settings.
    k.setting("bNDS", "1");
    k.setting("dNDS", "18");
    // 33 × 118 / 100
    EXPECT_NEAR(Get_Bludo_Price(model, ctx.settings, 1, 10), 38.94, 1e-12);
    // No rate, a rate of 0, and one that is no number, which is told once: no VAT.
    k.prompts.expectMessage("dNDS (абв) не является числом.\rНДС не начисляется.");
    // The same bad text comes twice in a row but only one message is scripted, so a second report
    // would fail the test.
    for (const char* off : {"", "0", "абв", "абв"}) {
        k.setting("dNDS", QString::fromUtf8(off));
        EXPECT_NEAR(Get_Bludo_Price(model, ctx.settings, 1, 10), 33, 1e-12) << off;
    }
    k.prompts.verifyDone();
    // A rate beyond sense is told, and the default 18 % used.
    k.setting("dNDS", "150");
    k.prompts.expectMessage("dNDS (150) вне допустимых пределов: от 0 до 100 %.\rИспользуется "
                            "значение по умолчанию: 18 %.");
    // Equal to the price at a set rate of 18: 33 × 118 / 100.
    EXPECT_NEAR(Get_Bludo_Price(model, ctx.settings, 1, 10), 38.94, 1e-12);
    k.prompts.verifyDone();
}
