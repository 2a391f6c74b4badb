#include "menus/composing.h"

#include "core/menu_model.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <utility>

namespace darvela::menus {

namespace {

int findName(const MenuModel& model, const QString& name) {
    const QString folded = text::fold(name);
    for (int k = 1; k <= model.menuCount(); ++k)
        if (text::fold(model.menuName(k)) == folded)
            return k;
    return -1;
}

} // namespace

int GetIDMenuGromName(const MenuModel& model, QString& name) {
    if (const int k = findName(model, name); k != -1)
        return k;
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    if (bracket < 0)
        return -1;
    name = bracket <= 1 ? QString() : name.left(bracket - 1);
    return findName(model, name);
}

int lineOfSlot(const colBludo& menu, int slot) {
    for (int j = 1; j <= menu.Count(); ++j)
        if (numbers::parseOr0(menu.Item(j).ID) == slot)
            return j;
    return 0;
}

bool removeDish(MenuModel& model, int k, int slot) {
    colBludo& menu = model.menu(k);
    const int j = lineOfSlot(menu, slot);
    if (j == 0)
        return false;
    menu.Remove(j);
    if (slot >= 1 && slot <= model.dishProdsCount())
        model.removeDishProds(slot);
    return true;
}

MoveResult moveDish(MenuModel& model, int k, int slot, bool down) {
    colBludo& menu = model.menu(k);
    const int i = lineOfSlot(menu, slot);
    if (i == 0)
        return MoveResult::NotFound;
    const int other = down ? i + 1 : i - 1;
    if (other < 1 || other > menu.Count())
        return MoveResult::AtEnd;
    std::swap(menu.Item(i), menu.Item(other));
    return MoveResult::Moved;
}

void clearMenus(MenuModel& model, const QStringList& variantNames) {
    model.recreateMenus(variantNames);
    model.resetDishProds();
}

std::vector<PortionsRow> portionsRows(const MenuModel& model) {
    std::vector<PortionsRow> rows;
    for (int k = 1; k <= model.menuCount(); ++k) {
        const colBludo& menu = model.menu(k);
        if (menu.empty())
            continue;
        rows.push_back({QStringLiteral("mn%1").arg(k), k, 0, model.menuName(k), {}});
        for (int j = 1; j <= menu.Count(); ++j)
            rows.push_back({QStringLiteral("bl%1_%2").arg(k).arg(j), k, j, menu.Item(j).FullName,
                            menu.Item(j).Num_Norm});
    }
    return rows;
}

bool setPortions(MenuModel& model, int k, int j, double portions) {
    if (k < 1 || k > model.menuCount())
        return false;
    colBludo& menu = model.menu(k);
    if (j < 1 || j > menu.Count())
        return false;
    menu.Item(j).Num_Norm = numbers::plain(portions);
    return true;
}

} // namespace darvela::menus
