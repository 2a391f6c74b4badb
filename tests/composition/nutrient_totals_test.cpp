#include "card_fixture.h"
#include "composition/nutrient_set.h"
#include "composition/nutrient_totals.h"
#include "core/menu_model.h"
#include "platform/error.h"
#include "support/scripted_prompts.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace darvela;
using darvela::testing::addLine;
using darvela::testing::CardLine;
using darvela::testing::member;
using darvela::testing::ScriptedPrompts;

namespace {

const QString D = QStringLiteral("bld0001");
const QString A = QStringLiteral("pfx0001");
const QString B = QStringLiteral("pfx0002");
const QString Top = QStringLiteral("0");

// A dish D with a semi-finished product A, which holds a semi-finished product B. The figures
// it must give are worked out in NestedCardWorkedByHand.
std::vector<CardLine> nestedCard() {
    return {
        {D, Top, "300", 0, 0, {{"Bel", 90}, {"Gir", 100}, {"MD", 100}, {"Kr", 80}, {"En", 50}}},
        {A, D, "150", 0, 10, {{"Bel", 50}, {"Gir", 80}, {"MD", 100}, {"Kr", 100}, {"En", 100}}},
        {B, A, "", 0, 0, {{"Bel", 50}, {"Gir", 50}, {"MD", 0}, {"Kr", 100}, {"En", 100}}},
        {"pro0001",
         D,
         "",
         120,
         100,
         {{"Bel", 4}, {"Gir", 2}, {"MD", 1}, {"Kr", 3}, {"En", 20}, {"UG_SV", 1.5}}},
        {"pro0002", A, "", 150, 120, {{"Bel", 10}, {"Gir", 5}, {"MD", 2}, {"En", 40}}},
        {"pro0003",
         B,
         "",
         70,
         60,
         {{"Bel", 6}, {"Gir", 4}, {"MD", 1}, {"Kr", 2}, {"En", 30}, {"UG_SV", 2}, {"Gir_SV", 0.5}}},
        {"pro0004", B, "", 50, 40, {{"Bel", 2}, {"MD", 3}, {"Kr", 2}, {"En", 10}}},
    };
}

void fill(MenuModel& model, const std::vector<CardLine>& lines) {
    model.Rec_Cards = colBludo();
    for (const CardLine& l : lines)
        addLine(model.Rec_Cards, l);
}

} // namespace

TEST(NutrientSet, OneMemberForEveryCompositionValueButHolAndTheEnergyValue) {
    const auto& members = composition::nutrientMembers();
    QSet<int> columns;
    int energy = 0;
    for (const auto& m : members) {
        if (m.column == composition::EnergyColumn)
            ++energy;
        else
            columns.insert(m.column);
    }
    EXPECT_EQ(energy, 1);
    EXPECT_EQ(columns.size(), hs::Count - 1);
    EXPECT_FALSE(columns.contains(hs::Hol));

    // Summing touches every member and nothing else; Hol is carried, never summed.
    clsProds a, b;
    for (int k = 0; k < composition::NutrientCount; ++k) {
        composition::nutrient(a, k) = k + 1;
        composition::nutrient(b, k) = 1000;
    }
    a.value(hs::Hol) = 7;
    b.value(hs::Hol) = 7;
    composition::addNutrients(b, a);
    for (int k = 0; k < composition::NutrientCount; ++k)
        EXPECT_EQ(composition::nutrient(b, k), 1000 + k + 1) << k;
    EXPECT_EQ(b.value(hs::Hol), 7);

    // Only SV, UG_SV and Gir_SV stay out of the percentage scaling.
    QStringList notPercent;
    for (const auto& m : members)
        if (m.scaling != composition::Scaling::Percent)
            notPercent << QString::fromUtf16(m.name);
    EXPECT_EQ(notPercent, (QStringList{"UG_SV", "Gir_SV", "SV"}));
}

