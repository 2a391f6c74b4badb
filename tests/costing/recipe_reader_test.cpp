/*
 * Checks how Base_Bl_Read3 turns the stored rows of a recipe into the lines of a recipe card. Each
 * test writes rows in a kitchen, starts the program and reads the recipe into a MenuModel at a
 * requested yield, which is passed by reference and may be filled in by the call. The tests cover
 * scaling, composition lists of different lengths, damaged or missing values, the choice of rows
 * by date and second key, and the expand flag. Several also check what stays in the card after a
 * failed read.
 */
#include "core/menu_model.h"
#include "core/records.h"
#include "costing/dish_base.h"
#include "costing/recipe_reader.h"
#include "kitchen.h"
#include "platform/error.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

// Joins n copies with the list separator: values(3) gives "1<Str>1<Str>1".
QString values(int n, const QString& v = QStringLiteral("1")) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << v;
    return l.join(QStringLiteral("<Str>"));
}

// Салат, yield 150/50: a header, a dressing (semi-finished, its own yield 30/20), and a
// product of gross 100, net 80, yield 40.
void salad(Kitchen& k, const QString& composition = {}) {
    // The rows nest through l13, which holds the element code of the parent: the dressing points
    // to bld0001 and the cucumber to pfx0001. All three carry the recipe's name in l1, by which
    // they are read.
    k.recipeTable("t", "Т");
    // l16 and l25 go in unencoded through the second map; the others are encoded.
    k.recipeRow("t", {{{1, "Салат"},
                       {2, "150/50"},
                       {3, "17"},
                       {4, "5"},
                       {5, "0"},
                       {13, "0"},
                       {15, "bld0001"},
                       {21, "Салат весенний"},
                       {22, "1"}},
                      {{16, "0"}, {25, "1"}}});
    k.recipeRow("t", {{{1, "Салат"},
                       {2, "30/20"},
                       {4, "2"},
                       {5, "0"},
                       {13, "bld0001"},
                       {15, "pfx0001"},
                       {16, "44"},
                       {17, "50"},
                       {18, "50"},
                       {21, "Заправка"},
                       {22, "0"},
                       {23, values(10, "2")}},
                      {}});
    // An empty composition is replaced by ten values of 2, so this helper cannot be used to store
    // an empty list.
    k.recipeRow("t", {{{1, "Салат"},
                       {2, "40"},
                       {4, "1"},
                       {5, "3"},
                       {6, "нарезать"},
                       {13, "pfx0001"},
                       {14, "9"},
                       {15, "pro0009"},
                       {17, "100"},
                       {18, "80"},
                       {21, "Огурец"},
                       {22, "0"},
                       {23, composition.isEmpty() ? values(10, "2") : composition}},
                      {{16, "0"}}});
}

} // namespace

