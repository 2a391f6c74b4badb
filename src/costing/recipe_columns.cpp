/*
 * Gives typed access to the numbered columns of one recipe row. Most getters test for null, decode
 * the stored text with the codec and then convert it; text that is not a number raises the error
 * built by mismatch. The zero tests of l16, l17 and l18 look at the stored text before decoding,
 * and l25 is not decoded at all. The object keeps references, so the row and the codec must
 * outlive it.
 */
#include "costing/recipe_columns.h"

#include "core/value_codec.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"

namespace darvela::costing {

namespace {

QString name(int column) {
    return QStringLiteral("l%1").arg(column);
}

Error mismatch(const QString& value) {
    return Error(errc::TypeMismatch, QStringLiteral("Несоответствие типа: «%1»").arg(value));
}

} // namespace

double readDecimal(const QString& text) {
    // Works on a copy, so the error below quotes the value with its original decimal mark.
    const auto v = numbers::parse(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
    if (!v)
        throw mismatch(text);
    return *v;
}

bool RecipeColumns::has(int column) const {
    return row_.has(name(column));
}

bool RecipeColumns::isNull(int column) const {
    return row_.isNull(name(column));
}

QString RecipeColumns::stored(int column) const {
    return row_.text(name(column));
}

QString RecipeColumns::text(int column) const {
    if (isNull(column))
        return {};
    return codec_.decode(stored(column));
}

short RecipeColumns::whole(int column) const {
    if (isNull(column))
        return 0;
    const QString t = codec_.decode(stored(column));
    const auto v = numbers::parse(t);
    if (!v)
        throw mismatch(t);
    return numbers::toInt16(*v);
}

QString RecipeColumns::l16() const {
    // The "0" is compared before decoding because it is stored unencoded and is not meant for the
    // codec.
    if (isNull(16) || stored(16) == QLatin1String("0"))
        return {};
    return codec_.decode(stored(16));
}

// Has no null test of its own; l17 and l18 deal with null and zero before they call it.
double RecipeColumns::decimal(int column) const {
    return readDecimal(codec_.decode(stored(column)));
}

double RecipeColumns::l17() const {
    if (isNull(17))
        return 0;
    // Compares as a number, so a plain "0,00" is zero here too, while l18 accepts just the exact
    // text "0".
    if (const auto v = numbers::parse(stored(17)); v && *v == 0)
        return 0;
    return decimal(17);
}

double RecipeColumns::l18() const {
    if (isNull(18) || stored(18) == QLatin1String("0"))
        return 0;
    return decimal(18);
}

bool RecipeColumns::l22() const {
    if (isNull(22))
        return false;
    const QString t = codec_.decode(stored(22));
    const auto v = numbers::parse(t);
    if (!v)
        throw mismatch(t);
    // Any non-zero number is true. Unlike in l25, a word here is an error.
    return *v != 0;
}

bool RecipeColumns::l25() const {
    const QVariant v = row_.value(name(25));
    if (!v.isValid())
        return false;
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    if (const auto n = numbers::parse(t))
        return *n != 0;
    // Text that is not a number counts as true unless it is one of these two words in any case, so
    // "да" gives true.
    return t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
           t.compare(QStringLiteral("нет"), Qt::CaseInsensitive) != 0;
}

} // namespace darvela::costing
