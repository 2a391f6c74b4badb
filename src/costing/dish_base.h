#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace darvela {

struct Context;
class Database;
class ValueCodec;

namespace costing {

// A dish base to read from: an open base and the name of its catalogue table. It refers to
// the base, it does not own it.
struct DishBase {
    Database& db;
    QString catalogue;
};

// The dish base that connection 3 is on now, with the catalogue of the setting Table_Bl_Bases.
DishBase connectionDishBase(Context& ctx);

// One row of the catalogue: a group of recipes and the table that holds them.
struct CatalogueRow {
    QString BD_Table;
    QString BD_Name;
};

// The catalogue in stored order.
std::vector<CatalogueRow> readCatalogue(const DishBase& base);
// The table of the first group whose display name is the given text; nothing when none is.
std::optional<QString> tableOfGroup(const DishBase& base, const QString& displayName);
// Get_BD_Name: the display name of the first group whose table is exactly the given name; "".
QString Get_BD_Name(const DishBase& base, const QString& table);

// One entry of a dish list: the decoded name and yield of a header row.
struct DishEntry {
    QString name;
    QString yield;
};

// The dish list of a recipe table: every row whose element code holds "bld", by encoded name
// (so by the single-byte codes of the names). A table whose rows do not read with the codec's
// key is an error (checkKey), not an empty list.
std::vector<DishEntry> readDishList(const DishBase& base, const ValueCodec& codec,
                                    const QString& table);

// Refuses a recipe table whose element codes do not read with the codec's key, naming the
// setting Code_Key of section Bl and, when it can be told, the key the base was written with.
void checkKey(const DishBase& base, const ValueCodec& codec, const QString& table);

} // namespace costing
} // namespace darvela
