/*
 * Checks the price table, markup rules, menu variants, value formatting and the switching of
 * costing bases. Apart from the formatting checks, each test builds a ReferenceKitchen, takes the
 * Context from start() and works on that; rows the test needs are put in by SQL before start().
 * Results are judged twice where it matters: by what a call returns and by what the tables,
 * settings or connections hold afterwards. Within a test the steps share one state, so a later
 * expectation often rests on an earlier write.
 */
#include "reference/additional_bases.h"
#include "reference/menu_variants.h"
#include "reference/options.h"
#include "reference/prices.h"
#include "reference/reference_kitchen.h"

#include "core/settings.h"
#include "costing/price_rule.h"
#include "platform/error.h"

#include <QFile>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

// Show_Price writes to the base when a product has no supplier row, so both sides are pinned:
// product 5 must not gain a row, and product 6 must gain exactly one, although it already has a
// markup rule in the same table.
TEST(PriceTable, AFirstRowOnlyForAProductWithoutAnyPriceRow) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 1);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База'), (2, 'Рынок');"
                 // Product 5 is priced by supplier 3, who was deleted, in a unit that is gone.
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (5, 3, 9, 12.5);"
                 // Product 6 has only a markup rule.
                 "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (6, 1, 10);");
    Context& ctx = k.start();
    PriceTable prices(ctx);

    // The second showing would reveal a row wrongly added by the first.
    for (int showing = 0; showing < 2; ++showing) {
        const auto rows = prices.Show_Price(5);
        ASSERT_EQ(rows.size(), 1u);
        // Neither supplier 3 nor unit 9 has a row of its own, yet the price must still be listed,
        // with null names instead of being dropped.
        EXPECT_FALSE(rows[0].supplierName.isValid());
        EXPECT_FALSE(rows[0].unitName.isValid());
        EXPECT_DOUBLE_EQ(rows[0].price.toDouble(), 12.5);
    }
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt102 WHERE KodProd = 5").toInt(), 1);

    // The first showing inserts the row with supplier 1 and unit 1; the second must find that row
    // and not insert another.
    for (int showing = 0; showing < 2; ++showing) {
        const auto rows = prices.Show_Price(6);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].supplierName.toString(), "База");
        EXPECT_EQ(rows[0].unitName.toString(), "кг");
    }
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt102 WHERE KodProd = 6 AND ID_Sel = 1").toInt(),
              1);
    // The rule is still no price row.
    EXPECT_EQ(k.costingValue("SELECT ID_Sel FROM dt102 WHERE KodProd = 6 AND ID_Real = 1"),
              QVariant());
}

TEST(PriceTable, AnEditedCellLeavesTheOthersAsStored) {
    ReferenceKitchen k;
    // Kol, Price and Nac carry three decimals on purpose: writing back a value rounded to two
    // would change them and be noticed.
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 1), (2, 'г', 0.001);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База');"
                 "INSERT INTO dt102(ID, KodProd, ID_Sel, EdI, Kol, Price, Nac, Date) VALUES "
                 "(1, 5, 1, 1, 2.345, 0.125, 7.555, '01.02.2024');");
    Context& ctx = k.start();
    PriceTable prices(ctx);
    prices.Show_Price(5);

    EXPECT_TRUE(prices.storeDeliveryMarkup(1, "10").done);
    EXPECT_TRUE(prices.storeUnit(1, 2).done);
    const Rows r = k.costing().query("SELECT Kol, Price, Nac, Date, EdI FROM dt102 WHERE ID = 1");
    EXPECT_DOUBLE_EQ(r[0].number("Kol"), 2.345);
    EXPECT_DOUBLE_EQ(r[0].number("Price"), 0.125); // not 0.13 as the grid shows it
    EXPECT_DOUBLE_EQ(r[0].number("Nac"), 10);
    EXPECT_EQ(r[0].text("Date"), "01.02.2024");
    EXPECT_EQ(r[0].number("EdI"), 2);

    // Refused: no number, a unit that is gone, a row that is gone.
    EXPECT_FALSE(prices.storePrice(1, ",,").done);
    // Row 1 exists, so this refusal can only come from unit 7, which is absent from dt105.
    EXPECT_EQ(prices.storeUnit(1, 7).message, "Ошибка поиска ключа системы коэффициентов");
    EXPECT_EQ(prices.storePrice(99, "1").message, "Не удалось найти запись");
    EXPECT_DOUBLE_EQ(k.costingValue("SELECT Price FROM dt102 WHERE ID = 1").toDouble(), 0.125);
}

