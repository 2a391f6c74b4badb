#pragma once

namespace darvela {
class Database;
}

namespace darvela::data {

// The indexes that the program's queries rely on: the price table by product, the saved menus
// by point of sale, date and name, and every recipe table by its element code (with the
// columns of a group's dish list). Tables that are missing are skipped; existing indexes are
// kept.
void createKnownIndexes(Database& db);

} // namespace darvela::data
