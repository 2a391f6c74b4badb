#pragma once

#include "menus/menu_exports.h"

#include <QDate>
#include <memory>

namespace darvela {

struct Context;
class MainWindow;
class Excel;
class CostingCardCommands;

namespace documents {
class MenuPrinter;
class MenuWindowDriver;
} // namespace documents

// The documents' commands of the main menu, and what they share for the run: the menu print, whose
// last workbook and row an appending print continues.
class DocumentCommands {
public:
    DocumentCommands(Context& context, MainWindow& window, Excel& excel);
    ~DocumentCommands();

    // The menu window's document commands that the documents supply.
    menus::MenuExports menuExports();

private:
    // Every card of the composed menus, each its own workbook or one workbook per menu.
    void cardBatch(bool inOneBook, const QDate& date);

    Context& context_;
    MainWindow& window_;
    Excel& excel_;
    std::unique_ptr<documents::MenuPrinter> printer_;
    std::unique_ptr<CostingCardCommands> cards_;
    std::unique_ptr<documents::MenuWindowDriver> menuWindow_;
};

} // namespace darvela
