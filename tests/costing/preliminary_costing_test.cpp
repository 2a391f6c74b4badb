#include "core/menu_model.h"
#include "costing/preliminary_costing.h"
#include "kitchen.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

const QDateTime March15(QDate(2024, 3, 15), QTime(10, 0));

// Ten composition values: SV, Bel, BelG, BelR, Gir, GirG, GirR, MD, Kr, Kl.
QString composition(const QString& bel, const QString& gir, const QString& md, const QString& kr) {
    return QStringList{"0", bel, "0", "0", gir, "0", "0", md, kr, "0"}.join("<Str>");
}

// Кисель 200: starch 20 g (0.5 g proteins, 0.3 g fats, 16 g starch) and sugar 15 g (15 g
// mono- and disaccharides), as the card reader and the costing both read them. Cooking keeps
// 90 % of the proteins and 80 % of the starch: the dish line's values are percentages.
void jelly(Kitchen& k) {
    k.costingSql("INSERT INTO dt105 VALUES (1, 0.001);"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (3, 1, 1, 80), "
                 "(4, 1, 1, 60);");
    k.recipeTable("t", "Третьи блюда");
    k.recipeRow("t", {{{1, "Кисель"},
                       {2, "200"},
                       {3, "5"},
                       {4, "1"},
                       {5, "0"},
                       {13, "0"},
                       {15, "bld0001"},
                       {21, "Кисель"},
                       {22, "0"},
                       {23, composition("90", "100", "100", "80")}},
                      {}});
    const struct {
        int code;
        const char* name;
        const char* mass;
        QString values;
    } products[] = {{3, "Крахмал", "20", composition("0.5", "0.3", "0", "16")},
                    {4, "Сахар", "15", composition("0", "0", "15", "0")}};
    for (const auto& p : products)
        k.recipeRow("t", {{{1, "Кисель"},
                           {2, p.mass},
                           {4, "1"},
                           {5, "0"},
                           {13, "bld0001"},
                           {14, QString::number(p.code)},
                           {15, QStringLiteral("pro%1").arg(p.code, 4, 10, QLatin1Char('0'))},
                           {17, p.mass},
                           {18, p.mass},
                           {20, p.name},
                           {21, p.name},
                           {22, "0"},
                           {23, p.values}},
                          {}});
}

} // namespace

// The costed dish carries its nutrient text, totalled from the card at the requested yield.
TEST(PreliminaryCosting, CostsWithTheNutrientText) {
    Kitchen k;
    jelly(k);
    k.setting("bShowHSMenu", "1");
    Context& ctx = k.start();
    PreliminaryCosting costing(ctx);
    ASSERT_EQ(costing.bases().size(), 1u);
    const std::vector<PointOfSale> points = costing.points();
    ASSERT_EQ(points.size(), 1u);

    // Yield 400 for a recipe of 200: every product line counts twice. Proteins 2 × 0.5 × 0.9
    // = 0.9, fats 2 × 0.3 = 0.6, mono- and disaccharides 30, starch 2 × 16 × 0.8 = 25.6,
    // carbohydrates 55.6; energy 3.8 × 30 + 4 × 0.9 + 4.1 × 25.6 + 9 × 0.6
    // = 114 + 3.6 + 104.96 + 5.4 = 227.96.
    ASSERT_TRUE(costing.cost("Третьи блюда", "Кисель     [200]", "400", points[0].ID, March15));
    k.prompts.verifyDone();
    const MenuModel& model = costing.model();
    ASSERT_EQ(model.menu(1).Count(), 1);
    EXPECT_EQ(model.menu(1).Item(1).Kod.toString(),
              "белки - 0,9 г, жиры - 0,6 г, углеводы - 55,6 г, калорийность - 228 ккал.");

    // The card beside it, at 0.001 kg a gram: starch 40 g at 0.08 = 3.2, sugar 30 g at 0.06
    // = 1.8 a portion.
    const std::vector<CardRow> card = costing.card();
    ASSERT_EQ(card.size(), 5u);
    EXPECT_DOUBLE_EQ(*card[0].sum, 320);
    EXPECT_DOUBLE_EQ(*card[1].sum, 180);
    EXPECT_DOUBLE_EQ(*card[2].sum, 500);
    EXPECT_EQ(card[4].sumText, "400");

    // The next costing starts afresh, at the recipe's own yield: proteins 0.45, fats 0.3,
    // carbohydrates 15 + 12.8 = 27.8; energy 57 + 1.8 + 52.48 + 2.7 = 113.98.
    ASSERT_TRUE(costing.cost("Третьи блюда", "Кисель     [200]", "", points[0].ID, March15));
    k.prompts.verifyDone();
    ASSERT_EQ(costing.model().menu(1).Count(), 1);
    EXPECT_EQ(costing.model().menu(1).Item(1).Kod.toString(),
              "белки - 0,5 г, жиры - 0,3 г, углеводы - 27,8 г, калорийность - 114 ккал.");
}
