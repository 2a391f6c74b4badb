#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace darvela {

class colBludo;
class MenuModel;

namespace menus {

// GetIDMenuGromName: the menu that bears the name, letter case ignored; -1 for none. The whole
// name is tried first, so a menu whose own name holds "[" is found; only then is a tree text
// such as "Основное меню [154,30]" cut before its " [". The caller's text keeps the name found.
int GetIDMenuGromName(const MenuModel& model, QString& name);

// The position (1-based) of the first dish line of the menu whose ID names the slot; 0 for none.
int lineOfSlot(const colBludo& menu, int slot);

// Removes the dish of the slot from menu k; later slots move down and their lines follow.
// False when no line of that menu holds the slot.
bool removeDish(MenuModel& model, int k, int slot);

enum class MoveResult { Moved, AtEnd, NotFound };
// Dishe_Move: exchanges the dish of the slot with its neighbour in menu k; every value of both
// lines goes with its line.
MoveResult moveDish(MenuModel& model, int k, int slot, bool down);

// Clear_All_Menu without the question: one empty menu per variant name, one empty list.
void clearMenus(MenuModel& model, const QStringList& variantNames);

// One row of the portions list: a menu header (dish 0) or a dish line of it.
struct PortionsRow {
    QString key; // "mn" + k, or "bl" + k + "_" + j
    int menu = 0;
    int dish = 0;
    QString text;
    QString portions;
};
// Prods_Show: the menus that hold dishes, each followed by its dish lines.
std::vector<PortionsRow> portionsRows(const MenuModel& model);

// Sets the portions of dish line j of menu k, as the text of the number; false when the list
// no longer holds that line (it was removed while the list was shown).
bool setPortions(MenuModel& model, int k, int j, double portions);

} // namespace menus
} // namespace darvela
