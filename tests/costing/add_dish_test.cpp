/*
 * Adds dishes to a MenuModel through Add_Bludo_To_Menu and checks the masses, costs, messages and
 * register entries that come out. Each test writes its settings, SQL and recipe rows into a
 * Kitchen and then calls start() for the Context that the call works with. Messages are queued
 * with expectMessage before the call that raises them, and verifyDone settles them afterwards. The
 * dish lands in a numbered menu and its product lines in a numbered dishProds list, while the card
 * numbers come from the register in the database, which outlives a single model.
 */
#include "core/menu_model.h"
#include "costing/add_dish.h"
#include "costing/dish_base.h"
#include "kitchen.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

// The month picks the seasonal percentage and the whole value is written into the lines as the
// registration date, so tests pass a fixed time.
const QDateTime March15(QDate(2024, 3, 15), QTime(10, 0));

// Борщ, yield 200/50 (250): a dressing of its own (a semi-finished product with a composite
// yield) holding beetroot and butter, and potatoes, a seasonal product, straight in the dish.
// Every markup: delivery, rule, unit, global and the point's own.
void sampleKitchen(Kitchen& k) {
    // Unit 1 has the factor 0.001, which turns a price of 40 into 0.04. Product 10 has two rows:
    // one with the price and a markup of 10, one without a price that ties a markup of 20 to point
    // 1, the point add() uses by default. Product 30 gets two suppliers on purpose, so that its
    // price is ambiguous.
    k.costingSql("INSERT INTO dt105 VALUES (1, 0.001);"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '12.5');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price, Nac) VALUES (10, 1, 1, 40, 10);"
                 "INSERT INTO dt102(KodProd, ID_Real, EdI, Nac) VALUES (10, 1, NULL, 20);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (20, 1, 1, 30);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (30, 1, 1, 100);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (30, 2, 1, 90);");
    // Only the potatoes have l72 = 1 and so take part in the seasonal recount. The digit in the
    // column name is the month: 60 is kept in March, 80 in April.
    k.productSql("INSERT INTO dt010(\"Код\", l1, l72) VALUES (10, 'Свёкла', 0), (30, 'Масло', "
                 "NULL);"
                 "INSERT INTO dt010(\"Код\", l1, l72, \"Потери3\", \"Потери4\") VALUES (20, "
                 "'Картофель', 1, 60, 80);");
    k.setting("GlobalNac", "5");
    k.recipeTable("soups", "Супы");
    k.header("soups", "Борщ", "200/50", "12");
    // Its own code pfx0001 is what the beetroot and butter rows below name as their parent. The
    // row is no product, so its 120 g must not turn up as a line of the dish.
    k.recipeRow("soups", {{{1, "Борщ"},
                           {2, "100/20"},
                           {13, "bld0001"},
                           {15, "pfx0001"},
                           {17, "120"},
                           {18, "120"},
                           {21, "Заправка"}},
                          {}});
    // Gross and net hold for the recipe's own yield of 250; the call scales them to the yield
    // requested.
    k.product("soups", "Борщ", 10, "Свёкла", "50", "40", "pfx0001");
    k.product("soups", "Борщ", 20, "Картофель", "100", "75");
    k.product("soups", "Борщ", 30, "Масло", "10", "10", "pfx0001");
}

// The yield is kept beside the model because the call writes back the one it really used: "0" goes
// in, "200/50" comes out.
struct Added {
    QString yield;
    MenuModel model;
};

// Every call starts with a new model but shares the database behind ctx, so repeated calls see the
// earlier registrations and nothing of the earlier menus.
Added add(Context& ctx, const QString& dish, const QString& table, const QString& yield,
          int point = 1, const QDateTime& now = March15) {
    Added a{yield, {}};
    a.model.recreateMenus({QStringLiteral("Основное меню")});
    // The 1 is the number of the menu, counted from 1; the true asks for the card to be
    // registered.
    Add_Bludo_To_Menu(ctx, a.model, dish, table, a.yield, 1, point, true, now);
    return a;
}

} // namespace

