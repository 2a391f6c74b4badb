#pragma once

#include <QString>
#include <QStringList>

namespace darvela {
class Database;
}

// The tables of the three bases, as the program expects them. Dates are DATETIME holding
// "YYYY-MM-DD HH:MM:SS"; the Date columns of the menus and of the price table are text
// "dd.mm.yyyy". Keys are AUTOINCREMENT, so a deleted highest key is never given again, except in
// the card register, whose key restarts when the register is emptied.
namespace darvela::data::schema {

// The CREATE TABLE statements of the costing base: suppliers dt101, prices and markup rules
// dt102, points of sale dt103, delivery notes dt104, units dt105, unit groups, the saved menus
// with every column that the start-up upgrade would add, the card register and the two
// warehouse tables.
QStringList costingTables();
// The product table dt010.
QStringList productTables();
// The catalogue Base_ID of a dish base.
QString catalogueTable();
// One recipe table, columns l1 to l28.
QString recipeTable(const QString& name);

// Empty bases at a path that must not exist yet, with their tables and indexes. The file is made
// as an empty file first, which SQLite takes for an empty database, so no layer ever opens a
// base with the create flag.
void makeCostingBase(const QString& hostPath);
void makeProductBase(const QString& hostPath);
void makeDishBase(const QString& hostPath, const QStringList& recipeTables);

// The same on a base that is open already.
void createTables(Database& db, const QStringList& statements);

} // namespace darvela::data::schema