TEST(NutrientTotals, NestedCardWorkedByHand) {
    MenuModel model;
    fill(model, nestedCard());
    ScriptedPrompts prompts;
    composition::Summ_Rec_New(model, prompts);

    ASSERT_EQ(model.Rec_Summ.size(), 3u);
    const clsProds& d = model.Rec_Summ[0];
    const clsProds& a = model.Rec_Summ[1];
    const clsProds& b = model.Rec_Summ[2];
    EXPECT_EQ(d.kodText(), D);
    EXPECT_EQ(a.kodText(), A);
    EXPECT_EQ(b.kodText(), B);

    // B: Bel 6+2 = 8, Gir 4, MD 1+3 = 4, Kr 2+2 = 4, En 30+10 = 40; scaled by its line
    // (50, 50, 0, 100, 100 %): Bel 4, Gir 2, MD 0, Kr 4, En 40. UG_SV 2 and Gir_SV 0.5 kept.
    EXPECT_DOUBLE_EQ(member(b, "Bel"), 4);
    EXPECT_DOUBLE_EQ(member(b, "Gir"), 2);
    EXPECT_DOUBLE_EQ(member(b, "MD"), 0);
    EXPECT_DOUBLE_EQ(member(b, "Kr"), 4);
    EXPECT_DOUBLE_EQ(member(b, "UG_SV"), 2);
    EXPECT_DOUBLE_EQ(b.Netto, 100); // 60 + 40
    EXPECT_DOUBLE_EQ(b.Brutto, 120);
    EXPECT_EQ(b.out, "0"); // an empty yield reads as 0 when folded
    EXPECT_TRUE(b.HS_Full);

    // A: Bel 10 + 4 = 14, Gir 5 + 2 = 7, MD 2 + 0, Kr 0 + 4, En 40 + 40; scaled (50, 80, 100,
    // 100, 100 %): Bel 7, Gir 5.6, MD 2, Kr 4, En 80. Netto: own 10 + 120 + B's yield 0.
    EXPECT_DOUBLE_EQ(member(a, "Bel"), 7);
    EXPECT_DOUBLE_EQ(member(a, "Gir"), 5.6);
    EXPECT_DOUBLE_EQ(member(a, "En"), 80);
    EXPECT_DOUBLE_EQ(a.Netto, 130);
    EXPECT_EQ(a.Num_In_Base, "0");
    EXPECT_TRUE(a.HS_Full);

    // D: Bel 4 + 7 = 11, Gir 2 + 5.6 = 7.6, MD 1 + 2 = 3, Kr 3 + 4 = 7, En 20 + 80 = 100,
    // UG_SV 1.5 + 2, Gir_SV 0.5; scaled (90, 100, 100, 80, 50 %): Bel 9.9, Gir 7.6, MD 3,
    // Kr 5.6, En 50. Netto 100 + A's yield 150; Brutto only its own product, 120.
    EXPECT_NEAR(member(d, "Bel"), 9.9, 1e-12);
    EXPECT_NEAR(member(d, "Gir"), 7.6, 1e-12);
    EXPECT_DOUBLE_EQ(member(d, "MD"), 3);
    EXPECT_NEAR(member(d, "Kr"), 5.6, 1e-12);
    EXPECT_DOUBLE_EQ(member(d, "En"), 50);
    EXPECT_DOUBLE_EQ(member(d, "UG_SV"), 3.5);
    EXPECT_DOUBLE_EQ(member(d, "Gir_SV"), 0.5);
    EXPECT_DOUBLE_EQ(d.Netto, 250);
    EXPECT_DOUBLE_EQ(d.Brutto, 120);
    EXPECT_EQ(d.out, "300");
    EXPECT_EQ(d.Num_In_Base, "0");
    EXPECT_FALSE(d.HS_Full); // the dish is scaled, never folded
    EXPECT_EQ(d.TN_Vid, 1);
}

// Every order of the card's lines gives the same dish: a node is scaled before it is folded
// even when its last child stands before it.
TEST(NutrientTotals, TotalsDoNotDependOnTheOrderOfTheLines) {
    const std::vector<CardLine> lines = nestedCard();
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    int orders = 0;
    do {
        std::vector<CardLine> shuffled;
        for (int i : order)
            shuffled.push_back(lines[size_t(i)]);
        MenuModel model;
        fill(model, shuffled);
        ScriptedPrompts prompts;
        composition::Summ_Rec_New(model, prompts);
        const clsProds& d = model.Rec_Summ.at(0);
        ASSERT_NEAR(member(d, "Bel"), 9.9, 1e-9) << orders;
        ASSERT_NEAR(member(d, "Gir"), 7.6, 1e-9) << orders;
        ASSERT_NEAR(member(d, "MD"), 3, 1e-9) << orders;
        ASSERT_NEAR(member(d, "Kr"), 5.6, 1e-9) << orders;
        ASSERT_NEAR(member(d, "En"), 50, 1e-9) << orders;
        ASSERT_DOUBLE_EQ(d.Netto, 250) << orders;
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 5040);
}

