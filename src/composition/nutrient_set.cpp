/*
 * Gives the nutrients of a product record one common index, so that code can loop over them
 * instead of naming each. The table pairs every name with its scaling rule; on first use the names
 * are resolved to record columns, and the result is kept for the rest of the run. Reading, adding
 * and scaling all go through that resolved list, so index k means the same nutrient everywhere.
 */
#include "composition/nutrient_set.h"

#include "core/records.h"
#include "platform/error.h"
#include "platform/numbers.h"

namespace darvela::composition {

namespace {

using S = Scaling;

// clang-format off
constexpr std::array<std::pair<const char16_t*, Scaling>, NutrientCount> table = {{
    {u"Bel", S::Percent}, {u"BelG", S::Percent}, {u"BelR", S::Percent}, {u"cGir", S::Percent},
    {u"CUg", S::Percent}, {u"UG_SV", S::Kept}, {u"Gir_SV", S::Kept}, {u"Gir", S::Percent},
    {u"GirG", S::Percent}, {u"GirR", S::Percent}, {u"MD", S::Percent}, {u"Kl", S::Percent},
    {u"Kr", S::Percent}, {u"SV", S::SvRule}, {u"AM", S::Percent}, {u"AO", S::Percent},
    {u"En", S::Percent},
    {u"a", S::Percent}, {u"b", S::Percent}, {u"B1", S::Percent}, {u"B2", S::Percent},
    {u"c", S::Percent}, {u"PP", S::Percent}, {u"Ca", S::Percent}, {u"Fe", S::Percent},
    {u"k", S::Percent}, {u"Mg", S::Percent}, {u"Na", S::Percent}, {u"P", S::Percent},
    {u"Org", S::Percent}, {u"Zola", S::Percent},
    {u"NGK", S::Percent}, {u"PNGK", S::Percent}, {u"MGK", S::Percent}, {u"Voda", S::Percent},
    {u"РПВ", S::Percent}, {u"НПВ", S::Percent}, {u"PH", S::Percent}, {u"NE", S::Percent},
    {u"TE", S::Percent}, {u"RE", S::Percent}, {u"Аденин", S::Percent}, {u"Гуанин", S::Percent},
    // amino acids
    {u"валин", S::Percent}, {u"изолейцин", S::Percent}, {u"лейцин", S::Percent},
    {u"лизин", S::Percent}, {u"метионин", S::Percent}, {u"треонин", S::Percent},
    {u"триптофан", S::Percent}, {u"фенилаланин", S::Percent}, {u"аланин", S::Percent},
    {u"аргинин", S::Percent}, {u"аспарагиновая", S::Percent}, {u"гистидин", S::Percent},
    {u"глицин", S::Percent}, {u"глутаминовая", S::Percent}, {u"оксипролин", S::Percent},
    {u"пролин", S::Percent}, {u"серин", S::Percent}, {u"тирозин", S::Percent},
    {u"цистин", S::Percent},
    // fatty acids
    {u"масляная", S::Percent}, {u"капроновая", S::Percent}, {u"каприловая", S::Percent},
    {u"каприновая", S::Percent}, {u"лауриновая", S::Percent}, {u"миристиновая", S::Percent},
    {u"пентадекановая", S::Percent}, {u"пальмитиновая", S::Percent},
    {u"маргариновая", S::Percent}, {u"стеариновая", S::Percent}, {u"арахиновая", S::Percent},
    {u"бегеновая", S::Percent}, {u"лигноцериновая", S::Percent},
    {u"миристолеиновая", S::Percent}, {u"пальмитолеиновая", S::Percent},
    {u"олеиновая", S::Percent}, {u"гадолеиновая", S::Percent}, {u"эруковая", S::Percent},
    {u"линоленовая", S::Percent}, {u"линолевая", S::Percent}, {u"арахидоновая", S::Percent},
}};
// clang-format on

// Columns are looked up on first use: the record's own positions are set up at start.
std::array<NutrientMember, NutrientCount> resolve() {
    // The result keeps the table's order, so a row's place is its index; moving a row renumbers
    // the nutrients after it.
    std::array<NutrientMember, NutrientCount> r{};
    for (size_t k = 0; k < table.size(); ++k) {
        const auto name = QString::fromUtf16(table[k].first);
        // "En" is not looked up: it is a field of its own in the record, and EnergyColumn marks it
        // for the accessors. Any other name the record doesn't know stops with an error rather
        // than yielding a negative column.
        int column = EnergyColumn;
        if (name != QStringLiteral("En")) {
            column = hs::index(name);
            if (column < 0)
                throw Error(errc::Generic, QStringLiteral("Нет такого показателя: ") + name);
        }
        r[k] = {table[k].first, table[k].second, column};
    }
    return r;
}

} // namespace

const std::array<NutrientMember, NutrientCount>& nutrientMembers() {
    // Resolved once, on the first call. If resolve throws, the list stays uninitialised and the
    // next call tries again.
    static const std::array<NutrientMember, NutrientCount> members = resolve();
    return members;
}

// Returns a reference into the record, so a write changes it directly and the reference lasts no
// longer than the record. An index outside the table, negative ones included, throws from at().
double& nutrient(clsProds& record, int k) {
    const int c = nutrientMembers().at(size_t(k)).column;
    return c == EnergyColumn ? record.En : record.value(c);
}

double nutrient(const clsProds& record, int k) {
    const int c = nutrientMembers().at(size_t(k)).column;
    return c == EnergyColumn ? record.En : record.value(c);
}

// Every nutrient is added, whatever its scaling rule, including those scaleNutrients leaves alone.
void addNutrients(clsProds& into, const clsProds& from) {
    for (int k = 0; k < NutrientCount; ++k) {
        double& v = nutrient(into, k);
        v = numbers::checked(v + nutrient(from, k));
    }
}

// Treats the element's figures as percentages to be applied to the line's: with 20 in the element
// and 150 in the line, the element becomes 20 / 100 * 150 = 30. The element is overwritten, so a
// second call would scale the scaled figures again.
void scaleNutrients(clsProds& element, const clsProds& line) {
    const auto& members = nutrientMembers();
    for (int k = 0; k < NutrientCount; ++k) {
        // UG_SV and Gir_SV (Kept) and SV (SvRule) pass through unchanged; a caller that needs SV
        // by its own rule has to set it separately.
        if (members[size_t(k)].scaling != Scaling::Percent)
            continue;
        double& v = nutrient(element, k);
        v = numbers::checked(v / 100 * nutrient(line, k));
    }
}

} // namespace darvela::composition