TEST(RecipeReader, ScalesProductRowsOnly) {
    Kitchen k;
    salad(k);
    Context& ctx = k.start();
    MenuModel model;
    const DishBase base = connectionDishBase(ctx);

    // 300 on 150/50: factor 1.5.
    QString yield = "300";
    // With neither date nor second key given, the rows are not narrowed down by version.
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, base, "Салат", "t", {}, {}, yield));
    ASSERT_EQ(model.Rec_Cards.Count(), 3);
    // Rec_Cards counts from 1. These references are used only up to the next read, which fills the
    // card anew.
    const clsProds& head = model.Rec_Cards.Item(1);
    const clsProds& pfx = model.Rec_Cards.Item(2);
    const clsProds& cucumber = model.Rec_Cards.Item(3);
    // The header shows the requested yield, not the stored 150/50.
    EXPECT_EQ(head.out, "300");
    EXPECT_EQ(head.Num_In_Base, "17");
    // Taken from l4, as ID_MB below is from l5.
    EXPECT_EQ(head.TN_Vid, 5);
    EXPECT_TRUE(head.Expand);
    EXPECT_TRUE(head.HS_Full);
    EXPECT_EQ(head.ID_Prod, "0");
    // The dressing keeps its stored yield, weights and composition although the recipe is made one
    // and a half times as large.
    EXPECT_EQ(pfx.out, "30/20");
    EXPECT_EQ(pfx.Brutto, 50);
    // The header takes its number from l3 and the dressing from l16; for the cucumber, whose l16
    // is a plain "0", it stays empty.
    EXPECT_EQ(pfx.Num_In_Base, "44");
    EXPECT_EQ(pfx.value(hs::Bel), 2);
    EXPECT_EQ(cucumber.out, "60"); // 40 × 1.5
    // 100 × 1.5, and net 80 × 1.5 = 120 below.
    EXPECT_EQ(cucumber.Brutto, 150);
    EXPECT_EQ(cucumber.Netto, 120);
    EXPECT_EQ(cucumber.value(hs::Bel), 3); // 2 × 1.5
    EXPECT_EQ(cucumber.Num_In_Base, "");
    EXPECT_EQ(cucumber.ID_MB, 3);
    EXPECT_EQ(cucumber.ID, "9");
    // The l6 text sits in the second place. Empty places keep their separators, so the position of
    // each text stays fixed.
    EXPECT_EQ(cucumber.Oform, "<Str>нарезать<Str><Str><Str><Str><Str><Str>");

    // 200 on 150/50: equal totals, stored yield texts, composite ones included.
    yield = "150/50";
    // 150/50 adds up to 200 on both sides, so the factor is 1.
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, base, "Салат", "t", {}, {}, yield));
    EXPECT_EQ(model.Rec_Cards.Item(3).out, "40");
    // An empty request takes the recipe's yield and hands it back.
    yield.clear();
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, base, "Салат", "t", {}, {}, yield));
    EXPECT_EQ(yield, "150/50");
    EXPECT_EQ(model.Rec_Cards.Item(1).out, "150/50");
    EXPECT_EQ(model.Rec_Cards.Item(3).Brutto, 100);

    // A recipe without rows leaves the card alone.
    k.prompts.expectMessage("В данном блюде нет продуктов\rКод ошибки 0060-00003");
    EXPECT_FALSE(Base_Bl_Read3(ctx, model, base, "Нет такого", "t", {}, {}, yield));
    k.prompts.verifyDone();
    // The lines of the previous read are still there, so a caller has to look at the result and
    // not at the card.
    EXPECT_EQ(model.Rec_Cards.Count(), 3);
    // The wait cursor is taken back on the failing path as well; a depth above 0 would leave it
    // showing.
    EXPECT_EQ(k.prompts.hourglassDepth, 0);
}

