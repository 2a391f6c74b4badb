/*
 * Checks the dialogs that correct a composed menu by hand: a product's price, a dish's price and a
 * dish's yield. Product price tests compose dishes from a temporary costing base and then look at
 * both places a correction reaches, the price table and the costs of the lines in the model. The
 * dish price and yield tests need no base and fill the model directly. Answers are queued in
 * scripted prompts before each call, and the prompts also record the value each dialog offered.
 */
#include "core/menu_model.h"
#include "costing/add_dish.h"
#include "costing/price_rule.h"
#include "menu_kitchen.h"
#include "menus/corrections.h"
#include "support/qt_print.h"

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::MenuKitchen;

namespace {

// Fixed, because the corrections write this date into the price table, where it is compared as
// text.
const QDate Today(2026, 12, 21);

// Three dishes composed for one point of sale. The kitchen must stay declared before ctx, which
// refers to the context that the kitchen starts.
struct Composed {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    Composed(int point) {
        ctx.model.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Второе")});
        // Done before the first dish is added, so that the product lists are numbered from 1 in
        // the order of the add calls: 1 Борщ, 2 Омлет, 3 Суп гороховый. The tests address them by
        // these numbers.
        ctx.model.resetDishProds();
        add(QStringLiteral("Борщ"), QStringLiteral("t1"), 1, point);
        add(QStringLiteral("Омлет"), QStringLiteral("t2"), 1, point);
        add(QStringLiteral("Суп гороховый"), QStringLiteral("t1"), 2, point);
        kitchen.prompts.verifyDone();
    }
    void add(const QString& name, const QString& table, int k, int point) {
        QString yield = QStringLiteral("0");
        costing::Add_Bludo_To_Menu(ctx, ctx.model, name, table, yield, k, point, false);
    }
    // The cost of one product line as the model holds it now; slot and line both count from 1.
    double en(int slot, int line) { return ctx.model.dishProds(slot).Item(line).En; }
    Rows prices() {
        // In insertion order the three seeded prices stay at indexes 0 to 2, and a rule added by a
        // correction is at index 3.
        return ctx.connections.db(1).query(QStringLiteral("SELECT * FROM dt102 ORDER BY rowid"));
    }
    // Asks the costing code instead of the model, so it shows what a dish composed after the
    // correction would pay. The price is per unit of the price row: a piece for product 3, a
    // kilogram for products 1 and 2.
    double priceNow(int product, int point) {
        return costing::Get_Price_Prod(ctx, 0, product, true, point, false);
    }
};

} // namespace

TEST(ProductPriceCorrection, EggsByThePieceAtAPointWithItsOwnMarkup) {
    Composed m(2);
    // Омлет: 80 g of egg at 8 per piece of 40 g, raised by the point's 30 %:
    // 8 × 1,3 × 0,025 × 80 = 20,8; the price of a piece, 20,8 / 80 / 0,025 = 10,4, is offered.
    EXPECT_NEAR(m.en(2, 1), 20.8, 1e-9);
    m.kitchen.prompts.expectInput(QStringLiteral("Введите новую цену за шт"), QStringLiteral("13"));
    ASSERT_TRUE(Price_Prod_Correct(m.ctx, m.ctx.model, 2, 1, 2, Today));
    m.kitchen.prompts.verifyDone();
    EXPECT_EQ(m.kitchen.prompts.initials.last(), QStringLiteral("10,4"));
    // A rule of the point: 13 / (8 × 1,3) × 100 − 100 = 25, so the next dish costs 13 a piece.
    const Rows rows = m.prices();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NEAR(rows[3].number(QStringLiteral("Nac")), 25, 1e-9);
    EXPECT_EQ(rows[3].number(QStringLiteral("ID_Real")), 2);
    // The rule keeps the unit of the egg's own price row, the piece, since the price was typed per
    // piece.
    EXPECT_EQ(rows[3].number(QStringLiteral("EdI")), 3);
    EXPECT_EQ(rows[3].text(QStringLiteral("Date")), QStringLiteral("21.12.2026"));
    EXPECT_NEAR(m.priceNow(3, 2), 13, 1e-9);
    // 20,8 × 13 / 10,4 = 26
    EXPECT_NEAR(m.en(2, 1), 26, 1e-9);

    // A second correction rewrites the same rule: 15 / 10,4 × 100 − 100.
    m.kitchen.prompts.expectInput(QStringLiteral("шт"), QStringLiteral("15"));
    ASSERT_TRUE(Price_Prod_Correct(m.ctx, m.ctx.model, 2, 1, 2, Today.addDays(1)));
    EXPECT_EQ(m.prices().size(), 4u);
    // The markup is counted from 10,4, the price before any correction, and not from the 13 set
    // above: about 44,23 %. The line is scaled from what it costs now, 26 × 15 / 13 = 30. Mixing
    // up the two bases would make repeated corrections pile up.
    EXPECT_NEAR(m.prices()[3].number(QStringLiteral("Nac")), 15 / 10.4 * 100 - 100, 1e-9);
    EXPECT_EQ(m.prices()[3].text(QStringLiteral("Date")), QStringLiteral("22.12.2026"));
    EXPECT_NEAR(m.priceNow(3, 2), 15, 1e-9);
    EXPECT_NEAR(m.en(2, 1), 30, 1e-9);
}

