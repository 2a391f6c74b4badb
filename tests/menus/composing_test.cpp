/*
 * Checks the composing operations on a MenuModel in memory and the display tree built from it. The
 * helper dish() adds a dish line to a menu and puts its products in a separate list of the model,
 * linked by a slot number kept as text in the dish's ID. Slots run across all menus, so removing a
 * dish from one menu can change the IDs in another, while moving a dish changes none.
 */
#include "core/menu_model.h"
#include "core/settings.h"
#include "menus/composing.h"
#include "menus/menu_tree_nodes.h"
#include "platform/settings_store.h"

#include "support/qt_print.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::menus;

namespace {

// A dish line of menu k whose product lines cost the given amounts, from the named base.
clsProds& dish(MenuModel& m, int k, const QString& name, const QString& base,
               std::initializer_list<double> costs, double sv = 0,
               const QString& out = QStringLiteral("200")) {
    const int n = m.newDishProds();
    clsProds& d = m.menu(k).Add();
    d.FullName = name;
    d.out = out;
    // A percentage added to the cost of the products.
    d.SV() = sv;
    d.ID = QString::number(n);
    int i = 0;
    for (double c : costs) {
        clsProds& p = m.dishProds(n).Add();
        p.FullName = name + QStringLiteral(" п") + QString::number(++i);
        p.En = c;
        p.Brutto = 60;
        // On a product line ID holds the base name, by which the tree groups dishes, not a slot as
        // on a dish line.
        p.ID = base;
    }
    return d;
}

// Goes depth first with one more leading space per level, so one list comparison checks order,
// nesting, keys and texts together.
QStringList texts(const std::vector<MenuTreeNode>& nodes, const QString& indent = {}) {
    QStringList out;
    for (const MenuTreeNode& n : nodes) {
        out << indent + n.key + QLatin1Char(' ') + n.text;
        out << texts(n.children, indent + QLatin1Char(' '));
    }
    return out;
}

} // namespace

// The name is changed in place: when the whole of it matches no menu it comes back cut at its
// first bracket, even if the cut text matches none either. Case is ignored, and of menus 1 and 4,
// which share a name, the first is found.
TEST(Composing, FindsAMenuByItsNameOrByTheTextOfItsRoot) {
    MenuModel m;
    m.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Банкет [VIP]"), QString(),
                     QStringLiteral("Основное меню")});
    const struct {
        const char* given;
        int menu;
        const char* left;
    } cases[] = {
        {"Основное меню", 1, "Основное меню"},
        {"ОСНОВНОЕ МЕНЮ", 1, "ОСНОВНОЕ МЕНЮ"},
        {"основное меню [154,30]", 1, "основное меню"},
        // The whole name is tried before the text is cut.
        {"Банкет [VIP]", 2, "Банкет [VIP]"},
        {"Банкет [VIP] [12,00]", -1, "Банкет"},
        {"[12,00]", 3, ""},
        {"Диетическое меню", -1, "Диетическое меню"},
    };
    for (const auto& c : cases) {
        QString name = QString::fromUtf8(c.given);
        EXPECT_EQ(GetIDMenuGromName(m, name), c.menu) << c.given;
        EXPECT_EQ(name, QString::fromUtf8(c.left)) << c.given;
    }
}

// The last argument of removeDish is the slot, not the place in the menu. А, Б and В take slots 1,
// 2 and 3; with А gone, Б becomes 1 and В, though in the other menu, becomes 2 together with its
// product list.
TEST(Composing, RemovingADishRenumbersTheSlotsAfterIt) {
    MenuModel m;
    m.recreateMenus({QStringLiteral("1"), QStringLiteral("2")});
    dish(m, 1, QStringLiteral("А"), QStringLiteral("б"), {1});
    dish(m, 1, QStringLiteral("Б"), QStringLiteral("б"), {2});
    dish(m, 2, QStringLiteral("В"), QStringLiteral("б"), {3});
    EXPECT_FALSE(removeDish(m, 2, 1)); // slot 1 is no dish of menu 2
    ASSERT_TRUE(removeDish(m, 1, 1));
    EXPECT_EQ(m.menu(1).Item(1).ID, QStringLiteral("1"));
    EXPECT_EQ(m.menu(2).Item(1).ID, QStringLiteral("2"));
    EXPECT_EQ(m.dishProdsCount(), 2);
    EXPECT_EQ(m.dishProds(2).Item(1).En, 3);
    ASSERT_TRUE(removeDish(m, 1, 1));
    ASSERT_TRUE(removeDish(m, 2, 1));
    // The last dish gone, the model is one empty list again and the next dish takes slot 1.
    EXPECT_EQ(m.dishProdsCount(), 1);
    // A list count of 1 therefore does not prove that a dish exists.
    EXPECT_TRUE(m.dishProds(1).empty());
    EXPECT_EQ(dish(m, 2, QStringLiteral("Г"), QStringLiteral("б"), {4}).ID, QStringLiteral("1"));

    // A first dish without products keeps its list: the next dish takes a list of its own.
    clearMenus(m, {QStringLiteral("1")});
    // This list is empty too, but a dish owns it, so emptiness alone does not make slot 1 free.
    EXPECT_EQ(dish(m, 1, QStringLiteral("Пусто"), QString(), {}).ID, QStringLiteral("1"));
    EXPECT_EQ(dish(m, 1, QStringLiteral("Д"), QStringLiteral("б"), {5}).ID, QStringLiteral("2"));
}

