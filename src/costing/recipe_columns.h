#pragma once

#include <QString>

namespace darvela {

class Row;
class ValueCodec;

namespace costing {

// Get_Bl_l1 .. Get_Bl_l27: one column of a recipe row, decoded and converted. A missing value
// gives the column's default; a value that does not convert is an Error (13).
class RecipeColumns {
public:
    RecipeColumns(const Row& row, const ValueCodec& codec) : row_(row), codec_(codec) {}

    QString text(int column) const; // l1..l3, l6..l15, l19..l21, l23, l24, l27
    short whole(int column) const;  // l4, l5
    QString l16() const;            // the plain "0" means none
    double l17() const;             // a stored value that is numerically zero means 0
    double l18() const;             // the plain "0" means 0
    bool l22() const;
    bool l25() const; // stored plain

    bool has(int column) const;

private:
    QString stored(int column) const;
    bool isNull(int column) const;
    double decimal(int column) const;

    const Row& row_;
    const ValueCodec& codec_;
};

// A decimal number of the dish base: "." or "," as the decimal point; an Error (13) otherwise.
double readDecimal(const QString& text);

} // namespace costing
} // namespace darvela
