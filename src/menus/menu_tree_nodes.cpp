/*
 * Turns the composed menus of the model into plain nodes with keys and texts, with no widget
 * involved. buildMenuTree walks the dish lines of the menus, finds the products of a line through
 * the slot number in its ID, and gathers the dishes under the base they came from. Prices are
 * worked out on the way, since the dish text and the menu total both need them. Keys are built
 * from numbers counted from 1, and callers use them to select a node again after a rebuild.
 */
#include "menus/menu_tree_nodes.h"

#include "core/helpers.h"
#include "core/keys.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "costing/price_rule.h"
#include "platform/numbers.h"

namespace darvela::menus {

namespace {

bool option(const Settings& s, const char* key) {
    return numbers::parseOr0(
               s.Get_Reg(Settings::Calc, QString::fromLatin1(key), QStringLiteral("0"))) == 1;
}

// Both builders take their root keys from here, so a bare root and a full one of the same menu
// carry the same key.
QString menuKey(int k) {
    return keys::MenuRoot + keys::format4(k);
}

} // namespace

std::vector<MenuTreeNode> bareMenuRoots(const MenuModel& model) {
    std::vector<MenuTreeNode> roots;
    for (int k = 1; k <= model.menuCount(); ++k)
        roots.push_back({MenuTreeNode::Kind::Menu, menuKey(k), model.menuName(k), {}});
    return roots;
}

MenuTreeContent buildMenuTree(MenuModel& model, const Settings& settings) {
    MenuTreeContent tree;
    const int lastSlot = model.dishProdsCount();
    for (int k = 1; k <= model.menuCount(); ++k) {
        MenuTreeNode root{MenuTreeNode::Kind::Menu, menuKey(k), model.menuName(k), {}};
        double total = 0;
        // A dish without product lines has no base of its own; it goes with the one before.
        QString base;
        for (const clsProds& line : model.menu(k)) {
            // The ID is the number of a slot in dishProds. Text that parses to 0 falls to the
            // range test below, so such a line adds neither a node nor a price.
            const int s = int(numbers::parseOr0(line.ID));
            if (s < 1 || s > lastSlot)
                continue;
            const colBludo& products = model.dishProds(s);
            if (!products.empty())
                base = products.Item(1).ID;
            // Bases A, B, A give two groups: the third dish joins the first A, and groups stand in
            // order of first appearance.
            MenuTreeNode* group = nullptr;
            for (MenuTreeNode& c : root.children)
                if (c.text == base) {
                    group = &c;
                    break;
                }
            if (!group) {
                root.children.push_back({MenuTreeNode::Kind::Group,
                                         keys::MenuGroup + keys::format4(k) +
                                             keys::format4(int(root.children.size()) + 1),
                                         base,
                                         {}});
                // Taken after the push, which may move the vector's elements, and looked up anew
                // for the next dish.
                group = &root.children.back();
            }
            // The total adds unrounded prices: two dishes at 1.004 show 1.00 each, while their
            // menu shows 2.01.
            const double price = costing::Get_Bludo_Price(model, settings, s, line.SV());
            total += price;
            QString text = line.FullName + QStringLiteral(" [") + numbers::format(price, 2) +
                           QStringLiteral("]");
            if (option(settings, "bOutInMenu"))
                text += QStringLiteral(" [") + numbers::format(Summ_Out(line.out), 0) +
                        QStringLiteral("]");
            else
                text += QStringLiteral(" [") + line.out + QStringLiteral("]");
            MenuTreeNode dish{MenuTreeNode::Kind::Dish,
                              keys::DishNode + keys::format4(k) + keys::format4(s),
                              text,
                              {}};
            if (s == lastSlot)
                tree.lastDishKey = dish.key;
            if (products.empty())
                tree.dishesWithoutProducts << line.FullName;
            for (int p = 1; p <= products.Count(); ++p) {
                const clsProds& pl = products.Item(p);
                dish.children.push_back({MenuTreeNode::Kind::Product,
                                         keys::Product + keys::format4(s) + keys::format4(p),
                                         pl.FullName + QStringLiteral("   [") +
                                             numbers::format(pl.En, 3) + QStringLiteral("]   [") +
                                             numbers::format(pl.Brutto, 3) + QStringLiteral("]"),
                                         {}});
            }
            group->children.push_back(std::move(dish));
        }
        if (option(settings, "bShowPriceMenu"))
            root.text += QStringLiteral(" [") + numbers::format(total, 2) + QStringLiteral("]");
        tree.roots.push_back(std::move(root));
    }
    return tree;
}

} // namespace darvela::menus
