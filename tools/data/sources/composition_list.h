#pragma once

#include "core/records.h"

#include <QString>
#include <map>

// The composition lists of the recipe rows that the tool writes (their layout: hs::listFields).
namespace darvela::data::composition {

inline constexpr int Positions = hs::ListPositions;

// The value named by a column header of the nutrient and retention files: the value's own name
// ("Bel") or its Russian name ("Белки"), without regard to case. "" when unknown.
QString fieldForHeader(const QString& header);

// Values by field name.
using Values = std::map<QString, double>;

// The list of a product row: the given values in every position they feed, other positions empty.
QString productList(const Values& values);

// The list of a dish or semi-finished row: the percentage kept of every value, 100 where the
// profile is silent. An empty position there would read as 0 and wipe the totals.
QString keptList(const Values& percentages);

// A number as the dish base writes it: "." as decimal point, at most three decimals.
QString baseNumber(double value);

} // namespace darvela::data::composition