TEST(AddDish, SampleDishWorkedByHand) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    Added a = add(ctx, "Борщ", "soups", "300");
    k.prompts.verifyDone();

    // An assertion that ends the test, because Item(1) below needs the dish to be there.
    ASSERT_EQ(a.model.menu(1).Count(), 1);
    const clsProds& dish = a.model.menu(1).Item(1);
    EXPECT_EQ(dish.FullName, "Борщ");
    EXPECT_EQ(dish.out, "300");
    // The number, as text, of the dishProds list that holds this dish's lines. It is not the
    // position in the menu.
    EXPECT_EQ(dish.ID, "1");
    // The last value given to header() ends up in ID_Price, and the name of the recipe table in
    // ID_Prod.
    EXPECT_EQ(dish.ID_Price, "12");
    EXPECT_EQ(dish.ID_Prod, "soups");

    // Three product rows, whatever their parent; factor 300 / 250.
    const colBludo& lines = a.model.dishProds(1);
    ASSERT_EQ(lines.Count(), 3);
    const clsProds& beet = lines.Item(1);
    const clsProds& potato = lines.Item(2);
    const clsProds& butter = lines.Item(3);
    EXPECT_EQ(beet.kodText(), "10");
    EXPECT_EQ(beet.NameND, "Борщ");
    // On a product line ID holds the heading of the recipe table, and out the yield of the whole
    // dish, not that of the product.
    EXPECT_EQ(beet.ID, "Супы");
    EXPECT_EQ(beet.out, "300");
    // 50 × 300 / 250 and 40 × 300 / 250.
    EXPECT_DOUBLE_EQ(beet.Brutto, 60);
    EXPECT_DOUBLE_EQ(beet.Netto, 48);
    // 40 → ×1.10 = 44 → ×1.20 = 52.8 → ×0.001 = 0.0528 → ×1.05 = 0.05544 → ×1.12 (12.5 counts
    // as 12) = 0.0620928; for 60 g: 3.725568.
    EXPECT_NEAR(beet.En, 3.725568, 1e-12);
    // 30 → 0.03 → 0.0315 → 0.03528; for 120 g: 4.2336. March keeps 60 %: gross 90 / 0.6 = 150,
    // cost 4.2336 / 120 × 150 = 5.292. The net stays 90.
    EXPECT_DOUBLE_EQ(potato.Brutto, 150);
    // The cost is first found for the scaled gross of 100 × 1.2 = 120 and then carried over to the
    // seasonal gross, so the price per gram stays at 0.03528: times 150 it is 5.292.
    EXPECT_DOUBLE_EQ(potato.Netto, 90);
    // Compared with a tolerance: factors such as 0.001 and 1.05 have no exact binary form, so the
    // last digits depend on the order of the multiplications.
    EXPECT_NEAR(potato.En, 5.292, 1e-12);
    // Two suppliers and none named: no price.
    EXPECT_DOUBLE_EQ(butter.Brutto, 12);
    // A missing price does not drop the line. Its gross is still scaled, 10 × 1.2 = 12, and only
    // the cost stays at 0.
    EXPECT_EQ(butter.En, 0);

    for (const clsProds& line : lines) {
        // Num_Norm is the number of the card, Num_In_Base counts its registrations and ID_MB is
        // the code of the register row. All lines of one dish share them. ID_Price would hold the
        // date of the first registration, and is empty as this is the first.
        EXPECT_EQ(line.Num_Norm, "1");
        EXPECT_EQ(line.Num_In_Base, "1");
        EXPECT_EQ(line.ID_MB, 1);
        EXPECT_EQ(line.ID_Prod, "15.03.2024 10:00:00");
        EXPECT_EQ(line.ID_Price, "");
    }

    // In April 80 % is kept: 90 / 0.8 = 112.5, cost 4.2336 / 120 × 112.5 = 3.969. The second
    // registration of the card carries the first one's date.
    Added april = add(ctx, "Борщ", "soups", "300", 1, QDateTime(QDate(2024, 4, 2), QTime(8, 0)));
    EXPECT_DOUBLE_EQ(april.model.dishProds(1).Item(2).Brutto, 112.5);
    EXPECT_NEAR(april.model.dishProds(1).Item(2).En, 3.969, 1e-12);
    EXPECT_EQ(april.model.dishProds(1).Item(1).Num_In_Base, "2");
    EXPECT_EQ(april.model.dishProds(1).Item(1).ID_Price, "15.03.2024 10:00:00");
}