TEST(RecipeReader, CompositionListLengths) {
    struct Case {
        // Number of values in the cucumber's composition list.
        int length;
        bool reads;
    };
    // The rejected lengths lie between the accepted ones, so a list that is merely long enough for
    // a shorter layout is not cut down to it: 14 fails although 13 reads.
    for (const Case c :
         {Case{10, true}, Case{13, true}, Case{15, true}, Case{16, true}, Case{25, true},
          Case{98, true}, Case{14, false}, Case{26, false}, Case{97, false}}) {
        SCOPED_TRACE(c.length);
        Kitchen k;
        salad(k, values(c.length));
        Context& ctx = k.start();
        MenuModel model;
        // Equal to the recipe's total of 200, so the values come through unscaled as 1.
        QString yield = "200";
        if (c.reads) {
            ASSERT_TRUE(
                Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Салат", "t", {}, {}, yield));
            const clsProds& line = model.Rec_Cards.Item(3);
            EXPECT_EQ(line.value(hs::Bel), 1);
            // Lists of 16, 25 and 98 values reach this component; with 10, 13 or 15 it stays 0.
            EXPECT_EQ(line.value(hs::index("Gir_SV")), c.length > 15 ? 1 : 0);
            // Among the accepted lengths only 98 fills this one.
            EXPECT_EQ(line.value(hs::index("PH")), c.length >= 98 ? 1 : 0);
        } else {
            EXPECT_THROW(
                Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Салат", "t", {}, {}, yield),
                Error);
            // The lines read before the failing one stay in the card, and so do the positions
            // read before the one that is missing (13 is CUg).
            ASSERT_EQ(model.Rec_Cards.Count(), 3);
            // Gross was already set when the composition failed.
            EXPECT_EQ(model.Rec_Cards.Item(3).Brutto, 100);
            // The shortest failing list has 14 values, positions 0 to 13, so CUg is present in
            // each failing case.
            EXPECT_EQ(model.Rec_Cards.Item(3).value(hs::index("CUg")), 1);
        }
    }
}

TEST(RecipeReader, LaterPositionsOverwriteEarlierOnes) {
    // Starts with 98 empty values, an accepted length; the empty ones raise no error.
    QStringList l;
    for (int i = 0; i < 98; ++i)
        l << QString();
    l[2] = "7";    // BelG
    l[3] = "8";    // BelR
    l[41] = "9";   // BelR again
    l[38] = "250"; // En
    Kitchen k;
    // The joined text is never empty, because the separators remain, so salad() does not put its
    // default list in its place.
    salad(k, l.join("<Str>"));
    Context& ctx = k.start();
    MenuModel model;
    QString yield = "200";
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Салат", "t", {}, {}, yield));
    const clsProds& line = model.Rec_Cards.Item(3);
    // An empty later position leaves the earlier value alone; a filled one, as for BelR, replaces
    // it.
    EXPECT_EQ(line.value(hs::index("BelG")), 7); // position 40 empty
    EXPECT_EQ(line.value(hs::index("BelR")), 9);
    EXPECT_EQ(line.En, 250);
}

TEST(RecipeReader, PlainZerosAndDamagedValues) {
    Kitchen k;
    // Table t holds zeros that read without trouble, table u below one that does not.
    k.recipeTable("t", "Т");
    k.header("t", "Суп", "100");
    // The unencoded "0" and "00" as gross, the unencoded "0" as net.
    k.recipeRow("t", {{{1, "Суп"}, {4, "1"}, {5, "0"}, {13, "bld0001"}, {15, "pro0001"}, {22, "0"}},
                      {{17, "0"}, {18, "0"}}});
    k.recipeRow("t", {{{1, "Суп"}, {4, "1"}, {5, "0"}, {13, "bld0001"}, {15, "pro0002"}, {22, "0"}},
                      {{17, "00"}, {18, "0"}}});
    Context& ctx = k.start();
    MenuModel model;
    QString yield = "100";
    // The header row has no l4: a missing value reads 0; the plain zeros read 0.
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Суп", "t", {}, {}, yield));
    // Row 2 has "0" as gross and row 3 "00"; both give 0 without a question to the user.
    EXPECT_EQ(model.Rec_Cards.Item(2).Brutto, 0);
    EXPECT_EQ(model.Rec_Cards.Item(3).Brutto, 0);
    EXPECT_EQ(model.Rec_Cards.Item(3).Netto, 0);

    // "00" as net goes through decoding, which fails: the user may go on, and the empty text
    // is no number.
    k.recipeTable("u", "У");
    k.header("u", "Суп", "100");
    k.recipeRow(
        "u",
        {{{1, "Суп"}, {4, "1"}, {5, "0"}, {13, "bld0001"}, {15, "pro0001"}, {17, "5"}, {22, "0"}},
         {{18, "00"}}});
    // The scripted answer true lets the reading go on after the decoding failure, so the error
    // that follows comes from turning the empty text into a number.
    k.prompts.expectQuestion("Внутренняя ошибка", true);
    EXPECT_THROW(Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Суп", "u", {}, {}, yield),
                 Error);
    k.prompts.verifyDone();
    // The wait cursor is also taken back when the read leaves by an exception.
    EXPECT_EQ(k.prompts.hourglassDepth, 0);
}

TEST(RecipeReader, AHeaderWithoutYieldCountsAsOneHundred) {
    Kitchen k;
    k.recipeTable("t", "Т");
    // No l2, so there is no yield to scale from. The names in l1 and l21 differ on purpose: the
    // recipe is looked up by "Суп", and the message shows "Суп дня".
    k.recipeRow("t", {{{1, "Суп"},
                       {3, "4"},
                       {4, "5"},
                       {5, "0"},
                       {13, "0"},
                       {15, "bld0001"},
                       {21, "Суп дня"},
                       {22, "0"}},
                      {}});
    k.product("t", "Суп", 1, "Вода", "50", "50");
    Context& ctx = k.start();
    MenuModel model;
    QString yield = "200";
    // Scripted before the read, which shows the message and then goes on instead of failing.
    k.prompts.expectMessage("Для рецептуры 'Суп дня' в базе не установлен выход! \rДля "
                            "продолжения работы выход установлен 100 г.");
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, connectionDishBase(ctx), "Суп", "t", {}, {}, yield));
    k.prompts.verifyDone();
    EXPECT_EQ(model.Rec_Cards.Item(2).Brutto, 100); // 50 × 200 / 100
}

