/*
 * Checks how products are numbered, named and guarded against a switched base, and how their
 * processing variants are stored and shown. Variants live in the product's own row as twelve
 * numbered pairs, Список for the name and Потери for the value, with the standard value in Out.
 * Processing works through a ProductBase and the settings, which choose how values are converted.
 * Each test calls list() on the ProductBase before anything is written, and most then read the
 * table directly to see what was stored.
 */
#include "reference/processing.h"
#include "reference/product_base.h"
#include "reference/reference_kitchen.h"

#include "core/settings.h"
#include "platform/error.h"

#include <QFile>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

// The highest code is 7 among the products but 12 among the prices, so the next code is 13.
// Counting on from 7 would in time give a new product code 12 and with it the deleted product's
// prices.
TEST(ProductBase, ANewCodeIsAboveEveryCodeOfBothTables) {
    ReferenceKitchen k;
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\") VALUES (3, 'Лук', 'Лук репчатый'), "
                 "(7, 'Соль', NULL);");
    // Prices of product 12, which was deleted, are still in the costing base.
    k.costingSql("INSERT INTO dt102(KodProd, ID_Sel, Price) VALUES (12, 1, 5);");
    Context& ctx = k.start();
    ProductBase products(ctx);

    const auto items = products.list();
    ASSERT_EQ(items.size(), 2u);
    // The list text comes from имя2, which is NULL here; the filled имя, Соль, does not stand in
    // for it.
    EXPECT_EQ(items[1].text, "[без имени]");
    EXPECT_EQ(products.add(), 13);
    const auto p = products.read(13);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->fullName, "Новый продукт");
    EXPECT_EQ(p->shortName, "Новый продукт");
    EXPECT_EQ(p->out.toDouble(), 100); // the table's default
}

TEST(ProductBase, AnEmptyTableListsNothingAndTheFirstProductGetsCode1) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    ProductBase products(ctx);
    EXPECT_TRUE(products.list().empty());
    // With no codes in either table the maximum counts as 0, which gives 1.
    EXPECT_EQ(products.add(), 1);
}

TEST(ProductBase, WritesReachTheProductByCodeAndNeverAnotherBase) {
    ReferenceKitchen k;
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\") VALUES (3, 'Лук', 'Лук'), (4, "
                 "'Мак', 'Мак');");
    QDir().mkpath(k.bases() + "/dop_bp");
    // The copy is made before the rename below, so it also holds a product 4, still called Мак. A
    // write into the wrong base would therefore find a row to change.
    QFile::copy(k.base("db011.mdb"), k.bases() + "/dop_bp/other.mdb");
    Context& ctx = k.start();
    ProductBase products(ctx);
    products.list();
    products.storeNames(4, "Мак", "Мак пищевой");
    EXPECT_EQ(k.productValue("SELECT \"имя2\" FROM dt010 WHERE \"Код\" = 4").toString(),
              "Мак пищевой");
    EXPECT_EQ(k.productValue("SELECT \"имя2\" FROM dt010 WHERE \"Код\" = 3").toString(), "Лук");

    // The product connection moves to the copy without the ProductBase being told; it has to
    // notice on its own before writing.
    ctx.connections.ReConnectSet(2, "dop_bp\\other.mdb", "dt010");
    EXPECT_FALSE(products.sameBase());
    try {
        products.storeNames(4, "x", "x");
        FAIL() << "a write into the switched base";
    } catch (const Error& e) {
        // The number is checked so that some other database error does not pass for the refusal.
        EXPECT_EQ(e.number(), BaseSwitched);
    }
    // productValue() reads through connection 2, which is now the copy. Мак here shows that the
    // refused write did not reach it.
    EXPECT_EQ(k.productValue("SELECT \"имя2\" FROM dt010 WHERE \"Код\" = 4").toString(), "Мак");
}

