#include "costing/dish_base.h"
#include "kitchen.h"

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::Kitchen;

namespace {

QStringList names(const std::vector<DishEntry>& list) {
    QStringList n;
    for (const DishEntry& d : list)
        n << d.name;
    return n;
}

} // namespace

TEST(DishBase, DishListFollowsTheSingleByteCodes) {
    Kitchen k;
    k.recipeTable("t", "Супы");
    // Stored out of order. In the Cyrillic code page Ё is 168, А 192, Щ 217, а 224; Latin
    // letters lie below them all, and a name that begins another comes first.
    for (const char* n : {"аджика", "Щи", "Борщ", "Ёжики", "Борщ с фасолью", "Zucchini", "Аджика"})
        k.header("t", QString::fromUtf8(n), "250");
    // Only rows whose element code holds "bld" are dishes; a second one shows the dish twice.
    k.product("t", "Борщ", 5, "Свёкла", "50", "40");
    k.header("t", "Щи", "300", "2", "xbld0002");
    Context& ctx = k.start();

    const std::vector<DishEntry> list = readDishList(connectionDishBase(ctx), ctx.codec, "t");
    EXPECT_EQ(names(list), QStringList({"Zucchini", "Ёжики", "Аджика", "Борщ", "Борщ с фасолью",
                                        "Щи", "Щи", "аджика"}));
    EXPECT_EQ(list.front().yield, "250");
}

TEST(DishBase, CatalogueLookups) {
    Kitchen k;
    k.recipeTable("soups", "Супы");
    k.recipeTable("mains", "Вторые");
    k.recipeTable("extra", "супы");
    Context& ctx = k.start();
    const DishBase base = connectionDishBase(ctx);

    ASSERT_EQ(readCatalogue(base).size(), 3u);
    EXPECT_EQ(readCatalogue(base)[1].BD_Table, "mains");
    // By display name: without regard to case, Cyrillic too; the first row wins.
    EXPECT_EQ(tableOfGroup(base, "СУПЫ").value_or("-"), "soups");
    EXPECT_FALSE(tableOfGroup(base, "Каши"));
    // By table name: exactly.
    EXPECT_EQ(Get_BD_Name(base, "extra"), "супы");
    EXPECT_EQ(Get_BD_Name(base, "soups"), "Супы");
    EXPECT_EQ(Get_BD_Name(base, "SOUPS"), "");
}
