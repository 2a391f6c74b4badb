#pragma once

#include <QDateTime>
#include <QString>

namespace darvela {

struct Context;
class MenuModel;

namespace costing {

struct DishBase;

// Add_Bludo_To_Menu: puts one recipe of the dish base into menu menuNumber of the model as a
// costed dish: a menu line, and a product list scaled to the requested yield, priced for the
// point of sale, with the seasonal gross correction for the month of `now`; with registerCard
// one costing card is registered (at `now`) and its codes stored on every product line.
// requestedYield may be composite (150/50); when its value is 0 the recipe's yield is used and
// written back. Every failure is reported through the prompts, except a busy or damaged base:
// it ends the operation, takes the dish out of the model again and reaches the caller as the
// program's error (errc::TableLocked, errc::Damaged), so that a command shows it once.
void Add_Bludo_To_Menu(Context& ctx, MenuModel& model, const DishBase& dishBase,
                       const QString& dishName, const QString& recipeTable, QString& requestedYield,
                       int menuNumber, int pointOfSale, bool registerCard,
                       const QDateTime& now = QDateTime::currentDateTime());

// The same on the dish base that connection 3 is on now.
void Add_Bludo_To_Menu(Context& ctx, MenuModel& model, const QString& dishName,
                       const QString& recipeTable, QString& requestedYield, int menuNumber,
                       int pointOfSale, bool registerCard,
                       const QDateTime& now = QDateTime::currentDateTime());

} // namespace costing
} // namespace darvela