TEST(ProductPriceCorrection, ThePointsMarkupIsPartOfThePriceTyped) {
    Composed m(2);
    // Свекла costs 40 a kilogram, 52 with the point's 30 %. Typing 70 must make the next dish
    // cost 70 a kilogram, not 40 × 1,75 × 1,3 = 91.
    m.kitchen.prompts.expectInput(QStringLiteral("Введите новую цену за кг"), QStringLiteral("70"));
    ASSERT_TRUE(Price_Prod_Correct(m.ctx, m.ctx.model, 1, 1, 2, Today));
    EXPECT_EQ(m.kitchen.prompts.initials.last(), QStringLiteral("52"));
    // The rule works on top of the point's markup: 70 / 52 gives about 34,6 %, and 40 × 1,3 ×
    // 1,346 comes back to 70.
    EXPECT_NEAR(m.priceNow(1, 2), 70, 1e-9);
    // The line of 60 g: 0,052 × 60 = 3,12, re-costed by 70 / 52 to 4,2.
    EXPECT_NEAR(m.en(1, 1), 4.2, 1e-9);
}

TEST(ProductPriceCorrection, APriceOfNoMarkupChangesThePriceRowAndEveryLine) {
    Composed m(1);
    // Картофель at 30 a kilogram in Борщ (80 g: 2,4) and Суп гороховый (100 g: 3).
    m.kitchen.prompts.expectInput(QStringLiteral("кг"), QStringLiteral("36"));
    ASSERT_TRUE(Price_Prod_Correct(m.ctx, m.ctx.model, 1, 2, 1, Today));
    const Rows rows = m.prices();
    // Point 1 has a markup of 0, so the seeded row itself is rewritten and no rule is added.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].number(QStringLiteral("Price")), 36);
    // 2,4 × 36 / 30 and 3 × 36 / 30; the other products stay.
    EXPECT_NEAR(m.en(1, 2), 2.88, 1e-9);
    // Суп гороховый was not the dish being corrected; its line follows because it holds the same
    // product.
    EXPECT_NEAR(m.en(3, 1), 3.6, 1e-9);
    EXPECT_NEAR(m.en(1, 1), 2.4, 1e-9);
    EXPECT_NEAR(m.en(2, 1), 16, 1e-9);
}