TEST(AddDish, YieldOfTheRequestOrOfTheRecipe) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    // "0", an empty text or no number: the recipe's own yield, factor 1.
    for (const char* yield : {"0", "", "много"}) {
        // Nothing is told for any of the three, not even for the text that is no number; the
        // verifyDone at the end covers this loop too.
        Added a = add(ctx, "Борщ", "soups", QString::fromUtf8(yield));
        EXPECT_EQ(a.yield, "200/50") << yield;
        EXPECT_EQ(a.model.menu(1).Item(1).out, "200/50");
        EXPECT_EQ(a.model.dishProds(1).Item(1).out, "200/50");
        EXPECT_DOUBLE_EQ(a.model.dishProds(1).Item(1).Brutto, 50);
    }
    // 250/250 counts 500: every mass doubled.
    Added doubled = add(ctx, "Борщ", "soups", "250/250");
    EXPECT_DOUBLE_EQ(doubled.model.dishProds(1).Item(1).Brutto, 100);
    EXPECT_DOUBLE_EQ(doubled.model.dishProds(1).Item(3).Netto, 20);
    k.prompts.verifyDone();
}

TEST(AddDish, ListsOfTheModel) {
    Kitchen k;
    sampleKitchen(k);
    // Only a header row and no products, for the refusal at the end of the test.
    k.recipeTable("empty", "Пустые");
    k.header("empty", "Вода", "200");
    Context& ctx = k.start();

    MenuModel model;
    model.recreateMenus({"Основное меню", "Диетическое меню"});
    // A variable and not a literal, since the call may change the text. 300 is usable as it
    // stands, so it survives for the next calls.
    QString yield = "300";
    Add_Bludo_To_Menu(ctx, model, "Борщ", "soups", yield, 1, 1, false, March15);
    Add_Bludo_To_Menu(ctx, model, "Борщ", "soups", yield, 2, 1, false, March15);
    EXPECT_EQ(model.menu(1).Item(1).ID, "1");
    EXPECT_EQ(model.menu(2).Item(1).ID, "2");
    // A model starts with one empty list, which the first dish fills; the second dish appends
    // another. The lists are numbered across the menus, so the first dish of menu 2 has list 2.
    EXPECT_EQ(model.dishProdsCount(), 2);
    // Without registration the register is not touched and the lines carry no card.
    EXPECT_EQ(model.dishProds(2).Item(1).Num_Norm, "");
    EXPECT_TRUE(ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").empty());

    // A recipe without products leaves the model as it was, with one list or with several.
    for (MenuModel* m : {&model, new MenuModel}) {
        // Only the second model comes without menus. The first keeps its two dishes and stands for
        // the case of several lists.
        if (m->menuCount() == 0)
            m->recreateMenus({"Основное меню"});
        const int lists = m->dishProdsCount();
        const int dishes = m->menu(1).Count();
        k.prompts.expectMessage("В блюде нет продуктов!\rДобавление невозможно");
        Add_Bludo_To_Menu(ctx, *m, "Вода", "empty", yield, 1, 1, true);
        k.prompts.verifyDone();
        EXPECT_EQ(m->dishProdsCount(), lists);
        EXPECT_EQ(m->menu(1).Count(), dishes);
        // The last list must be empty only when it is the one a model starts with. With two lists
        // it still holds the lines of the dish added before.
        EXPECT_TRUE(m->dishProds(m->dishProdsCount()).empty() == (lists == 1));
        // The other model lives on the stack; only the one made with new is deleted.
        if (m != &model)
            delete m;
    }
}

TEST(AddDish, DamagedRecipesGiveTheirMessages) {
    Kitchen k;
    // A unit factor of 1 and no markups: product 7 costs 2 per gram, and the costs below can be
    // read straight from the gross.
    k.costingSql("INSERT INTO dt105 VALUES (1, 1);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (7, 1, 1, 2);");
    k.productSql("INSERT INTO dt010(\"Код\", l1, l72, \"Потери5\") VALUES (7, 'Лук', 0, NULL);");
    k.recipeTable("bad", "Брак");
    // A header without the "0" of a header row.
    k.recipeRow("bad", {{{1, "Без шапки"}, {2, "100"}, {13, "1"}, {15, "bld0001"}}, {}});
    k.product("bad", "Без шапки", 7, "Лук", "10", "10");
    // A yield that totals 0.
    k.header("bad", "Без выхода", "0");
    k.product("bad", "Без выхода", 7, "Лук", "10", "10");
    // The unencoded "0" of the format as gross (and net): read as 0, no conversion error.
    k.header("bad", "Нули", "100");
    // The second pair of braces takes the columns that are stored unencoded. Here that is the
    // gross alone, while the net is a normal 30.
    k.recipeRow(
        "bad", {{{1, "Нули"}, {13, "bld0001"}, {14, "7"}, {15, "pro0007"}, {18, "30"}, {21, "Лук"}},
                {{17, "0"}}});
    k.recipeRow("bad", {{{1, "Нули"}, {13, "bld0001"}, {14, "7"}, {15, "pro0007"}, {21, "Соль"}},
                        {{17, "0"}, {18, "0"}}});
    // A gross that is no number, and a product code that is none.
    k.header("bad", "Буквы", "100");
    k.recipeRow("bad", {{{1, "Буквы"},
                         {13, "bld0001"},
                         {14, "7"},
                         {15, "pro0007"},
                         {17, "десять"},
                         {18, "8"},
                         {21, "Лук"}},
                        {}});
    k.recipeRow("bad", {{{1, "Буквы"},
                         {13, "bld0001"},
                         {14, "семь"},
                         {15, "pro0007"},
                         {17, "5"},
                         {18, "5"},
                         {21, "Перец"}},
                        {}});
    Context& ctx = k.start();

    {
        // Even a request of "0" needs the recipe's own yield, and without a header row there is
        // none. The dish is refused before it reaches the menu.
        k.prompts.expectMessage("Ошибка в блюде.\rВозможно для данной рецептуры не указан выход");
        Added a = add(ctx, "Без шапки", "bad", "0");
        EXPECT_EQ(a.model.menu(1).Count(), 0);
    }
    {
        // Here the header is found, but a total of 0 cannot serve as the divisor of the scaling
        // factor, which has its own message.
        k.prompts.expectMessage("Невозможно определить выход данной рецептуры\rmMenu");
        Added a = add(ctx, "Без выхода", "bad", "0");
        EXPECT_EQ(a.model.menu(1).Count(), 0);
    }
    {
        // The messages come in the order of the rows. The first row has a net to fall back on and
        // gives two; the second has neither mass and gives only the first kind.
        k.prompts.expectMessage("Для компонента:Лук\rзакладка по брутто равна нулю")
            .expectMessage("Масса брутто приравнена к массе нетто!")
            .expectMessage("Для компонента:Соль\rзакладка по брутто равна нулю");
        Added a = add(ctx, "Нули", "bad", "200");
        // Net 30 × 200 / 100 = 60 becomes the gross; price 2 per gram: 120.
        EXPECT_DOUBLE_EQ(a.model.dishProds(1).Item(1).Brutto, 60);
        EXPECT_DOUBLE_EQ(a.model.dishProds(1).Item(1).En, 120);
        EXPECT_EQ(a.model.dishProds(1).Item(2).Brutto, 0);
        // The price of product 7 is known here too; the cost is 0 because the gross is.
        EXPECT_EQ(a.model.dishProds(1).Item(2).En, 0);
    }
    {
        // The first three belong to the gross that is no number: it fails to convert, counts as 0
        // and is replaced by the net of 8. The last two both come from the product code of the
        // second row.
        k.prompts.expectMessage("Ошибка выполнения функции. Описание:Несоответствие типа")
            .expectMessage("Для компонента:Лук\rзакладка по брутто равна нулю")
            .expectMessage("Масса брутто приравнена к массе нетто!")
            .expectMessage("Ошибка выполнения функции. Описание:Несоответствие типа")
            .expectMessage("Ошибка выполнения функции. Описание:Несоответствие типа");
        Added a = add(ctx, "Буквы", "bad", "100");
        const colBludo& lines = a.model.dishProds(1);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_DOUBLE_EQ(lines.Item(1).Brutto, 8);
        EXPECT_DOUBLE_EQ(lines.Item(1).En, 16);
        // No price for a code that is no number; the line still gets its card.
        EXPECT_EQ(lines.Item(2).En, 0);
        EXPECT_EQ(lines.Item(2).Num_Norm, lines.Item(1).Num_Norm);
    }
    k.prompts.verifyDone();
}

TEST(AddDish, SeasonalPercentages) {
    Kitchen k;
    // Every product costs 1 per gram without markup, so each cost below equals the gross it was
    // worked out for.
    k.costingSql(
        "INSERT INTO dt105 VALUES (1, 1);"
        "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (1, 1, 1, 1), (2, 1, 1, 1), "
        "(3, 1, 1, 1), (4, 1, 1, 1), (5, 1, 1, 1);");
    // The four rows differ only in the June percentage: absent, 0 and twice 80. Product 4 is left
    // out altogether.
    k.productSql("INSERT INTO dt010(\"Код\", l1, l72, \"Потери6\") VALUES (1, 'Нет данных', 1, "
                 "NULL), (2, 'Сто', 1, 0), (3, 'Восемьдесят', 1, 80), (5, 'Ноль', 1, 80);");
    k.recipeTable("t", "Т");
    k.header("t", "Салат", "100");
    k.product("t", "Салат", 1, "Нет данных", "50", "40");
    k.product("t", "Салат", 2, "Сто", "50", "40");
    k.product("t", "Салат", 3, "Восемьдесят", "50", "40");
    k.product("t", "Салат", 4, "Нет в базе", "50", "40"); // the product base lacks it
    k.product("t", "Салат", 5, "Ноль", "0", "0");
    Context& ctx = k.start();

    // Product 5 is last in the recipe, yet its gross is reported first: all the rows are read
    // before the seasonal recount starts with product 1.
    k.prompts.expectMessage("Для компонента:Ноль\rзакладка по брутто равна нулю")
        .expectMessage("Для продукта: Нет данных\rИмеется нулевое значение выхода")
        .expectMessage("Для продукта: Сто в базе установлена сохранность 100%\rКорректировка")
        .expectMessage("Ошибка выполнения функции. Описание:Деление на ноль");
    Added a = add(ctx, "Салат", "t", "100", 1, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    k.prompts.verifyDone();
    const colBludo& lines = a.model.dishProds(1);
    // Without a percentage the recount is skipped after the message, and the line keeps the gross
    // of the recipe.
    EXPECT_DOUBLE_EQ(lines.Item(1).Brutto, 50);
    EXPECT_DOUBLE_EQ(lines.Item(1).En, 50);
    // Percentage 0: gross = net.
    EXPECT_DOUBLE_EQ(lines.Item(2).Brutto, 40);
    // The cost follows the new gross: 50 / 50 × 40 = 40.
    EXPECT_DOUBLE_EQ(lines.Item(2).En, 40);
    // 40 / 0.8 = 50; the cost 50 / 50 × 50.
    EXPECT_DOUBLE_EQ(lines.Item(3).Brutto, 50);
    EXPECT_DOUBLE_EQ(lines.Item(3).En, 50);
    // A product that the product base lacks also keeps its gross, but without a message.
    EXPECT_DOUBLE_EQ(lines.Item(4).Brutto, 50);
    // Gross and net 0: the new gross 0 / 0.8 is taken, the cost cannot be rescaled and stays.
    EXPECT_EQ(lines.Item(5).Brutto, 0);
    EXPECT_EQ(lines.Item(5).En, 0);
}

TEST(AddDish, RegisterLimitOf32000) {
    Kitchen k;
    k.recipeTable("t", "Т");
    k.header("t", "Чай", "200");
    k.product("t", "Чай", 1, "Чай", "2", "2");
    k.product("t", "Чай", 2, "Сахар", "10", "10");
    Context& ctx = k.start();
    Database& db = ctx.connections.db(1);

    // The highest row code is put one below the limit and the highest card number at 5, so the
    // next registration takes row 32000 and card 6.
    db.exec("INSERT INTO \"Реестр_Калькуляций\"(\"Код\", \"Код_Карты\", \"Имя_Карты\") VALUES "
            "(31999, 5, 'Кофе')");
    Added atLimit = add(ctx, "Чай", "t", "200");
    EXPECT_EQ(atLimit.model.dishProds(1).Item(2).ID_MB, 32000);
    EXPECT_EQ(atLimit.model.dishProds(1).Item(2).Num_Norm, "6");

    k.prompts.expectMessage("Индексы калькуляционных карт переполнились!\rНеобходимо очистить "
                            "таблицу Реестр_Калькуляций");
    // The same card once more, whose row would need the code 32001.
    Added over = add(ctx, "Чай", "t", "200");
    k.prompts.verifyDone();
    const colBludo& lines = over.model.dishProds(1);
    // The first line has its card number and count before the limit stops the numbering. It gets
    // no row code, and the second line gets nothing.
    EXPECT_EQ(lines.Item(1).Num_Norm, "6");
    EXPECT_EQ(lines.Item(1).Num_In_Base, "2");
    EXPECT_EQ(lines.Item(1).ID_MB, 0);
    EXPECT_EQ(lines.Item(2).Num_Norm, "");
    // The dish stays in the menu, and so does the registration.
    EXPECT_EQ(over.model.menu(1).Count(), 1);
    // The row for coffee and two for tea: the second one is there in spite of the message.
    EXPECT_EQ(db.query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 3u);
}

TEST(AddDish, ACardThatCannotBeReadGivesNoNutrientText) {
    Kitchen k;
    k.recipeTable("t", "Т");
    k.header("t", "Кисель", "200");
    QStringList fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen << "1";
    k.recipeRow("t", {{{1, "Кисель"},
                       {2, "200"},
                       {4, "1"},
                       {5, "0"},
                       {13, "bld0001"},
                       {14, "3"},
                       {15, "pro0003"},
                       {17, "20"},
                       {18, "20"},
                       {21, "Крахмал"},
                       {22, "0"},
                       {23, fourteen.join("<Str>")}},
                      {}});
    k.setting("bShowHSMenu", "1");
    k.setting("bShowECOnly", "да"); // no number: reported, that option stays off
    Context& ctx = k.start();

    // The first message is for the option that is no number, the second for reading the card.
    k.prompts.expectMessage("Ошибка выполнения функции. Описание:Несоответствие типа")
        .expectMessage("Ошибка выполнения функции. Описание:Индекс вне диапазона");
    Added a = add(ctx, "Кисель", "t", "200");
    k.prompts.verifyDone();
    // An invalid Kod means that there is no nutrient text. The failure costs only that: the dish
    // and its line are added all the same.
    EXPECT_FALSE(a.model.menu(1).Item(1).Kod.isValid());
    EXPECT_EQ(a.model.dishProds(1).Count(), 1);
}
