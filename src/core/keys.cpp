/*
 * Builds and takes apart the text keys of the trees. firstNum() and lastNum() cut digits out of a
 * key and share asInt16() for the conversion, so both fail with the same two errors, which quote
 * the whole key; the prefix tests look only at the first letters.
 */
#include "core/keys.h"

#include "platform/error.h"

#include <limits>

namespace darvela::keys {

namespace {

// toLongLong() skips blanks around a number, so a part with a space in it is refused separately.
int asInt16(const QString& digits, const QString& key) {
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    if (!ok || digits.isEmpty() || digits.contains(QLatin1Char(' ')))
        throw Error(errc::TypeMismatch, QStringLiteral("Несовпадение типов: ") + key);
    if (v > std::numeric_limits<short>::max() || v < std::numeric_limits<short>::min())
        throw Error(errc::Overflow, QStringLiteral("Переполнение: ") + key);
    return int(v);
}

} // namespace

QString format4(int n) {
    const QString s = QString::number(n);
    if (s.size() > 4)
        throw Error(
            errc::Overflow,
            QStringLiteral("Невозможно обработать данное число: %1\rДлина больше 4").arg(n));
    return QString(4 - s.size(), QLatin1Char('0')) + s;
}

// Traced for "pro00120034": mid(3, 4) is "0012", giving 12, while lastNum() takes "0034" and gives
// 34.
int firstNum(const QString& key) {
    if (key.isEmpty() || key == QLatin1String("0"))
        return 0;
    if (key.size() <= 3)
        throw Error(errc::TypeMismatch, QStringLiteral("Несовпадение типов: ") + key);
    return asInt16(key.mid(3, 4), key);
}

int lastNum(const QString& key) {
    if (key.isEmpty())
        return 0;
    // A bare number must be tried first: cut as a prefixed key, "12345" would give 45.
    bool whole = false;
    key.toLongLong(&whole);
    if (whole)
        return asInt16(key, key);
    if (key.size() <= 3)
        throw Error(errc::TypeMismatch, QStringLiteral("Несовпадение типов: ") + key);
    QString rest = key.mid(3);
    asInt16(rest.size() > 4 ? rest.right(4) : rest, key); // refuses a part that is no number
    // The conversion above accepts a sign: in "pro1-234" it sees "-234", and only this loop
    // refuses the key.
    for (QChar c : rest)
        if (!c.isDigit())
            throw Error(errc::TypeMismatch, QStringLiteral("Несовпадение типов: ") + key);
    if (rest.size() > 4)
        rest = rest.right(4);
    return asInt16(rest, key);
}

bool hasPrefix(const QString& key, const QString& prefix) {
    return key.size() >= 3 && key.startsWith(prefix, Qt::CaseSensitive);
}
bool isPfx(const QString& key) {
    return hasPrefix(key, SemiFinished);
}
bool isBld(const QString& key) {
    return hasPrefix(key, Dish);
}
bool isLst(const QString& key) {
    return hasPrefix(key, DishBaseList);
}
bool isProd(const QString& key) {
    return hasPrefix(key, Product);
}

} // namespace darvela::keys
