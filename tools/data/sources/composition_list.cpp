/*
 * Translates column headers into value names and builds the <Str>-separated lists kept in recipe
 * rows. Both list functions run through join(), which walks the positions of hs::listFields in
 * order and asks a callback for the value of each. They differ in what a missing value yields: an
 * empty position for products, 100 for dishes. Numbers are formatted in one place, baseNumber().
 */
#include "data/sources/composition_list.h"

#include "core/records.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QStringList>

namespace darvela::data::composition {

namespace {

// Russian names a cook knows them by, for the column headers.
struct Label {
    const char16_t* label;
    const char16_t* field;
};
constexpr Label kLabels[] = {
    {u"Сухие вещества", u"SV"},
    {u"Белки", u"Bel"},
    {u"Белки животные", u"BelG"},
    {u"Белки растительные", u"BelR"},
    {u"Жиры", u"Gir"},
    {u"Жиры животные", u"GirG"},
    {u"Жиры растительные", u"GirR"},
    {u"Моно- и дисахариды", u"MD"},
    {u"Крахмал", u"Kr"},
    {u"Клетчатка", u"Kl"},
    {u"Органические кислоты", u"Org"},
    {u"Зола", u"Zola"},
    {u"Натрий", u"Na"},
    {u"Калий", u"k"},
    {u"Кальций", u"Ca"},
    {u"Магний", u"Mg"},
    {u"Фосфор", u"P"},
    {u"Железо", u"Fe"},
    {u"Ретинол", u"a"},
    {u"Каротин", u"b"},
    {u"Тиамин", u"B1"},
    {u"Рибофлавин", u"B2"},
    {u"Ниацин", u"PP"},
    {u"Аскорбиновая кислота", u"c"},
    {u"Энергия", u"En"},
    {u"Вода", u"Voda"},
    {u"Холестерин", u"Hol"},
};

// A null entry in the layout is a position that feeds no value; it comes back as "".
QString field(int position) {
    const char16_t* f = hs::listFields[size_t(position)];
    return f ? QString::fromUtf16(f) : QString();
}

template <typename ValueOf> QString join(ValueOf valueOf) {
    QStringList parts;
    for (int p = 0; p < Positions; ++p) {
        const QString f = field(p);
        // A position without a field or value still adds an empty part. Dropping it would shift
        // all later values, since they are known only by their place.
        const std::optional<double> v = f.isEmpty() ? std::nullopt : valueOf(f);
        parts << (v ? baseNumber(*v) : QString());
    }
    return parts.join(QStringLiteral("<Str>"));
}

} // namespace

QString fieldForHeader(const QString& header) {
    const QString h = header.trimmed();
    if (h.isEmpty())
        return {};
    // The layout's own spelling is returned, not the header's, so "bel" gives "Bel" and matches
    // the keys looked up by the list functions.
    for (int p = 0; p < Positions; ++p)
        if (!field(p).isEmpty() && text::sameName(field(p), h))
            return field(p);
    for (const Label& l : kLabels)
        if (text::sameName(QString::fromUtf16(l.label), h))
            return QString::fromUtf16(l.field);
    return {};
}

QString productList(const Values& values) {
    return join([&](const QString& f) -> std::optional<double> {
        const auto it = values.find(f);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    });
}

QString keptList(const Values& percentages) {
    return join([&](const QString& f) -> std::optional<double> {
        const auto it = percentages.find(f);
        return it == percentages.end() ? 100.0 : it->second;
    });
}

// For example 12.3456 becomes 12.346. The replacement turns a decimal comma from plain() into the
// point the base uses.
QString baseNumber(double value) {
    return numbers::plain(numbers::roundHalfAway(value, 3))
        .replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace darvela::data::composition
