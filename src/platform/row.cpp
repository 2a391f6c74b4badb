/*
 * Finds a row's values through indexOf(), whose position serves both the column list and the
 * values; text() and number() go through value(), so an unknown field throws there too.
 */
#include "platform/row.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace darvela {

int Row::indexOf(const QString& field) const {
    const QStringList& c = *columns_;
    // An exact name beats an earlier one that differs in case: with columns "id", "ID", asking for
    // "ID" gives 1.
    for (int i = 0; i < c.size(); ++i)
        if (c[i] == field)
            return i;
    for (int i = 0; i < c.size(); ++i)
        if (text::sameName(c[i], field))
            return i;
    return -1;
}

QVariant Row::value(const QString& field) const {
    const int i = indexOf(field);
    if (i < 0)
        throw Error(errc::NoSuchField,
                    QStringLiteral("Элемент не найден в этой коллекции: ") + field);
    return values_.at(i);
}

QString Row::text(const QString& field) const {
    const QVariant v = value(field);
    if (!v.isValid())
        return {};
    // QVariant would write 12.5 with a point; plain() gives "12,5".
    if (v.typeId() == QMetaType::Double)
        return numbers::plain(v.toDouble());
    return v.toString();
}

double Row::number(const QString& field) const {
    const QVariant v = value(field);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return numbers::parseOr0(v.toString());
}

} // namespace darvela