TEST(RecipeReader, VersionDateAndSecondKeySelectRows) {
    Kitchen k;
    k.recipeTable("t", "Т");
    // A null pointer leaves the column NULL, while an empty text is encoded and stored. The tests
    // need the two apart for the second key.
    auto row = [&](const QString& name, const QString& code, const char* date, const char* key) {
        darvela::testing::RecipeRow r{
            {{1, name}, {2, "100"}, {4, "1"}, {5, "0"}, {13, "0"}, {15, code}, {22, "0"}}, {}};
        // l26 holds the version date and l27 the second key.
        if (date)
            r.plain[26] = QString::fromUtf8(date);
        if (key)
            r.plain[27] = QString::fromUtf8(key);
        k.recipeRow("t", r);
    };
    row("Суп", "bld0001", "01.03.2024", "зима");
    row("Суп", "bld0002", "01.03.2024", "");      // an empty second key
    row("Суп", "bld0003", "01.03.2024", nullptr); // no second key at all
    row("Суп", "bld0004", "02.03.2024", "зима");
    row("суп", "bld0005", "01.03.2024", "зима"); // another recipe: case counts
    Context& ctx = k.start();
    MenuModel model;
    const DishBase base = connectionDishBase(ctx);
    // Returns the element codes of the lines read, in card order. The result of the read has to be
    // checked, because a failed one leaves the lines of the call before in the card.
    auto codes = [&](const QDate& date, const QString& key) {
        QString yield = "100";
        QStringList c;
        if (Base_Bl_Read3(ctx, model, base, "Суп", "t", date, key, yield))
            for (const clsProds& line : model.Rec_Cards)
                c << line.kodText();
        return c;
    };

    // Without a date and key the versions come together, in the order they were written; only the
    // name in another letter case is left out.
    EXPECT_EQ(codes({}, {}), QStringList({"bld0001", "bld0002", "bld0003", "bld0004"}));
    // bld0004 has the right key but the wrong date, bld0002 and bld0003 the right date but not the
    // key.
    EXPECT_EQ(codes(QDate(2024, 3, 1), "зима"), QStringList({"bld0001"}));
    // The row whose l27 is NULL does not match the empty key.
    EXPECT_EQ(codes(QDate(2024, 3, 1), ""), QStringList({"bld0002"}));
    k.prompts.expectMessage("В данном блюде нет продуктов");
    // No version has this date, so the read reports a recipe without products and the list stays
    // empty.
    EXPECT_EQ(codes(QDate(2024, 3, 3), "зима"), QStringList());
    k.prompts.verifyDone();
}

