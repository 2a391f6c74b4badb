#include "core/menu_model.h"

#include <gtest/gtest.h>

using namespace darvela;

// The adding of a dish puts its menu line in first and then takes its list: the first dish of
// an empty model must get list 1, which the preliminary costing's card reads.
TEST(MenuModel, TheFirstDishTakesTheSingleEmptyList) {
    MenuModel model;
    model.recreateMenus({QStringLiteral("Основное меню")});
    model.menu(1).Add().FullName = QStringLiteral("Щи");
    EXPECT_EQ(model.newDishProds(), 1);
    EXPECT_EQ(model.dishProdsCount(), 1);
    model.dishProds(1).Add();

    model.menu(1).Add().FullName = QStringLiteral("Плов");
    EXPECT_EQ(model.newDishProds(), 2);
    EXPECT_EQ(model.dishProdsCount(), 2);
}