// A rule is a row of dt102 with ID_Real set to a point; it holds a percentage over the base price,
// not a price. The steps build on each other: the rule is created for point 2, moved to point 3,
// repriced there and finally removed.
TEST(PriceTable, MarkupRulesByPriceAndByPoint) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 1);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База');"
                 "INSERT INTO dt103(ID, l1) VALUES (1, 'Буфет'), (2, 'Буфет'), (3, 'Зал');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price, Nac) VALUES (5, 1, 1, 80, 25);");
    Context& ctx = k.start();
    // The date source is passed in, so the date stamped on a rule is fixed and can be compared
    // below as 15.03.2024.
    PriceTable prices(ctx, [] { return QDate(2024, 3, 15); });
    prices.Show_Price(5);

    // b = 80 × (100 + 25) / 100 = 100 with no global markup.
    EXPECT_DOUBLE_EQ(prices.basePrice(1, 5), 100);
    // The second of two points of one name gets its own rule.
    EXPECT_TRUE(prices.setRulePoint(5, std::nullopt, 0, 2).done);
    EXPECT_TRUE(prices.setRulePrice(5, 2, 1, "90").done); // (90 − 100) / 100 × 100 = −10
    auto rules = prices.Show_Nac(5, 1);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].point, 2);
    EXPECT_DOUBLE_EQ(rules[0].nac.toDouble(), -10);
    // The price shown is worked back from the stored markup: 100 × (100 − 10) / 100 = 90.
    EXPECT_DOUBLE_EQ(rules[0].price, 90);
    EXPECT_EQ(k.costingValue("SELECT Date FROM dt102 WHERE ID_Real = 2").toString(), "15.03.2024");
    // The free points: 1 and 3.
    const auto free = prices.freePoints(5);
    // Only point 2 is taken. Point 1 stays free although it has the same name, so occupancy goes
    // by ID.
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0].id, 1);
    EXPECT_EQ(free[1].id, 3);
    // Moving the rule keeps its markup.
    EXPECT_TRUE(prices.setRulePoint(5, rules[0].id, 2, 3).done);
    rules = prices.Show_Nac(5, 1);
    EXPECT_EQ(rules[0].point, 3);
    EXPECT_DOUBLE_EQ(rules[0].nac.toDouble(), -10);

    // The markup reaches the rule as its text, 15 significant digits: 100,1 is
    // 100.0999999999999943… in binary, so (100,1 − 100) / 100 × 100 = 0.099999999999994…,
    // stored as 0.0999999999999943.
    EXPECT_TRUE(prices.setRulePrice(5, 3, 1, "100,1").done);
    // The comparison is exact because EXPECT_DOUBLE_EQ allows four units in the last place and
    // would also accept the unrounded result.
    EXPECT_EQ(k.costingValue("SELECT Nac FROM dt102 WHERE ID_Real = 3").toDouble(),
              0.0999999999999943);

    // Without a base price no markup follows from a price.
    EXPECT_FALSE(prices.setRulePrice(5, 3, 2, "120").done);
    // A lone minus is no number and is refused, unlike the empty text that follows.
    EXPECT_FALSE(prices.setRuleMarkup(5, 3, "-").done);
    EXPECT_TRUE(prices.setRuleMarkup(5, 3, "").done); // an empty markup stores 0
    EXPECT_DOUBLE_EQ(k.costingValue("SELECT Nac FROM dt102 WHERE ID_Real = 3").toDouble(), 0);
    prices.removeRule(5, 3);
    EXPECT_TRUE(prices.Show_Nac(5, 1).empty());
}

TEST(MenuVariants, StoredContiguouslyAndAHundredAtMost) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    // Menu4 is left unset, so loading has to step over a gap: the three default names come first
    // and Menu5 ends up fourth.
    ctx.settings.Save_Reg(Settings::Calc, "Menu5", QStringLiteral("Пятое"));
    EXPECT_EQ(loadMenuVariants(ctx),
              QStringList({"Основное меню", "Диетическое меню", "Банкетное меню", "Пятое"}));
    ASSERT_TRUE(saveMenuVariants(ctx, {"Первое", "Пятое"}));
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Calc, "Menu2", {}), "Пятое");
    // Saving two names must also remove the old Menu5, or the next load would bring it back as an
    // extra variant. The fallback text shows that the key is gone.
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Calc, "Menu5", "нет"), "нет");
    EXPECT_EQ(ctx.MenuTypeNames, QStringList({"Первое", "Пятое"}));

    QStringList many;
    for (int i = 1; i <= 101; ++i)
        many << QString::number(i);
    // A list of 101 is refused whole, not cut to 100, and the names in memory stay as they were.
    EXPECT_FALSE(saveMenuVariants(ctx, many));
    EXPECT_EQ(ctx.MenuTypeNames, QStringList({"Первое", "Пятое"}));
    many.removeLast();
    EXPECT_TRUE(saveMenuVariants(ctx, many));
    EXPECT_EQ(ctx.MenuTypeNames.size(), 100);
}

