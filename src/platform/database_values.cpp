/*
 * Writes single rows, fitting each value to the declared type of its column first. insert() and
 * update() read the columns once, find each field through columnFor(), pass its value through
 * convert() and collect quoted names and bound parameters side by side. The statement runs only
 * after every value has been converted, so a refused value or an unknown field leaves the table as
 * it was.
 */
#include "platform/database.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <cmath>

namespace darvela {

namespace {

enum class Affinity { Integer, Real, Text, DateTime, Other };

// Sorts a declared type by the words it contains; the first test that matches wins, so the order
// matters. VARCHAR(50) gives Text, DECIMAL(10,2) gives Real, and a type with none of these words,
// such as BLOB or an empty one, gives Other.
Affinity affinityOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return Affinity::DateTime;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("BOOL")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")))
        return Affinity::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")) ||
        t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("NUM")) ||
        t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("CURR")))
        return Affinity::Real;
    return Affinity::Other;
}

} // namespace

// Null stays null for every type. Blank text becomes null in a number or date column, but a text
// column keeps it as text.
QVariant Database::convert(const QVariant& v, const QString& declaredType, const QString& column) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    const auto refuse = [&] {
        return Error(errc::TypeMismatch, QStringLiteral("Ошибка записи значения в ячейку: ") +
                                             column + QStringLiteral("\nзначение: ") +
                                             v.toString());
    };
    const bool isText = v.typeId() == QMetaType::QString;
    switch (affinityOf(declaredType)) {
    case Affinity::Integer: {
        if (v.typeId() == QMetaType::Bool)
            return QVariant(qint64(v.toBool() ? 1 : 0));
        double d;
        if (isText) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return QVariant();
            auto p = numbers::parse(s);
            if (!p)
                throw refuse();
            d = *p;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw refuse();
        }
        try {
            // toInt32() rounds halves to the even neighbour, so "2,5" is stored as 2 and "3,5" as
            // 4. A number outside the 32-bit range is refused even though the result is a qint64.
            return QVariant(qint64(numbers::toInt32(d)));
        } catch (const Error&) {
            // The overflow error names no column, so it is replaced by the one that shows the
            // column and the value.
            throw refuse();
        }
    }
    case Affinity::Real: {
        if (isText) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return QVariant();
            auto p = numbers::parse(s);
            if (!p)
                throw refuse();
            return QVariant(*p);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Infinity and NaN convert with ok set, so they need a test of their own.
        if (!ok || !std::isfinite(d))
            throw refuse();
        return QVariant(d);
    }
    case Affinity::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return numbers::storageDateTime(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        // The full date and time must be tried first: parseDate() looks only at the first ten
        // characters and would turn "01.05.2024 10:30:00" into midnight.
        if (const auto dt = numbers::parseDateTime(s))
            return numbers::storageDateTime(*dt);
        const auto d = numbers::parseDate(s);
        if (!d)
            throw refuse();
        return d->toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    case Affinity::Text:
        // plain() writes a decimal comma; text columns get a point, so 12.5 is stored as "12.5".
        if (v.typeId() == QMetaType::Double)
            return numbers::plain(v.toDouble()).replace(QLatin1Char(','), QLatin1Char('.'));
        return v.toString();
    case Affinity::Other:
        break;
    }
    return v;
}

namespace {

// The column of a field to be written, found without regard to case, with its declared type.
const std::pair<QString, QString>& columnFor(const std::vector<std::pair<QString, QString>>& cols,
                                             const QString& field, const QVariant& value) {
    for (const auto& column : cols)
        if (text::sameName(column.first, field))
            return column;
    throw Error(errc::NoSuchField, QStringLiteral("Ошибка записи значения в ячейку: ") + field +
                                       QStringLiteral("\nзначение: ") + value.toString());
}

} // namespace

qint64 Database::insert(const QString& table, const Values& values) {
    const auto cols = columns(table);
    if (cols.empty())
        throw Error(errc::NoSuchTable,
                    QStringLiteral("Запрашиваемая таблица не существует! ") + table);
    QStringList names, marks;
    QVariantList params;
    for (const auto& [field, value] : values) {
        // Both names refer into cols, which must stay unchanged while they are in use.
        const auto& [name, declared] = columnFor(cols, field, value);
        names << quote(name);
        marks << QStringLiteral("?");
        params << convert(value, declared, name);
    }
    // SQL allows no empty column list, so a row without fields takes the DEFAULT VALUES form.
    // arg() with several arguments fills the places in one pass, so a percent sign in a name is
    // not taken for another place.
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quote(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    exec(sql, params);
    // Must follow the insert directly: another insert on this connection would change the number.
    return lastInsertRowid();
}

// For a table that does not exist cols is empty, so the first field raises NoSuchField; with no
// fields at all the call does nothing.
void Database::update(const QString& table, qint64 rowid, const Values& values) {
    const auto cols = columns(table);
    QStringList sets;
    QVariantList params;
    for (const auto& [field, value] : values) {
        const auto& [name, declared] = columnFor(cols, field, value);
        sets << quote(name) + QStringLiteral("=?");
        params << convert(value, declared, name);
    }
    if (sets.isEmpty())
        return;
    // The rowid goes last because its question mark stands after those of the SET list.
    params << rowid;
    exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
             .arg(quote(table), sets.join(QLatin1Char(','))),
         params);
}

} // namespace darvela