TEST(ProductPriceCorrection, AnswersThatChangeNothing) {
    const struct {
        const char* name;
        std::optional<QString> answer;
        const char* message;
    } cases[] = {
        {"cancel", std::nullopt, "Необходимо указать число!"},
        {"no number", QStringLiteral("дорого"), "Необходимо указать число!"},
        {"zero", QStringLiteral("0"), "Не допускается значения 0"},
        // The price offered, taken as shown: equal to 12 digits despite the arithmetic's noise.
        {"unchanged", QStringLiteral("10,4"), "Значение не изменено!"},
    };
    for (const auto& c : cases) {
        // A fresh kitchen for each case, so that a rule written by one could not change the price
        // offered or the row count in the next.
        Composed m(2);
        m.kitchen.prompts.expectInput(QStringLiteral("шт"), c.answer)
            .expectMessage(QString::fromUtf8(c.message));
        EXPECT_FALSE(Price_Prod_Correct(m.ctx, m.ctx.model, 2, 1, 2, Today)) << c.name;
        m.kitchen.prompts.verifyDone();
        EXPECT_EQ(m.prices().size(), 3u) << c.name;
        EXPECT_NEAR(m.en(2, 1), 20.8, 1e-9) << c.name;
    }
    Composed m(1);
    // No price row has the code 99. Only a message is scripted here, with no input, as there is no
    // price to offer.
    m.ctx.model.dishProds(1).Item(1).Kod = 99;
    m.kitchen.prompts.expectMessage(QStringLiteral("Продукт не найден в базе цен!"));
    EXPECT_FALSE(Price_Prod_Correct(m.ctx, m.ctx.model, 1, 1, 1, Today));
}

TEST(PricesAgreeTo12Digits, NoiseIsNoChange) {
    EXPECT_TRUE(samePrice(10.4, 20.8 / 80 / 0.025));
    EXPECT_TRUE(samePrice(120, 120.00000000000001));
    // The difference is in the tenth significant digit, so it counts as a change; the one above is
    // in the seventeenth.
    EXPECT_FALSE(samePrice(120, 120.0000001));
    // Agreement is relative to the size of the numbers. An absolute tolerance would take this pair
    // as equal.
    EXPECT_FALSE(samePrice(0, 1e-300));
}

namespace {

// One dish with a product line for each cost given, without a costing base. The members are built
// in order: the store needs the directory, and the context needs the store and the prompts.
struct DishModel {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("s.json"))};
    darvela::testing::ScriptedPrompts prompts;
    Context ctx{store, prompts, dir.path()};
    clsProds* line;
    DishModel(std::initializer_list<double> costs, double sv, const QString& out) {
        ctx.model.recreateMenus({QStringLiteral("Меню")});
        line = &ctx.model.menu(1).Add();
        line->FullName = QStringLiteral("Блюдо");
        // The link from the dish to its products: the ID is the number of the product list filled
        // below.
        line->ID = QStringLiteral("1");
        line->SV() = sv;
        line->out = out;
        for (double c : costs) {
            clsProds& p = ctx.model.dishProds(1).Add();
            p.En = c;
            // Twice the cost, so that a gross weight mixed up with the net weight or the cost
            // shows in the yield tests.
            p.Brutto = c * 2;
            p.Netto = c;
            p.out = out;
        }
    }
};

} // namespace

TEST(DishPriceCorrection, TheOwnMarkupGivesThePriceTyped) {
    {
        DishModel d({60, 40}, 20, QStringLiteral("200"));
        // Cost 100 with 20 % shows 120; typing 150 sets 50 %.
        d.prompts.expectInput(QStringLiteral("Введите стоимость готового изделия:"),
                              QStringLiteral("150"));
        EXPECT_TRUE(CorPrice(d.ctx, d.ctx.model, 1, 1));
        EXPECT_EQ(d.prompts.initials.last(), QStringLiteral("120,00"));
        EXPECT_NEAR(d.line->SV(), 50, 1e-9);
    }
    {
        DishModel d({100}, 0, QStringLiteral("200"));
        d.ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("bNDS"), QStringLiteral("1"));
        d.ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("dNDS"), QStringLiteral("18"));
        // 100 with 18 % VAT shows 118; 236 needs an own markup of 100 %.
        d.prompts.expectInput(QString(), QStringLiteral("236"));
        EXPECT_TRUE(CorPrice(d.ctx, d.ctx.model, 1, 1));
        EXPECT_EQ(d.prompts.initials.last(), QStringLiteral("118,00"));
        // The VAT is taken off before the markup is worked out: 236 / 1,18 = 200, which is twice
        // the cost of 100.
        EXPECT_NEAR(d.line->SV(), 100, 1e-9);
    }
    {
        // 33,333 × 1,2 = 39,9996 is offered as 40,00; taking it keeps the markup at 20 %.
        DishModel d({33.333}, 20, QStringLiteral("200"));
        d.prompts.expectInput(QString(), QStringLiteral("40,00"))
            .expectInput(QString(), QString())
            .expectInput(QString(), std::nullopt)
            .expectInput(QString(), QStringLiteral("сорок"))
            .expectMessage(QStringLiteral("Цена может быть указана только числом!"));
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(CorPrice(d.ctx, d.ctx.model, 1, 1));
        d.prompts.verifyDone();
        // Compared exactly: working the markup out again from the rounded price, 40 / 33,333,
        // would give about 20,0012 %. Of the four answers only the text that is no number brings a
        // message.
        EXPECT_EQ(d.line->SV(), 20);
    }
}