TEST(NutrientTotals, CompositeYieldOfASemiFinishedProductCountsAsItsSum) {
    std::vector<CardLine> lines = nestedCard();
    lines[1].out = "150/50"; // A, and none of its product lines has a yield of its own
    MenuModel model;
    fill(model, lines);
    ScriptedPrompts prompts;
    composition::Summ_Rec_New(model, prompts);
    EXPECT_DOUBLE_EQ(model.Rec_Summ[0].Netto, 300); // 100 + 150 + 50
    EXPECT_NEAR(member(model.Rec_Summ[0], "Bel"), 9.9, 1e-12);
    EXPECT_EQ(model.Rec_Summ[1].out, "150/50");
}

TEST(NutrientTotals, ProductYieldsRewriteTheNodeYieldAsANumber) {
    const struct {
        const char* dishYield;
        const char* productYields[2];
        const char* result;
    } cases[] = {
        {"150/50", {"", ""}, "150/50"}, // no product yield: left as written
        {"150/50", {"0", ""}, "200"},
        {"150/50", {"30", "2,5"}, "232,5"},
        {"abc", {"40/10", ""}, "50"},
    };
    for (const auto& c : cases) {
        MenuModel model;
        fill(model, {{D, Top, c.dishYield, 0, 0, {}},
                     {"pro0001", D, c.productYields[0], 0, 0, {}},
                     {"pro0002", D, c.productYields[1], 0, 0, {}}});
        ScriptedPrompts prompts;
        composition::Summ_Rec_New(model, prompts);
        EXPECT_EQ(model.Rec_Summ[0].out, QString::fromUtf8(c.result)) << c.dishYield;
    }
}

// Scaling: a line value of 100 keeps, 50 halves, 0 or missing clears; SV has its own rule.
TEST(NutrientTotals, ScalingByTheNodesOwnLine) {
    const struct {
        const char* name; // the dish's NameND
        double lineSv;
        double summedSv;
        double sv;
    } cases[] = {
        {"Суп", 100, 7, 160},    // 150/50 × 80 / 100
        {"Суп", 100, 0, 0},      // a summed 0 stays 0
        {"Суп", 99.5, 7, 6.965}, // 7 / 100 × 99.5
        {"", 100, 7, 7},         // no name: scaled as any member
    };
    for (const auto& c : cases) {
        MenuModel model;
        fill(model, {{D, Top, "150/50", 80, 0, {{"SV", c.lineSv}, {"Bel", 100}, {"Gir", 50}}},
                     {"pro0001",
                      D,
                      "",
                      0,
                      0,
                      {{"SV", c.summedSv}, {"Bel", 3}, {"Gir", 3}, {"Kl", 3}, {"UG_SV", 3}}}});
        model.Rec_Cards.Item(1).NameND = QString::fromUtf8(c.name);
        ScriptedPrompts prompts;
        composition::Summ_Rec_New(model, prompts);
        const clsProds& d = model.Rec_Summ[0];
        EXPECT_NEAR(d.SV(), c.sv, 1e-12) << c.name << c.lineSv;
        EXPECT_DOUBLE_EQ(member(d, "Bel"), 3);
        EXPECT_DOUBLE_EQ(member(d, "Gir"), 1.5);
        EXPECT_DOUBLE_EQ(member(d, "Kl"), 0);    // missing on the line: cleared
        EXPECT_DOUBLE_EQ(member(d, "UG_SV"), 3); // kept
    }
}

TEST(NutrientTotals, ClosingCorrectionOfTheDishSv) {
    const struct {
        short kind;
        double am;
        double sv;
    } cases[] = {{5, 20, 40}, {5, 0, 50}, {4, 20, 50}}; // (100 - 20) / 100 × 50 = 40
    for (const auto& c : cases) {
        MenuModel model;
        fill(model, {{D, Top, "200", 0, 0, {{"SV", 100}, {"AM", c.am}}},
                     {"pro0001", D, "", 0, 0, {{"SV", 50}}}});
        model.Rec_Cards.Item(1).TN_Vid = c.kind;
        ScriptedPrompts prompts;
        composition::Summ_Rec_New(model, prompts);
        EXPECT_DOUBLE_EQ(model.Rec_Summ[0].SV(), c.sv) << c.kind << " " << c.am;
    }
}

