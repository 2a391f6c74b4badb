#include "core/context.h"
#include "core/instance_lock.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "core/startup.h"
#include "costing/add_dish.h"
#include "costing/kitchen.h"
#include "data/sources/create.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::Kitchen;
using darvela::testing::ScriptedPrompts;

namespace {

const QDateTime September15(QDate(2025, 9, 15), QTime(12, 0));

} // namespace

// The sample kitchen made by the data tool, started as the program starts, and one dish added
// with the full composition shown. Worked from data/sample:
//
// Тефтели в томатном соусе, 100/50 (150), stewed (тушение: proteins 93, fats 85, sugars 90,
// starch 93 %). The data tool stores each product's values for its net mass, per 100 g × net
// / 100, to three decimals; added at the recipe's own yield they are not scaled again.
//
// Фарш мясной (no cooking, 100 % of everything), inside Котлетная масса:
//   beef 50 g:   Bel 18,9 × 0,5 = 9,45     Gir 12,4 × 0,5 = 6,2
//   pork 22 g:   Bel 16,4 × 0,22 = 3,608   Gir 27,8 × 0,22 = 6,116
//   sum and scaled: Bel 13,058, Gir 12,316, MD 0, Kr 0.
// Котлетная масса (fried: 92, 82, 90, 92 %), inside the dish:
//   bread 13 g:  Bel 1,027   Gir 0,13    MD 0,312   Kr 6,032
//   onion 8 g:   Bel 0,112   Gir 0       MD 0,648   Kr 0,008
//   egg 3,5 g:   Bel 0,445   Gir 0,403   MD 0,025   Kr 0       (0,4445, 0,4025, 0,0245 stored
//                                                                 to three decimals)
//   salt 1 g:    nothing
//   own 1,584, 0,533, 0,985, 6,04; with the mince 14,642, 12,849, 0,985, 6,04;
//   scaled: Bel 13,47064, Gir 10,53618, MD 0,8865, Kr 5,5568.
// Соус томатный (stewed), straight in the dish:
//   tomato paste 8 g: Bel 0,384  Gir 0      MD 1,192  Kr 0,32
//   flour 3 g:        Bel 0,309  Gir 0,033  MD 0,006  Kr 2,061
//   butter 3 g:       Bel 0,024  Gir 2,175  MD 0,039  Kr 0
//   sugar 1 g:        Bel 0      Gir 0      MD 0,998  Kr 0
//   carrot 5 g:       Bel 0,065  Gir 0,005  MD 0,335  Kr 0,01
//   onion 5 g:        Bel 0,07   Gir 0      MD 0,405  Kr 0,005
//   sum 0,852, 2,213, 2,975, 2,396; scaled: Bel 0,79236, Gir 1,88105, MD 2,6775, Kr 2,22828.
// The dish's own products: flour 5 g (Bel 0,515, Gir 0,055, MD 0,01, Kr 3,435) and oil 3 g
// (Gir 99,9 × 0,03 = 2,997): 0,515, 3,052, 0,01, 3,435. With both semi-finished products:
//   Bel 0,515 + 13,47064 + 0,79236 = 14,778      Gir 3,052 + 10,53618 + 1,88105 = 15,46923
//   MD 0,01 + 0,8865 + 2,6775 = 3,574            Kr 3,435 + 5,5568 + 2,22828 = 11,22008
// stewed: Bel 13,74354, Gir 13,1488455, MD 3,2166, Kr 10,4346744.
// Carbohydrates 3,2166 + 10,4346744 = 13,6512744.
// Energy 3,8 × 3,2166 + 4 × 13,74354 + 4,1 × 10,4346744 + 9 × 13,1488455
//   = 12,22308 + 54,97416 + 42,78216504 + 118,3396095 = 228,31901454.
// The two products straight in the dish carry the yield "0", so the dish's 100/50 is
// rewritten as 150; the totals are for 150 of 150, and the text is 13,7;13,1;13,7;228.
TEST(DishNutrients, TheSampleMeatballsWorkedOutByHand) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("TRZ_Bases"));
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(
            data::runCreate({QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), target}, o, e), 0)
            << err.toStdString();
    }
    QTemporaryDir config;
    SettingsStore store(config.filePath(QStringLiteral("settings.json")));
    ScriptedPrompts prompts;
    Context ctx(store, prompts, tmp.path());
    InstanceLock lock(config.filePath(QStringLiteral("lock")));
    startUp(ctx, lock, {QStringLiteral("/DIR:") + target});
    ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("bShowFullHS"), QStringLiteral("1"));
    ctx.model.recreateMenus({QStringLiteral("Основное меню")});

    QString yield;
    costing::Add_Bludo_To_Menu(ctx, ctx.model, QStringLiteral("Тефтели в томатном соусе"),
                               QStringLiteral("vtorye"), yield, 1, 1, false, September15);
    prompts.verifyDone();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(yield, QStringLiteral("100/50"));

    // Dish, Котлетная масса, Фарш мясной, Соус томатный, in card order.
    ASSERT_EQ(ctx.model.Rec_Summ.size(), 4u);
    EXPECT_NEAR(ctx.model.Rec_Summ[1].value(hs::Bel), 13.47064, 1e-9);
    EXPECT_NEAR(ctx.model.Rec_Summ[3].value(hs::Kr), 2.22828, 1e-9);
    const clsProds& dish = ctx.model.Rec_Summ[0];
    EXPECT_EQ(dish.out, QStringLiteral("150"));
    EXPECT_NEAR(dish.value(hs::Bel), 13.74354, 1e-9);
    EXPECT_NEAR(dish.value(hs::Gir), 13.1488455, 1e-9);
    EXPECT_NEAR(dish.value(hs::MD), 3.2166, 1e-9);
    EXPECT_NEAR(dish.value(hs::Kr), 10.4346744, 1e-9);
    ASSERT_EQ(ctx.model.menu(1).Count(), 1);
    EXPECT_EQ(ctx.model.menu(1).Item(1).kodText(), QStringLiteral("13,7;13,1;13,7;228"));
}