namespace {

// The processing fields of product 1, as "name=value" for each place 1..12 that has a name,
// then "Out=value".
QString stored(ReferenceKitchen& k) {
    const Rows rows = k.products().query("SELECT * FROM dt010 WHERE \"Код\" = 1");
    QStringList parts;
    for (int n = 1; n <= 12; ++n) {
        const QString name = rows.front().text(QStringLiteral("Список%1").arg(n));
        // Places without a name are left out, but each entry starts with its place number, so a
        // gap stays visible: names at places 1 and 3 give "1:a=10 3:c=30 Out=100".
        if (!name.isEmpty())
            parts << QStringLiteral("%1:%2=%3")
                         .arg(n)
                         .arg(name)
                         .arg(rows.front().text(QStringLiteral("Потери%1").arg(n)));
    }
    parts << "Out=" + rows.front().text("Out");
    return parts.join(' ');
}

} // namespace

// Each case runs one action on a freshly made product and compares the whole row, so a side effect
// on another place or on Out also fails.
TEST(Processing, AddDeleteAndStandardKeepTheVariantsWithoutGaps) {
    struct Case {
        const char* name;
        const char* setup; // SET clause of product 1
        // The returned Outcome is not looked at; a refused action is recognised by an unchanged
        // row.
        std::function<Outcome(Processing&)> act;
        const char* expected;
    };
    // In the first case the product has only Out = 90. Adding first turns that value into variant
    // 1, потери, and then puts the new очистка with 100 at place 2. In the third case the reverse
    // happens: once only a = 10 would remain, its value moves to Out and the list becomes empty.
    const Case cases[] = {
        {"adding to the standard value", "\"Out\" = 90", [](Processing& p) { return p.add(1); },
         "1:потери=90 2:очистка=100 Out=90"},
        {"deleting the first of three",
         "\"Список1\"='a', \"Потери1\"=10, \"Список2\"='b', \"Потери2\"=20, \"Список3\"='c', "
         "\"Потери3\"=30",
         [](Processing& p) { return p.remove(1, 1); }, "1:b=20 2:c=30 Out=100"},
        {"deleting one of two falls back to the other's value",
         "\"Список1\"='a', \"Потери1\"=10, \"Список2\"='b', \"Потери2\"=20",
         [](Processing& p) { return p.remove(1, 2); }, "Out=10"},
        // Stored with a gap at place 2: the row of place 3 is deleted, not place 2's neighbour,
        // and adding closes the gap instead of writing over place 3.
        {"a gap: deleting by field",
         "\"Список1\"='a', \"Потери1\"=10, \"Список3\"='c', "
         "\"Потери3\"=30, \"Список4\"='d', \"Потери4\"=40",
         [](Processing& p) { return p.remove(1, 3); }, "1:a=10 2:d=40 Out=100"},
        {"a gap: adding", "\"Список1\"='a', \"Потери1\"=10, \"Список3\"='c', \"Потери3\"=30",
         [](Processing& p) { return p.add(1); }, "1:a=10 2:c=30 3:очистка=100 Out=100"},
        {"the standard value of a variant", "\"Список1\"='a', \"Потери1\"=75, \"Список2\"='b'",
         [](Processing& p) { return p.makeStandard(1, 1); }, "1:a=75 2:b= Out=75"},
        {"an empty name is refused", "\"Список1\"='a', \"Потери1\"=10",
         [](Processing& p) { return p.setName(1, 1, " "); }, "1:a=10 Out=100"},
    };
    for (const Case& c : cases) {
        ReferenceKitchen k;
        // The row is inserted with defaults and then updated, so Out is 100 in each case whose
        // setup does not set it.
        k.productSql(QStringLiteral("INSERT INTO dt010(\"Код\") VALUES (1); UPDATE dt010 SET %1;")
                         .arg(QString::fromUtf8(c.setup)));
        Context& ctx = k.start();
        ProductBase products(ctx);
        products.list();
        Processing processing(products, ctx.settings);
        c.act(processing);
        EXPECT_EQ(stored(k), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(Processing, TwelveVariantsAreTheLimit) {
    ReferenceKitchen k;
    QString set;
    // Place n gets the name vn and the value n, so a shifted variant can be recognised by its
    // name.
    for (int n = 1; n <= 12; ++n)
        set +=
            QStringLiteral("%1\"Список%2\"='v%2', \"Потери%2\"=%2").arg(n > 1 ? ", " : "").arg(n);
    k.productSql("INSERT INTO dt010(\"Код\") VALUES (1); UPDATE dt010 SET " + set + ";");
    Context& ctx = k.start();
    ProductBase products(ctx);
    products.list();
    Processing processing(products, ctx.settings);
    const Outcome o = processing.add(1);
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.message, "Максимально может быть 12 вариантов.\rУдалите предыдующие варианты");
    // Removing place 5 moves v6 to v12 down to places 5 to 11. That frees place 12 for the added
    // variant and explains v6 at place 5.
    EXPECT_TRUE(processing.remove(1, 5).done);
    EXPECT_TRUE(processing.add(1).done);
    EXPECT_EQ(k.productValue("SELECT \"Список12\" FROM dt010").toString(), "очистка");
    EXPECT_EQ(k.productValue("SELECT \"Список5\" FROM dt010").toString(), "v6");
}

// Both directions use the same formula, 100 / x × 100, which is its own inverse: 80 becomes 125
// and 125 becomes 80. It has no result for 0, so a zero is shown as empty and refused when typed.
TEST(Processing, TheGrossMassModeConvertsBothWaysAndRefusesWhatCannotBeDivided) {
    ReferenceKitchen k;
    k.productSql("INSERT INTO dt010(\"Код\", \"Out\", \"Список1\", \"Потери1\", \"Список2\", "
                 "\"Потери2\") VALUES (1, NULL, 'a', 80, 'b', 0);");
    Context& ctx = k.start();
    ProductBase products(ctx);
    products.list();
    Processing processing(products, ctx.settings);

    // Preservation: as stored.
    auto rows = processingRows(*products.read(1), true);
    EXPECT_EQ(rows[0].value, "80,00");
    // Gross mass: 100 / 80 × 100 = 125; a stored 0 shows empty rather than dividing.
    ctx.settings.Save_Reg(Settings::Calc, "boolProcUseInBase", QStringLiteral("true"));
    // The spelling matters: the lower-case "true" saved above does not switch preservation on, so
    // the setValue() calls below convert what is typed.
    EXPECT_FALSE(preservationMode(ctx.settings)); // exactly "True" only
    rows = processingRows(*products.read(1), false);
    EXPECT_EQ(rows[0].value, "125,00");
    EXPECT_EQ(rows[1].value, "");

    // Typing 40 stores 100 / 40 × 100 = 250; 0 and a lone comma are refused.
    EXPECT_TRUE(processing.setValue(1, 1, "40").done);
    EXPECT_DOUBLE_EQ(k.productValue("SELECT \"Потери1\" FROM dt010").toDouble(), 250);
    EXPECT_FALSE(processing.setValue(1, 1, "0").done);
    EXPECT_FALSE(processing.setValue(1, 1, ",").done);
    // Still 250, so neither refused entry wrote anything.
    EXPECT_DOUBLE_EQ(k.productValue("SELECT \"Потери1\" FROM dt010").toDouble(), 250);
    // The standard row follows the mode: 125 stores 80 in Out.
    EXPECT_TRUE(processing.setValue(1, 0, "125").done);
    EXPECT_DOUBLE_EQ(k.productValue("SELECT \"Out\" FROM dt010").toDouble(), 80);
}

// With l72 set, the same twelve places are read as months. All twelve rows appear even though only
// places 1 and 12 hold a value, and the month names replace the stored чистка.
TEST(Processing, ASeasonalProductShowsTwelveMonthsAndRefusesAZeroMonth) {
    ReferenceKitchen k;
    k.productSql("INSERT INTO dt010(\"Код\", l72, \"Список1\", \"Потери1\", \"Потери12\") VALUES "
                 "(1, 1, 'чистка', 70, 95);");
    Context& ctx = k.start();
    ProductBase products(ctx);
    products.list();
    const auto rows = processingRows(*products.read(1), true);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].name, "январь");
    EXPECT_EQ(rows[0].value, "70,00");
    EXPECT_EQ(rows[11].name, "декабрь");
    EXPECT_EQ(rows[11].value, "95,00");
    // June has no stored value and shows as empty, not as a formatted zero.
    EXPECT_EQ(rows[5].value, "");
    // The costing divides by a month's percentage.
    Processing processing(products, ctx.settings);
    EXPECT_FALSE(processing.setValue(1, 6, "0").done);
}
