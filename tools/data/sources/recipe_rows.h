#pragma once

#include "data/sources/csv_file.h"
#include "data/sources/kitchen_source.h"

#include <QString>
#include <map>
#include <optional>

// The rows of one group's recipe file, read into the rows of its recipe table.
namespace darvela::data::source {

// The retention profiles: how much of each value a cooking method keeps, in percent. Nothing
// when the file is absent or could not be read.
struct Retention {
    QString file;
    bool absent = false;
    std::optional<std::map<QString, composition::Values>> profiles;
};

// Reads the recipes of f into g; the products they use are added to base.
void readRecipes(const CsvFile& f, Group& g, const ProductBase& products, Retention& retention,
                 DishBase& base, Problems& p);

} // namespace darvela::data::source
