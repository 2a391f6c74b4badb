/*
 * Checks reading dishes from several bases: the main one and the files of an additional folder.
 * The folder and its setting are prepared before the kitchen starts, then bases, dishes and
 * products are read in turn while the test watches which file connection 3 points to.
 */
#include "menu_kitchen.h"
#include "menus/dish_source.h"
#include "support/qt_print.h"

#include <QFile>

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::MenuKitchen;

TEST(DishSource, AdditionalBasesBesideTheMainOneAndAnUnreadableFileSkipped) {
    MenuKitchen kitchen;
    const QString dop = kitchen.bases() + QStringLiteral("/dop_bb");
    QDir().mkpath(dop);
    QFile::copy(kitchen.base("bl_base.mdb"), dop + QStringLiteral("/extra.mdb"));
    QFile junk(dop + QStringLiteral("/broken.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no base at all");
    junk.close();
    // Overrides the 0 that the kitchen's constructor sets; it must come before the start below.
    kitchen.setting("bShowDopBB", QStringLiteral("1"));
    Context& ctx = kitchen.start();

    DishSource source(ctx);
    kitchen.prompts.expectMessage(QStringLiteral("broken.mdb"));
    const auto bases = source.readBases();
    kitchen.prompts.verifyDone();
    // The main base comes first, with an empty file name; broken.mdb costs one message and does
    // not stop the others from being read.
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[0].file, QString());
    EXPECT_EQ(bases[1].file, QStringLiteral("extra.mdb"));
    EXPECT_EQ(bases[1].groups, QStringList({"Первые блюда", "Вторые блюда"}));
    // Connection 3 ends on the main base, and a read moves it to the base it reads.
    EXPECT_TRUE(ctx.connections.path(3).endsWith(QStringLiteral("bl_base.mdb")));
    const auto dishes = source.dishesOfGroup(QStringLiteral("extra.mdb"), 1);
    EXPECT_TRUE(ctx.connections.path(3).endsWith(QStringLiteral("extra.mdb")));
    ASSERT_EQ(dishes.size(), 2u);
    EXPECT_EQ(dishes[0].name + dishes[0].yield, QStringLiteral("Борщ250"));
    const auto products =
        source.productsOfDish(QString(), QStringLiteral("Первые блюда"), QStringLiteral("Борщ"));
    // The read before left the connection on extra.mdb, so asking for the main base has to move it
    // back.
    EXPECT_TRUE(ctx.connections.path(3).endsWith(QStringLiteral("bl_base.mdb")));
    ASSERT_EQ(products.size(), 2u);
    // The net weight of 60, not the gross 80, as text with three decimals and a comma.
    EXPECT_EQ(products[1].name + QLatin1Char(' ') + products[1].net,
              QStringLiteral("Картофель 60,000"));
}