// A product whose node is missing and a node whose parent is missing are shown; the rest of
// the card is totalled without them.
TEST(NutrientTotals, MissingNodesAreShownAndLeftOut) {
    MenuModel model;
    fill(model, {{D, Top, "200", 0, 0, {{"Bel", 100}}},
                 {A, "pfx0007", "50", 0, 0, {{"Bel", 100}}},
                 {"pro0001", D, "", 0, 0, {{"Bel", 4}}},
                 {"pro0002", "pfx0009", "", 0, 0, {{"Bel", 40}}, QStringLiteral("Морковь")},
                 {"pro0003", A, "", 0, 0, {{"Bel", 400}}},
                 {B, D, "50", 0, 0, {{"Bel", 100}}},
                 {"pro0004", B, "", 0, 0, {{"Bel", 20}}}});
    ScriptedPrompts prompts;
    prompts.expectMessage(QStringLiteral("Не обнаружен полуфабрикат (pfx0009)"))
        .expectMessage(QStringLiteral("Не нашли 'родительский' п/ф - pfx0007"));
    composition::Summ_Rec_New(model, prompts);
    prompts.verifyDone();
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[0], "Не обнаружен полуфабрикат (pfx0009) к которому подчинен продукт: "
                                "Морковь\r\r\rКод: 0");
    EXPECT_EQ(prompts.shown[1], "Не нашли 'родительский' п/ф - pfx0007\rБлюдо_ХС\rSumm_Rec_New\r"
                                "Код: 0");
    EXPECT_EQ(prompts.titles[0], "Тарвенд");
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[0], "Bel"), 24); // 4 + B's 20, A left out
    EXPECT_DOUBLE_EQ(model.Rec_Summ[0].Netto, 50);          // B's yield only
    EXPECT_TRUE(model.Rec_Summ[1].HS_Full);
}

// A subtree that does not reach the dish is left out without a word, a ring included.
TEST(NutrientTotals, NodesOutsideTheDishContributeNothing) {
    MenuModel model;
    fill(model, {{D, Top, "200", 0, 0, {{"Bel", 90}}},
                 {A, B, "50", 0, 0, {{"Bel", 100}}},
                 {B, A, "50", 0, 0, {{"Bel", 100}}},
                 {"pfx0003", "", "50", 0, 0, {{"Bel", 100}}},
                 {"pro0001", D, "", 0, 0, {{"Bel", 4}}},
                 {"pro0002", A, "", 0, 0, {{"Bel", 40}}},
                 {"pro0003", "pfx0003", "", 0, 0, {{"Bel", 40}}}});
    ScriptedPrompts prompts;
    composition::Summ_Rec_New(model, prompts);
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[0], "Bel"), 3.6); // 4 × 90 / 100
    EXPECT_DOUBLE_EQ(model.Rec_Summ[0].Netto, 0);
}

// Cards that can never finish are shown and give false, never an endless walk; what was
// summed so far stays, for the caller not to show.
TEST(NutrientTotals, CardsThatCannotFinishAreShown) {
    const struct {
        const char* what;
        std::vector<CardLine> lines;
        const char* message;
    } cases[] = {
        {"the dish waits for its own grandchild",
         {{D, B, "200", 0, 0, {}}, {A, D, "", 0, 0, {}}, {B, A, "", 0, 0, {}}},
         "Блюдо и его полуфабрикаты подчинены друг другу по кругу (bld0001, pfx0001, pfx0002): "
         "состав не подсчитан"},
        {"the dish is its own parent",
         {{D, D, "200", 0, 0, {}}},
         "Блюдо и его полуфабрикаты подчинены друг другу по кругу (bld0001): состав не "
         "подсчитан"},
        {"a code used twice that has a semi-finished product below it",
         {{D, Top, "200", 0, 0, {}},
          {A, D, "", 0, 0, {}},
          {A, D, "", 0, 0, {}},
          {B, A, "", 0, 0, {}}},
         "Код pfx0001 повторяется в рецептуре (pfx0001): состав не подсчитан"},
    };
    for (const auto& c : cases) {
        MenuModel model;
        fill(model, c.lines);
        ScriptedPrompts prompts;
        prompts.expectMessage(QString::fromUtf8(c.message));
        EXPECT_FALSE(composition::Summ_Rec_New(model, prompts)) << c.what;
        prompts.verifyDone();
        ASSERT_EQ(prompts.shown.size(), 1) << c.what;
        EXPECT_EQ(prompts.shown[0],
                  QString::fromUtf8(c.message) + QStringLiteral("\rБлюдо_ХС\rSumm_Rec_New\rКод: 0"))
            << c.what;
    }
}

