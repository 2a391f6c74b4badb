#pragma once

#include "data/sources/composition_list.h"
#include "data/sources/csv_file.h"

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The text sources of a data folder, read and checked before anything is written. Rows refer to
// each other by what a cook sees: a product by its code, a supplier, point of sale, unit or
// cooking method by its name; the tool turns names into the bases' keys.
namespace darvela::data {

// Where the files of one base come from: its own folder, and for an additional base the main
// source for every file its own folder lacks.
struct SourceFolder {
    QString own;
    QString fallback;
    QString file(const QString& name) const;
    bool has(const QString& name) const;
};

struct Product {
    int code = 0;
    QString fullName;
    QString shortName;
    double out = 100; // preservation percentage while there is no processing variant
    std::vector<std::pair<QString, double>> variants;
    std::optional<std::array<double, 12>> months; // seasonal: percentage kept per month
    composition::Values per100g;                  // nutrients in 100 g of net mass
    QString file;                                 // where its row stands in the source, if there
    int line = 0;
};

struct ProductBase {
    std::map<int, Product> products;
    QString source = QStringLiteral("products.csv"); // where an unknown code is said to be missing
    bool readable = true;  // false when that file could not be read: codes are then not checked
    std::set<int> refused; // codes of rows refused: a row that uses one adds no fault
    const Product* find(int code) const;
};

struct Supplier {
    QString name, comment;
};
struct Point {
    QString name, markup; // the markup as typed, "" for none
};
struct Unit {
    QString name;
    double koef = 1;
};
struct PriceRow {
    int product = 0, supplier = 0, unit = 0; // keys from 1
    double price = 0;
    std::optional<double> markup, quantity;
    QString date;
};
struct MarkupRule {
    int product = 0, point = 0;
    std::optional<double> markup;
    QString date;
};

// A warning of the source: nothing is refused for it, but the cook should know.
struct Note {
    QString file;
    int line = 0;
    QString what;
};

struct CostingBase {
    std::vector<Note> notes; // prices of 0, point markups that the program rounds
    std::vector<Supplier> suppliers;
    std::vector<Point> points;
    std::vector<Unit> units;
    std::vector<PriceRow> prices;
    std::vector<MarkupRule> markups;
};

// One row of a recipe table, plain: its columns by their numbers, l(1) to l(28) for l1 to l28.
// raw(n) marks a column stored as it stands, such as l16 to l18 holding the unencoded "0" of
// none or zero.
class RecipeRow {
public:
    static constexpr int Columns = 28;

    QString& l(int n) { return values_.at(size_t(n - 1)); }
    const QString& l(int n) const { return values_.at(size_t(n - 1)); }
    bool& raw(int n) { return raw_.at(size_t(n - 1)); }
    bool raw(int n) const { return raw_.at(size_t(n - 1)); }

private:
    std::array<QString, Columns> values_;
    std::array<bool, Columns> raw_{};
};

struct Group {
    QString table, name;
    int recipes = 0;
    std::vector<RecipeRow> rows;
};

struct DishBase {
    std::vector<Note> notes; // dishes whose names only look alike
    std::vector<Group> groups;
    std::vector<int> usedProducts;                     // in order of first use
    std::map<int, std::pair<QString, int>> firstUseAt; // product → file and line of that use
};

ProductBase readProductBase(const SourceFolder& src, Problems& problems);
// Nutrients go with the products a dish base refers to; they are not part of a product base.
void readNutrients(const SourceFolder& src, ProductBase& base, Problems& problems);
CostingBase readCostingBase(const SourceFolder& src, const ProductBase& products,
                            Problems& problems);
DishBase readDishBase(const SourceFolder& src, const ProductBase& products, Problems& problems);

} // namespace darvela::data