TEST(Options, NumbersAndStatesAsTheWindowShowsThem) {
    EXPECT_EQ(formatNumber("12,5").value_or("-"), "12,50");
    EXPECT_EQ(storedState("2").value_or(-1), 2);
    // This tests that the optional is empty, not that the state is 0.
    EXPECT_FALSE(storedState("5"));
    EXPECT_FALSE(storedState("да"));
}

// The two files fail at different depths: b.mdb is not a database at all, while c.mdb opens but
// lacks the required table. Either way the connections, the path and the setting must all keep
// their old values.
TEST(AdditionalBases, AFailedSwitchLeavesEverythingAsItWas) {
    ReferenceKitchen k;
    QDir().mkpath(k.bases() + "/dop_calc");
    // A file that is no base, and a base without the source table.
    QFile junk(k.bases() + "/dop_calc/b.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a base");
    junk.close();
    darvela::testing::makeBase(k.bases() + "/dop_calc/c.mdb", "CREATE TABLE other(x);");
    Context& ctx = k.start();
    const QString before = ctx.connections.path(1);

    // Listing goes by file and does not look inside, so both unusable files are offered after the
    // standard entry.
    EXPECT_EQ(listBases(ctx, BaseKind::Costing), QStringList({"(стандартная)", "b.mdb", "c.mdb"}));
    for (const char* file : {"b.mdb", "c.mdb"}) {
        EXPECT_THROW(install(ctx, BaseKind::Costing, QString::fromLatin1(file)), Error) << file;
        EXPECT_EQ(ctx.connections.path(1), before);
        // Connections 1 and 4 start on the same file, and a failed switch must not separate them.
        EXPECT_EQ(ctx.connections.path(4), before);
        EXPECT_EQ(ctx.paths.dbWS, "db101.mdb");
        EXPECT_EQ(ctx.settings.Get_Reg(Settings::Losses, "dbWS", "нет"), "нет");
    }
}

TEST(AdditionalBases, ASwitchedCostingBaseIsUpgradedAndBothConnectionsFollow) {
    ReferenceKitchen k;
    QDir().mkpath(k.bases() + "/dop_calc");
    // An old costing base: saved menus without the later columns, and no card register.
    darvela::testing::makeBase(k.bases() + "/dop_calc/a.mdb",
                               "CREATE TABLE \"Группы_ЕдИ\"(ID INTEGER PRIMARY KEY);"
                               "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, NameMenu TEXT);");
    Context& ctx = k.start();
    k.prompts.verifyDone();
    // With no setting stored, the standard entry at index 0 is preselected.
    EXPECT_EQ(preselected(ctx, BaseKind::Costing, listBases(ctx, BaseKind::Costing)), 0);

    EXPECT_EQ(install(ctx, BaseKind::Costing, "a.mdb"), "dop_calc\\a.mdb");
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Losses, "dbWS", {}), "dop_calc\\a.mdb");
    EXPECT_EQ(ctx.paths.dbWS, "dop_calc\\a.mdb");
    // Addresses are compared, not paths: both numbers must give the same Database object, not two
    // objects opened on one file.
    EXPECT_EQ(&ctx.connections.db(4), &ctx.connections.db(1));
    EXPECT_TRUE(ctx.connections.db(1).path().endsWith("dop_calc/a.mdb"));
    // The column and the register table were not in the file made above, so install() itself must
    // have added them.
    EXPECT_TRUE(ctx.connections.db(1).hasColumn("Menu", "Код_Карты"));
    EXPECT_TRUE(ctx.connections.db(1).hasTable("Реестр_Калькуляций"));
    EXPECT_EQ(preselected(ctx, BaseKind::Costing, listBases(ctx, BaseKind::Costing)), 1);

    // Back to the standard base: the setting goes.
    EXPECT_EQ(install(ctx, BaseKind::Costing, "(стандартная)"), "db101.mdb");
    // Returning to the standard base deletes the key instead of storing db101.mdb in it.
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Losses, "dbWS", "нет"), "нет");
    EXPECT_TRUE(ctx.connections.db(4).path().endsWith("DB/db101.mdb"));
}