// Without a dish line the lines of the dish have no node, and the walk cannot start: an error
// of type for the caller, after those lines were shown.
TEST(NutrientTotals, ACardWithoutADishLineIsAnError) {
    const struct {
        const char* what;
        std::vector<CardLine> lines;
        int shown;
    } cases[] = {
        {"a product of the dish",
         {{A, D, "", 0, 0, {}}, {"pro0001", D, "", 0, 0, {}}, {"pro0002", A, "", 0, 0, {}}},
         1},
        {"an empty card", {}, 0},
    };
    for (const auto& c : cases) {
        MenuModel model;
        fill(model, c.lines);
        ScriptedPrompts prompts;
        if (c.shown)
            prompts.expectMessage(QStringLiteral("Не обнаружен полуфабрикат (bld0001) к которому "
                                                 "подчинен продукт: pro0001"));
        try {
            composition::Summ_Rec_New(model, prompts);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::TypeMismatch) << c.what;
            EXPECT_TRUE(e.description().contains(QStringLiteral("нет строки блюда"))) << c.what;
        }
        prompts.verifyDone();
        EXPECT_EQ(prompts.shown.size(), c.shown) << c.what;
    }
}

TEST(NutrientTotals, ArithmeticOverflowIsAnError) {
    MenuModel model;
    fill(model, {{D, Top, "200", 0, 0, {{"Bel", 100}}},
                 {"pro0001", D, "", 0, 0, {{"Bel", 1e308}}},
                 {"pro0002", D, "", 0, 0, {{"Bel", 1e308}}}});
    ScriptedPrompts prompts;
    EXPECT_THROW(composition::Summ_Rec_New(model, prompts), Error);
}

// Each call starts afresh; a later dish line supplies element 1.
TEST(NutrientTotals, EachCallRebuildsTheTotals) {
    MenuModel model;
    fill(model, nestedCard());
    ScriptedPrompts prompts;
    composition::Summ_Rec_New(model, prompts);
    fill(model, {{"bld0005", Top, "100", 0, 0, {{"Bel", 100}}},
                 {"bld0006", Top, "120", 0, 0, {{"Bel", 50}}},
                 {"pro0001", "bld0006", "", 0, 0, {{"Bel", 8}}}});
    composition::Summ_Rec_New(model, prompts);
    ASSERT_EQ(model.Rec_Summ.size(), 1u);
    EXPECT_EQ(model.Rec_Summ[0].kodText(), "bld0006");
    EXPECT_EQ(model.Rec_Summ[0].out, "120");
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[0], "Bel"), 4); // 8 × 50 / 100
}

// A code used twice with no semi-finished product below it: its product lines go to the element
// of lower index, and each element is scaled by the code's first card line. Worked by hand:
//   the first A holds the product's Bel 40, scaled by A's first line (100 %): 40;
//   the second A holds nothing: 0; both fold into the dish, with their yields 50 and 30;
//   the dish's line scales 40 by 90 %: 36, and its net weight is 50 + 30 = 80.
TEST(NutrientTotals, ACodeUsedTwiceWithoutChildrenGoesToItsFirstElement) {
    MenuModel model;
    fill(model, {{D, Top, "200", 0, 0, {{"Bel", 90}}},
                 {A, D, "50", 0, 0, {{"Bel", 100}}},
                 {A, D, "30", 0, 0, {{"Bel", 50}}},
                 {"pro0001", A, "", 0, 0, {{"Bel", 40}}}});
    ScriptedPrompts prompts;
    ASSERT_TRUE(composition::Summ_Rec_New(model, prompts));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('\n').toStdString();
    ASSERT_EQ(model.Rec_Summ.size(), 3u);
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[1], "Bel"), 40);
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[2], "Bel"), 0);
    EXPECT_DOUBLE_EQ(member(model.Rec_Summ[0], "Bel"), 36);
    EXPECT_DOUBLE_EQ(model.Rec_Summ[0].Netto, 80);
}
