#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace darvela {

// The 83 composition values of a record, in the order of the record. They are summed, scaled
// and folded uniformly through this one table; only a few have a meaning of their own.
namespace hs {
inline constexpr int Count = 83;
extern const std::array<const char16_t*, Count> names;
// Positions of the values that the program itself interprets.
int index(const QString& name); // -1 for an unknown name
extern const int Bel, Gir, MD, Kr, SV, AM, Hol;
// The composition list of a recipe row: 98 positions joined by "<Str>". The value each position
// feeds, nullptr for positions 16 to 23, which feed nothing; "En" is the record's own member, and
// a few values are fed from two positions.
inline constexpr int ListPositions = 98;
extern const std::array<const char16_t*, ListPositions> listFields;
} // namespace hs

// The one record of the program: a line of a recipe card, a dish line of a menu, a product line
// of a dish or an accumulator of nutrient totals. A bag of values; what each means depends on
// the kind of row (see menu_model.h).
struct clsProds {
    bool Expand = false;
    QString ID_Prod;
    QString ID;
    QString NameND;
    QString ID_Price;
    bool HS_Full = false;
    QString Oform;
    short ID_MB = 0;
    short TN_Vid = 0;
    QString Num_Norm;
    QString out;
    double En = 0;
    std::array<double, hs::Count> composition{};
    double Netto = 0;
    double Brutto = 0;
    QString ND;
    QString Num_In_Base;
    QVariant Kod;
    QString FullName;
    QString ShortName;

    double& value(int hsIndex) { return composition.at(size_t(hsIndex)); }
    double value(int hsIndex) const { return composition.at(size_t(hsIndex)); }
    // SV holds a dish's own markup on a menu line.
    double& SV() { return composition[size_t(hs::SV)]; }
    double SV() const { return composition[size_t(hs::SV)]; }
    QString kodText() const { return Kod.isValid() ? Kod.toString() : QString(); }
};

// An ordered list of records numbered from 1: a recipe card, the dish lines of one menu or the
// product lines of one dish. Item() and Remove() refuse a position outside 1..Count().
class colBludo {
public:
    clsProds& Add();
    clsProds& Item(int position);
    const clsProds& Item(int position) const;
    int Count() const { return int(lines_.size()); }
    void Remove(int position);
    bool empty() const { return lines_.empty(); }

    auto begin() { return lines_.begin(); }
    auto end() { return lines_.end(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<clsProds> lines_;
};

// One composed menu: its dish lines.
struct colRation {
    colBludo lines;
};

} // namespace darvela
