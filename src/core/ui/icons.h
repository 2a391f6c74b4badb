#pragma once

#include <QIcon>

// The program's pictures, drawn in code so that they scale with the screen and need no files.
namespace darvela::icons {

enum class Picture {
    Program,      // the program and its main window
    DishBase,     // a dish base in the dish-base tree
    Group,        // a group of dishes
    Dish,         // a dish
    SemiFinished, // a semi-finished product of a recipe
    Product,      // a product line
    Menu,         // a composed menu
    MenuGroup,    // a group inside a menu
    Save,
    Clear,
    Spreadsheet, // an export to the spreadsheet
    Folder,
    Add,
    Remove,
    Up,
    Down,
    Price,
};

QIcon icon(Picture picture);

} // namespace darvela::icons