TEST(RecipeReader, EmptyYieldTextsAndAMissingHeader) {
    Kitchen k;
    k.recipeTable("t", "Т");
    k.recipeRow(
        "t",
        {{{1, "Чай"}, {2, "100"}, {4, "1"}, {5, "0"}, {13, "0"}, {15, "bld0001"}, {22, "0"}}, {}});
    // A product with weights but no l2.
    k.recipeRow("t", {{{1, "Чай"},
                       {4, "1"},
                       {5, "0"},
                       {13, "bld0001"},
                       {15, "pro0001"},
                       {17, "4"},
                       {18, "4"},
                       {22, "0"}},
                      {}});
    // No header row: both totals are 0, so the first scaled value divides by zero. The
    // product's yield text stays as stored, since the totals are equal.
    k.recipeRow(
        "t",
        {{{1, "Морс"}, {4, "2"}, {5, "0"}, {13, "0"}, {15, "pfx0001"}, {17, "10"}, {22, "0"}}, {}});
    // This row has both weights and a yield text, so it is the first in the recipe to need
    // scaling.
    k.recipeRow("t", {{{1, "Морс"},
                       {2, "40"},
                       {4, "1"},
                       {5, "0"},
                       {13, "pfx0001"},
                       {15, "pro0002"},
                       {17, "20"},
                       {18, "20"},
                       {22, "0"}},
                      {}});
    Context& ctx = k.start();
    MenuModel model;
    const DishBase base = connectionDishBase(ctx);

    // A product without a yield text gets "0" whatever the factor (here 2).
    QString yield = "200";
    ASSERT_TRUE(Base_Bl_Read3(ctx, model, base, "Чай", "t", {}, {}, yield));
    EXPECT_EQ(model.Rec_Cards.Item(2).out, "0");
    // The weights are still scaled, 4 × 2 = 8; only the missing yield text has nothing to scale.
    EXPECT_EQ(model.Rec_Cards.Item(2).Brutto, 8);

    EXPECT_THROW(Base_Bl_Read3(ctx, model, base, "Морс", "t", {}, {}, yield), Error);
    // The product line was added before its weights were worked out, so it is in the card despite
    // the error.
    ASSERT_EQ(model.Rec_Cards.Count(), 2);
    EXPECT_EQ(model.Rec_Cards.Item(1).out, "0");
    // A semi-finished line is not scaled, so its gross of 10 was read before the division came up.
    EXPECT_EQ(model.Rec_Cards.Item(1).Brutto, 10);
    EXPECT_EQ(model.Rec_Cards.Item(2).out, "40");
    // Still 0, because the error came before the scaled gross was stored.
    EXPECT_EQ(model.Rec_Cards.Item(2).Brutto, 0);
    // The request is handed back as it was left by the read of "Чай".
    EXPECT_EQ(yield, "200");
    EXPECT_EQ(k.prompts.hourglassDepth, 0);
}

// l25 is stored as the original engine wrote a truth value, not encoded: a number, or a word.
TEST(RecipeReader, TheExpandFlagReadsWordsAsWellAsNumbers) {
    // Besides 0 and the empty text, the words for no and false read as false in the letter cases
    // listed. The other values read as true, -1 among them.
    const struct {
        const char* stored;
        bool expand;
    } cases[] = {{"1", true},    {"-1", true},     {"да", true},    {"True", true},
                 {"0", false},   {"", false},      {"нет", false},  {"НЕТ", false},
                 {"Нет", false}, {"false", false}, {"FALSE", false}};
    // One recipe per case in a single table, told apart by the number in the name, so the program
    // is started only once.
    Kitchen k;
    k.recipeTable("t", "Т");
    for (int i = 0; i < int(std::size(cases)); ++i)
        k.recipeRow("t", {{{1, QStringLiteral("Блюдо %1").arg(i)},
                           {2, "100"},
                           {13, "0"},
                           {15, "bld0001"},
                           {21, "Блюдо"}},
                          {{25, QString::fromUtf8(cases[i].stored)}}});
    Context& ctx = k.start();
    const DishBase base = connectionDishBase(ctx);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // A new card for each case, so a flag cannot come from the line read before.
        MenuModel model;
        QString yield = "100";
        // A recipe with nothing but its header row counts as having rows, so no message is
        // scripted.
        ASSERT_TRUE(
            Base_Bl_Read3(ctx, model, base, QStringLiteral("Блюдо %1").arg(i), "t", {}, {}, yield));
        // Adds the stored text to a failure, since the loop gives no other sign of the case.
        EXPECT_EQ(model.Rec_Cards.Item(1).Expand, cases[i].expand) << cases[i].stored;
    }
}