TEST(Composing, MovingADishTakesAllItsValuesAlong) {
    MenuModel m;
    m.recreateMenus({QStringLiteral("1")});
    dish(m, 1, QStringLiteral("А"), QStringLiteral("б"), {1}).Num_Norm = QStringLiteral("10");
    dish(m, 1, QStringLiteral("Б"), QStringLiteral("б"), {2}, 15);
    EXPECT_EQ(moveDish(m, 1, 2, true), MoveResult::AtEnd);
    EXPECT_EQ(moveDish(m, 1, 1, false), MoveResult::AtEnd);
    EXPECT_EQ(moveDish(m, 1, 7, false), MoveResult::NotFound);
    EXPECT_EQ(moveDish(m, 1, 1, true), MoveResult::Moved);
    const clsProds& first = m.menu(1).Item(1);
    const clsProds& second = m.menu(1).Item(2);
    EXPECT_EQ(first.FullName + first.ID + QString::number(first.SV()), QStringLiteral("Б215"));
    EXPECT_EQ(second.FullName + second.ID + second.Num_Norm, QStringLiteral("А110"));
}

TEST(Composing, PortionsRowsAndAnswers) {
    MenuModel m;
    m.recreateMenus({QStringLiteral("Первое"), QStringLiteral("Второе")});
    dish(m, 2, QStringLiteral("А"), QStringLiteral("б"), {1});
    dish(m, 2, QStringLiteral("Б"), QStringLiteral("б"), {1});
    QStringList keys;
    // Menu 1 has no dishes and gives no row, yet the keys keep the second menu's number 2.
    for (const PortionsRow& r : portionsRows(m))
        keys << r.key + QLatin1Char(' ') + r.text;
    EXPECT_EQ(keys, QStringList({"mn2 Второе", "bl2_1 А", "bl2_2 Б"}));

    EXPECT_TRUE(setPortions(m, 2, 2, 2.5));
    EXPECT_EQ(m.menu(2).Item(2).Num_Norm, QStringLiteral("2,5"));
    EXPECT_FALSE(setPortions(m, 2, 3, 1)); // a row that names no line any more
}

// Groups follow the order in which their bases first appear, while dish keys keep the order of the
// menu: А2, the third dish, is shown before Б1, the second. The settings file is in a new folder,
// so the first tree shows the defaults, without totals at the roots.
TEST(MenuTreeNodes, GroupsByBaseWithPricesYieldsAndTotals) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.json")));
    Settings settings(store);
    MenuModel m;
    m.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Пустое")});
    dish(m, 1, QStringLiteral("А1"), QStringLiteral("Основная"), {10, 20}, 10,
         QStringLiteral("150/50"));
    // 5.125 is exact in binary and so a true tie: rounding half to even would show 5,12.
    dish(m, 1, QStringLiteral("Б1"), QStringLiteral("Доп"), {5.125});
    dish(m, 1, QStringLiteral("А2"), QStringLiteral("Основная"), {2});
    dish(m, 1, QStringLiteral("Пусто"), QString(), {});

    MenuTreeContent t = buildMenuTree(m, settings);
    // А1: (10 + 20) × 110 / 100 = 33; Б1: 5,125 shows 5,13 (half away from zero).
    EXPECT_EQ(texts(t.roots), QStringList({
                                  "mmn0001 Основное меню",
                                  " smn00010001 Основная",
                                  "  blu00010001 А1 [33,00] [150/50]",
                                  "   pro00010001 А1 п1   [10,000]   [60,000]",
                                  "   pro00010002 А1 п2   [20,000]   [60,000]",
                                  "  blu00010003 А2 [2,00] [200]",
                                  "   pro00030001 А2 п1   [2,000]   [60,000]",
                                  // Without products it goes with the dish before it.
                                  "  blu00010004 Пусто [0,00] [200]",
                                  " smn00010002 Доп",
                                  "  blu00010002 Б1 [5,13] [200]",
                                  "   pro00020001 Б1 п1   [5,125]   [60,000]",
                                  "mmn0002 Пустое",
                              }));
    // The last dish of the menu, not the last one shown, which is Б1.
    EXPECT_EQ(t.lastDishKey, QStringLiteral("blu00010004"));
    EXPECT_EQ(t.dishesWithoutProducts, QStringList{QStringLiteral("Пусто")});

    settings.Save_Reg(Settings::Calc, QStringLiteral("bShowPriceMenu"), QStringLiteral("1"));
    settings.Save_Reg(Settings::Calc, QStringLiteral("bOutInMenu"), QStringLiteral("1"));
    m.menu(1).Item(1).Num_Norm = QStringLiteral("10"); // portions do not change the total
    t = buildMenuTree(m, settings);
    // 33 + 5,125 + 2 + 0 = 40,125
    EXPECT_EQ(t.roots[0].text, QStringLiteral("Основное меню [40,13]"));
    // The yield 150/50 now appears as its sum, 200.
    EXPECT_EQ(t.roots[0].children[0].children[0].text, QStringLiteral("А1 [33,00] [200]"));
    EXPECT_EQ(t.roots[1].text, QStringLiteral("Пустое [0,00]"));
}
