/*
 * Turns numbers and dates into text and back, and rounds numbers, with a decimal comma in the
 * output. Decimal rounding works on the 15 significant digits of toDecimal() rather than on the
 * binary value: roundedDigits() does it for both format() by decimals and NumberFormat::apply(). A
 * pattern is first parsed by NumberFormat::read() into counts, scale and literal text, which
 * apply() and round() then use. Values that are not finite are stopped by checked() with an
 * Overflow error, while text that cannot be parsed gives an empty optional.
 */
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

// Fifteen digits drop the binary tail: 1.005, held as 1.00499999999999989..., becomes
// 100500000000000 with exponent 0, so two decimals give 1.01 and not 1.00.
Decimal toDecimal(double v) {
    Decimal d;
    // Minus zero counts as positive.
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

// The value times 10^powers, through its decimal text, so that 9.7793 per cent is 977.93 and
// not 977.9299...
double shifted(double value, int powers) {
    // 9.7793 shifted by 2 becomes the text 0.977930000000000e3, which reads back as 977.93.
    const Decimal d = toDecimal(value);
    const QString s = QStringLiteral("0.") + QString::fromStdString(d.digits) + u'e' +
                      QString::number(d.exponent + 1 + powers);
    return (d.negative ? -1 : 1) * s.toDouble();
}

// Integer part and `decimals` fraction digits, rounded half away from zero.
std::string roundedDigits(double value, int decimals, bool& negative, int& intLen) {
    // Returns the digits without a point; the first intLen of them are the whole part, which may
    // be empty. The caller puts in the point and the sign.
    const Decimal d = toDecimal(value);
    negative = d.negative;
    // Build the fixed-point digit string: all digits before the point, then `decimals` after.
    std::string fixed;
    const int pointPos = d.exponent + 1; // digits before the decimal point
    std::string all = d.digits;
    // A value below 1 gets its zeros after the point back: 0.05 has pointPos -1, so one zero goes
    // in front and the digits start 05.
    if (pointPos <= 0) {
        all = std::string(size_t(-pointPos), '0') + all;
        intLen = 0;
    } else {
        if (int(all.size()) < pointPos + decimals + 1)
            all += std::string(size_t(pointPos + decimals + 1 - int(all.size())), '0');
        intLen = pointPos;
    }
    // One digit beyond those kept has to exist, as it decides the rounding.
    const int keep = intLen + decimals;
    if (int(all.size()) < keep + 1)
        all += std::string(size_t(keep + 1 - int(all.size())), '0');
    std::string kept = all.substr(0, size_t(keep));
    const bool up = all[size_t(keep)] >= '5';
    if (up) {
        // Carries through the nines: 9.995 to two decimals keeps 999, which turns into 000.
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
        // The carry ran off the front, so the whole part grows by a digit: 000 becomes 1000 with
        // intLen 2, shown as 10,00. With nothing kept, as for 0.5 to no decimals, this is what
        // gives 1.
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
    // A negative value that rounds to nothing loses its sign: -0.004 to two decimals is 0,00.
    const bool zero = intPart == "0" && frac.find_first_not_of('0') == std::string::npos;
    QString out = QString::fromStdString(intPart);
    if (decimals > 0)
        out += QLatin1Char(',') + QString::fromStdString(frac);
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

namespace {

// The named formats, as the patterns they stand for.
const struct {
    const char* name;
    const char* pattern;
} Named[] = {
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Currency", "#,##0.00 \"р.\""},
    {"Percent", "0.00%"},
};

bool isPlace(QChar c) {
    return c == u'0' || c == u'#';
}

} // namespace

// Reads the pattern in one pass, moving from the text before the digit places to the whole part,
// the fraction and the text after. The spreadsheet's form of the pattern is built along the way. A
// pattern that cannot be read gives an empty optional.
std::optional<NumberFormat> NumberFormat::read(const QString& text) {
    const QString name = text.trimmed();
    NumberFormat f;
    if (name.isEmpty() || name.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
        f.general_ = true;
        f.spreadsheet_ = QStringLiteral("General");
        return f;
    }
    // The recursion ends after one step, since no pattern in the table is itself a name.
    for (const auto& n : Named)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return read(QString::fromUtf8(n.pattern));

    enum { Before, Whole, Fraction, After } part = Before;
    // Whether a comma groups or scales is known only from what follows. Another whole place makes
    // it a grouping sign; otherwise it divides by a thousand, so "#,##0," shows 12345 as 12.
    int trailingCommas = 0; // commas after the last place of the whole part
    // Literal text goes into the spreadsheet's format between quotes, one pair for each run of
    // it, where no letter or sign of it can be taken for a code.
    QString literals;
    const auto flush = [&] {
        if (!literals.isEmpty())
            f.spreadsheet_ += u'"' + literals + u'"';
        literals.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QString literal;
        if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0)
                return std::nullopt;
            literal = text.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'\\') {
            if (++i == text.size())
                return std::nullopt;
            literal = text.at(i);
        } else if (isPlace(c) ||
                   (c == u'.' && part < Fraction &&
                    (part == Whole || (i + 1 < text.size() && isPlace(text.at(i + 1)))))) {
            if (part == After)
                return std::nullopt; // a second run of places
            flush();
            f.spreadsheet_ += c;
            // A dot gets here only after a whole place or right before a place. Elsewhere, as in
            // "р.", it is plain text.
            if (c == u'.') {
                f.point_ = true;
                part = Fraction;
            } else if (part == Fraction) {
                ++f.decimals_;
                // Only zeros in an unbroken run from the point are obligatory: "0.0#" gives
                // decimals_ 2 and minDecimals_ 1, so 2.5 shows as 2,5 and 2.25 as 2,25.
                if (c == u'0' && f.minDecimals_ == f.decimals_ - 1)
                    ++f.minDecimals_;
            } else {
                part = Whole;
                if (trailingCommas > 0)
                    f.grouping_ = true;
                trailingCommas = 0;
                if (c == u'0')
                    ++f.minWhole_;
            }
            continue;
        } else if (c == u',' && part == Whole) {
            flush();
            f.spreadsheet_ += c;
            ++trailingCommas;
            continue;
        } else if (c == u'%') {
            f.scale_ += 2;
            literal = c;
        } else if (c == u';' || (c.unicode() < 128 && c.isLetter()) || (c.isDigit() && c != u'0')) {
            // Section marks, Latin letters and the digits 1 to 9 are refused when they stand bare;
            // in quotes or after a backslash they are text. Cyrillic letters need no quotes.
            return std::nullopt;
        } else {
            literal = c;
        }
        // The first text after the places closes the number, so commas still waiting are now known
        // to scale.
        if (part == Whole || part == Fraction) {
            f.scale_ -= 3 * trailingCommas;
            trailingCommas = 0;
            part = After;
        }
        (part == Before ? f.prefix_ : f.suffix_) += literal;
        // The percent sign goes in unquoted, because in a spreadsheet's format it is a code that
        // multiplies by a hundred.
        if (c == u'%') {
            flush();
            f.spreadsheet_ += c;
        } else {
            literals += literal;
        }
    }
    flush();
    if (part == Before)
        return std::nullopt; // no digit place
    f.scale_ -= 3 * trailingCommas;
    return f;
}

// Scales, rounds, then lays out the digits: 0.125 under "0.00%" is shifted to 12.5 and comes out
// as 12,50%.
QString NumberFormat::apply(double value) const {
    checked(value);
    if (general_)
        return plain(value);
    const double v = scale_ != 0 ? shifted(value, scale_) : value;
    bool negative = false;
    int intLen = 0;
    const std::string kept = roundedDigits(v, decimals_, negative, intLen);
    std::string whole = intLen > 0 ? kept.substr(0, size_t(intLen)) : std::string();
    // For all zeros find_first_not_of() gives npos, which min() cuts to the length, so the whole
    // part becomes empty. Only the zeros of the pattern bring digits back: 0.5 is ",50" under
    // "#.00" and "0,50" under "0.00".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (int(whole.size()) < minWhole_)
        whole.insert(0, size_t(minWhole_ - int(whole.size())), '0');
    std::string fraction = kept.substr(size_t(intLen));
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    while (int(fraction.size()) > minDecimals_ && fraction.back() == '0')
        fraction.pop_back();

    QString digits = QString::fromStdString(whole);
    // Goes from the right, so the positions still to come do not move: 1234567 is split at 4 and
    // then at 1. The separator is a no-break space, which keeps the number on one line.
    if (grouping_)
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QChar(0x00a0));
    QString out = prefix_ + digits;
    if (point_)
        out += u',' + QString::fromStdString(fraction);
    out += suffix_;
    // The sign stands before the prefix, and a value shown as zero has none.
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

// With "#,##0," the scale is -3, so 1234 becomes 1.234, is rounded to 1 and shifted back to 1000.
double NumberFormat::round(double value) const {
    checked(value);
    if (general_)
        return value;
    // The digits that apply() shows, as a number of the value's own scale: 9,7793 per cent
    // shown as 977,93% is 9.7793.
    return shifted(roundHalfAway(shifted(value, scale_), decimals_), -scale_);
}

QString NumberFormat::spreadsheetFormat() const {
    return spreadsheet_;
}

QString format(double value, const QString& pattern) {
    const auto f = NumberFormat::read(pattern);
    if (!f)
        throw Error(errc::TypeMismatch, QStringLiteral("Формат \"%1\" не распознан").arg(pattern));
    return f->apply(value);
}

double roundHalfAway(double value, int decimals) {
    QString s = format(value, decimals);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.toDouble();
}

QString plain(double value) {
    checked(value);
    // Taken apart so that minus zero is not written as -0.
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    // The 'g' form turns to an exponent below 0.0001 and from 1e15 up, so such values are written
    // out in full: 0.00001 comes first as 0.000010000000000 and is trimmed to 0,00001. The
    // trimming stops at the point, so the zeros of a whole number stay.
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

// Takes a comma or a point as the decimal sign, but only one of them, and no grouping: "12,5" and
// "1e3" are numbers, "1 234,5" is not.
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
    // The range is tested while the value is still a double, because converting one that does not
    // fit is undefined. Rounding comes first, so 2147483647.4 still fits and 2147483647.5
    // overflows.
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        throw Error(errc::Overflow, QStringLiteral("Переполнение"));
    return int(r);
}

// Rounds once, in toInt32(), and then narrows.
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
    // Two finite numbers can still overflow, as 1e308 / 1e-10 does.
    return checked(a / b);
}

QString formatDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Only the first ten characters are read, so a time after the date is ignored: "05.03.2024 12:30"
// gives 5 March 2024.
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
    // Ten characters of date, a space and eight of time; a time without seconds is not accepted.
    if (t.size() != 19 || t.at(10) != u' ')
        return std::nullopt;
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !time.isValid())
        return std::nullopt;
    // UTC has no daylight saving, so no time of day falls into a gap and the clock reading stays
    // as written.
    return QDateTime(d, time, Qt::UTC);
}

QString formatDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Writes the clock reading as it stands, without zone or milliseconds. With the year first, the
// order of the texts is the order in time.
QString storageDateTime(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace darvela::numbers
