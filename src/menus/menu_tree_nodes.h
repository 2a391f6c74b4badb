#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace darvela {

class MenuModel;
class Settings;

namespace menus {

// What the menu tree shows of the model: menu roots, dish groups by base, dishes with price
// and yield, product lines with cost and gross weight.
struct MenuTreeNode {
    enum class Kind { Menu, Group, Dish, Product };
    Kind kind;
    QString key;
    QString text;
    std::vector<MenuTreeNode> children;
};

struct MenuTreeContent {
    std::vector<MenuTreeNode> roots;
    // The key of the dish of the highest slot, "" when no menu holds it.
    QString lastDishKey;
    // Dishes without product lines, by name, in tree order: each is reported at every rebuild.
    QStringList dishesWithoutProducts;
};

// Generate_Tree_Menu without the widget. The settings are read at every call (bShowPriceMenu,
// bOutInMenu, and VAT through the dish price).
MenuTreeContent buildMenuTree(MenuModel& model, const Settings& settings);

// Prepare_Tree_Menu: the roots alone, bearing only the menu names.
std::vector<MenuTreeNode> bareMenuRoots(const MenuModel& model);

} // namespace menus
} // namespace darvela
