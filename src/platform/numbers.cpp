#include "platform/numbers.h"

#include "platform/error.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace darvela::numbers {

namespace {

// The value as 15 significant decimal digits and the power of ten of the first one.
struct Decimal {
    bool negative = false;
    std::string digits; // exactly 15 digits, no leading zero unless the value is 0
    int exponent = 0;   // value = 0.d1d2... * 10^(exponent+1)
};

Decimal toDecimal(double v) {
    Decimal d;
    d.negative = std::signbit(v) && v != 0;
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mant = s.substr(0, e);
    d.exponent = std::stoi(s.substr(e + 1));
    for (char c : mant)
        if (c != '.')
            d.digits += c;
    return d;
}

// Integer part and `decimals` fraction digits, rounded half away from zero.
std::string roundedDigits(double value, int decimals, bool& negative, int& intLen) {
    const Decimal d = toDecimal(value);
    negative = d.negative;
    // Build the fixed-point digit string: all digits before the point, then `decimals` after.
    std::string fixed;
    const int pointPos = d.exponent + 1; // digits before the decimal point
    std::string all = d.digits;
    if (pointPos <= 0) {
        all = std::string(size_t(-pointPos), '0') + all;
        intLen = 0;
    } else {
        if (int(all.size()) < pointPos + decimals + 1)
            all += std::string(size_t(pointPos + decimals + 1 - int(all.size())), '0');
        intLen = pointPos;
    }
    const int keep = intLen + decimals;
    if (int(all.size()) < keep + 1)
        all += std::string(size_t(keep + 1 - int(all.size())), '0');
    std::string kept = all.substr(0, size_t(keep));
    const bool up = all[size_t(keep)] >= '5';
    if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
                --i;
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++intLen;
        }
    }
    return kept;
}

} // namespace

QString format(double value, int decimals) {
    checked(value);
    bool negative = false;
    int intLen = 0;
    const std::string kept = roundedDigits(value, decimals, negative, intLen);
    std::string intPart = intLen > 0 ? kept.substr(0, size_t(intLen)) : "0";
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    const std::string frac = kept.substr(size_t(intLen));
    const bool zero = intPart == "0" && frac.find_first_not_of('0') == std::string::npos;
    QString out = QString::fromStdString(intPart);
    if (decimals > 0)
        out += QLatin1Char(',') + QString::fromStdString(frac);
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString format(double value, const QString& pattern) {
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    return format(value, decimals);
}

double roundHalfAway(double value, int decimals) {
    QString s = format(value, decimals);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

QString plain(double value) {
    checked(value);
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(value, 'f', 15);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

std::optional<double> parse(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    for (QChar c : s) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('+') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double parseOr0(const QString& text) {
    return parse(text).value_or(0.0);
}

int toInt32(double value) {
    checked(value);
    const double r = std::nearbyint(value); // the default rounding mode is half to even
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        throw Error(errc::Overflow, QStringLiteral("Переполнение"));
    return int(r);
}

short toInt16(double value) {
    const int v = toInt32(value);
    if (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
        throw Error(errc::Overflow, QStringLiteral("Переполнение"));
    return short(v);
}

double checked(double value) {
    if (!std::isfinite(value))
        throw Error(errc::Overflow, QStringLiteral("Переполнение"));
    return value;
}

double divide(double a, double b) {
    if (b == 0)
        throw Error(errc::DivisionByZero, QStringLiteral("Деление на ноль"));
    return checked(a / b);
}

QString formatDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<QDate> parseDate(const QString& s) {
    const QString t = s.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> parseDateTime(const QString& s) {
    const QString t = s.trimmed();
    if (t.size() != 19 || t.at(10) != u' ')
        return std::nullopt;
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(d, time, Qt::UTC);
}

QString formatDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString storageDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace darvela::numbers