// A card that can never finish is shown once by the totals, and the dish is added, priced, but
// without a nutrient text: partial totals would be wrong figures under the dish's name. A code
// used twice that has a semi-finished product of its own is such a card: the child would count
// towards both and be folded into one.
TEST(DishNutrients, ACardThatCannotFinishAddsTheDishWithoutAText) {
    Kitchen k;
    k.recipeTable("soups", "Супы");
    k.header("soups", "Борщ", "250");
    for (int i = 0; i < 2; ++i)
        k.recipeRow("soups", {{{1, "Борщ"},
                               {2, "100"},
                               {13, "bld0001"},
                               {15, "pfx0001"},
                               {17, "100"},
                               {18, "100"},
                               {21, "Заправка"}},
                              {}});
    k.recipeRow("soups", {{{1, "Борщ"},
                           {2, "20"},
                           {13, "pfx0001"},
                           {15, "pfx0002"},
                           {17, "20"},
                           {18, "20"},
                           {21, "Пассеровка"}},
                          {}});
    k.product("soups", "Борщ", 10, "Свёкла", "50", "40", "pfx0001");
    k.setting("bShowHSMenu", "1");
    Context& ctx = k.start();

    MenuModel model;
    model.recreateMenus({"Основное меню"});
    QString yield = "250";
    k.prompts.expectMessage(
        "Код pfx0001 повторяется в рецептуре (Заправка): состав не подсчитан\rБлюдо_ХС\r"
        "Summ_Rec_New\rКод: 0");
    costing::Add_Bludo_To_Menu(ctx, model, "Борщ", "soups", yield, 1, 1, false, September15);
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    ASSERT_EQ(model.menu(1).Count(), 1);
    EXPECT_FALSE(model.menu(1).Item(1).Kod.isValid());
    ASSERT_EQ(model.dishProds(1).Count(), 1);
    EXPECT_DOUBLE_EQ(model.dishProds(1).Item(1).Brutto, 50);
}

// A code used twice without a semi-finished product below it is no reason to refuse the card:
// its lines go to the first element of the code, and both are scaled by the code's first line.
// Worked by hand, at the recipe's own yield of 250 (no scaling of the products):
//   Заправка (first): Свёкла's Bel 2, Gir 1, MD 4, Kr 3; scaled by its line's 100 %: the same.
//   Заправка (second): nothing of its own; scaled by the first line: 0.
//   Both folded into the dish, which its line (100 %) keeps as it is: 2, 1, 4, 3.
//   Per portion of 250 out of 250: carbohydrates 4 + 3 = 7,
//   energy 3,8 × 4 + 4 × 2 + 4,1 × 3 + 9 × 1 = 15,2 + 8 + 12,3 + 9 = 44,5, shown as 45.
TEST(DishNutrients, ACodeUsedTwiceWithoutChildrenIsSummedIntoItsFirstElement) {
    Kitchen k;
    k.recipeTable("soups", "Супы");
    const QString all100 = QStringLiteral("100<Str>100<Str>100<Str>100<Str>100<Str>100<Str>100<Str>"
                                          "100<Str>100<Str>100");
    k.recipeRow("soups", {{{1, "Борщ"},
                           {2, "250"},
                           {3, "1"},
                           {13, "0"},
                           {15, "bld0001"},
                           {21, "Борщ"},
                           {23, all100}},
                          {}});
    for (const char* yield : {"100", "50"})
        k.recipeRow("soups", {{{1, "Борщ"},
                               {2, QString::fromLatin1(yield)},
                               {13, "bld0001"},
                               {15, "pfx0001"},
                               {17, "100"},
                               {18, "100"},
                               {21, "Заправка"},
                               {23, all100}},
                              {}});
    k.recipeRow("soups", {{{1, "Борщ"},
                           {2, "40"},
                           {13, "pfx0001"},
                           {14, "10"},
                           {15, "pro0010"},
                           {17, "50"},
                           {18, "40"},
                           {20, "Свёкла"},
                           {21, "Свёкла"},
                           {23, "0<Str>2<Str>0<Str>0<Str>1<Str>0<Str>0<Str>4<Str>3<Str>0"}},
                          {}});
    k.setting("bShowFullHS", "1");
    Context& ctx = k.start();

    MenuModel model;
    model.recreateMenus({"Основное меню"});
    QString yield;
    costing::Add_Bludo_To_Menu(ctx, model, "Борщ", "soups", yield, 1, 1, false, September15);
    k.prompts.verifyDone();
    EXPECT_TRUE(k.prompts.shown.isEmpty()) << k.prompts.shown.join('\n').toStdString();
    ASSERT_EQ(model.menu(1).Count(), 1);
    EXPECT_EQ(model.menu(1).Item(1).kodText(), QStringLiteral("2,0;1,0;7,0;45"));
}