TEST(YieldCorrection, ScalesEveryLineFromTheOldYieldToTheNew) {
    const struct {
        const char* out;
        const char* offered;
        const char* answer;
        const char* written;
        double factor;
    } cases[] = {
        {"200", "200", "250", "250", 1.25},
        {"150/50", "200", "100", "100", 0.5},
        {"200", "200", "150/100", "250", 1.25},
        {"200", "200", "37,5", "37,5", 0.1875},
    };
    // A composite yield counts as its sum, both as the old value and as the answer: 150/50 is
    // offered as 200, and a typed 150/100 is written as 250. The factor is new over old, 250 / 200
    // = 1,25, so a cost of 60 becomes 75.
    for (const auto& c : cases) {
        DishModel d({60, 40}, 15, QString::fromUtf8(c.out));
        d.line->Num_Norm = QStringLiteral("3");
        d.prompts.expectInput(QStringLiteral("Введите новый выход"), QString::fromUtf8(c.answer));
        ASSERT_TRUE(ReCalcOut(d.ctx, d.ctx.model, 1, 1)) << c.out;
        EXPECT_EQ(d.prompts.initials.last(), QString::fromUtf8(c.offered));
        EXPECT_EQ(d.line->out, QString::fromUtf8(c.written));
        const colBludo& lines = d.ctx.model.dishProds(1);
        EXPECT_EQ(lines.Item(2).out, QString::fromUtf8(c.written));
        EXPECT_NEAR(lines.Item(1).En, 60 * c.factor, 1e-9) << c.out;
        EXPECT_NEAR(lines.Item(1).Brutto, 120 * c.factor, 1e-9);
        EXPECT_NEAR(lines.Item(2).Netto, 40 * c.factor, 1e-9);
        // The markup is a percentage and the portions are a count, so neither scales with the
        // yield.
        EXPECT_EQ(d.line->SV(), 15);
        EXPECT_EQ(d.line->Num_Norm, QStringLiteral("3"));
    }
}

TEST(YieldCorrection, RefusesAYieldOfNoValue) {
    DishModel d({60}, 0, QStringLiteral("200"));
    // Cancelling and an empty answer end quietly; zero and text that is no number bring the
    // message. None of them may touch the lines.
    d.prompts.expectInput(QString(), std::nullopt)
        .expectInput(QString(), QString())
        .expectInput(QString(), QStringLiteral("0"))
        .expectMessage(QStringLiteral("Ошибочный выход рецептуры!"))
        .expectInput(QString(), QStringLiteral("сто"))
        .expectMessage(QStringLiteral("Ошибочный выход рецептуры!"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ReCalcOut(d.ctx, d.ctx.model, 1, 1));
    EXPECT_EQ(d.ctx.model.dishProds(1).Item(1).En, 60);

    // The old yield is the divisor of the factor, so a dish without one is refused before a new
    // yield is asked for; no input is scripted.
    d.line->out = QString();
    d.prompts.expectMessage(QStringLiteral("Ошибочный выход рецептуры!"));
    EXPECT_FALSE(ReCalcOut(d.ctx, d.ctx.model, 1, 1));
    d.prompts.verifyDone();
    EXPECT_EQ(d.prompts.icons.last(), Prompts::Icon::Critical);
}
