#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace darvela::menus {

// What an export of the menu window needs to know of it at the moment it is chosen.
struct MenuSelection {
    QDate date;
    int idReal = -1;
    QString selectedKey; // the key of the menu-tree node selected, "" for none
    int menu = 0;        // the menu of that node, 0 for none
    int slot = 0;        // the dish slot of that node, 0 when it is no dish or product line
};

// The document commands of the two popups of the menu window. They are supplied from outside
// the window; an item whose command is not supplied stays disabled.
struct MenuExports {
    using Action = std::function<void(const MenuSelection&)>;
    Action exportMenus;       // the composed menus into the menu template
    Action exportInOneFile;   // every menu into one blank
    Action card;              // the costing card of the selected dish
    Action cardsAll;          // every card, each in its own workbook
    Action cardsAllInOneBook; // every card in one workbook
    Action cardsToFolder;     // every card as a file of a folder
    Action selectedMenu;      // the selected menu alone
    Action productStatement;  // the statement of products of the composed menus
    Action writeOff;          // the statement written off into the warehouse tables
};

} // namespace darvela::menus
