/*
 * Turns the bytes that Jet stores for a value into text or a number by their own layout, so no
 * locale enters. The entry for a calculated column is calculatedResult: it takes the data out of
 * its wrapper and hands texts, singles, dates and decimals to the helpers above it. Bytes that do
 * not fit their form give nullopt, while a date out of range and an unsupported code page throw. A
 * CodePageText keeps one iconv descriptor for its lifetime and decodes any number of texts with
 * it.
 */
#include "data/access/access_stored_values.h"

#include "data/access/access_table.h"

#include <QtEndian>
#include <array>
#include <charconv>
#include <cstring>

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace darvela::data {

namespace {

bool is(int type, AccessType t) {
    return type == int(t);
}

// A decimal of up to 28 digits (words, the highest first) and its scale as the nearest double,
// by its decimal text, so that no sum of powers rounds on the way.
double decimalToDouble(std::array<quint32, 3> words, int scale, bool negative) {
    QByteArray digits;
    const auto zero = [&] { return words[0] == 0 && words[1] == 0 && words[2] == 0; };
    // Each pass divides the 96-bit number by ten, highest word first, and puts the remainder in
    // front as the next digit. The remainder carried down is below ten, so each quotient fits its
    // 32 bits again. The loop runs on past zero until a digit stands before the point: 5 with
    // scale 3 gives "0005", then "0.005".
    do {
        quint64 rest = 0;
        for (quint32& w : words) {
            const quint64 part = rest << 32 | w;
            w = quint32(part / 10);
            rest = part % 10;
        }
        digits.prepend(char('0' + rest));
    } while (!zero() || digits.size() <= scale);
    if (scale > 0)
        digits.insert(digits.size() - scale, '.');
    if (negative)
        digits.prepend('-');
    double v = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), v);
    return v;
}

} // namespace

std::optional<QString> extendedDateText(const QByteArray& stored) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{19}):(\d{19}):(\d)$)"));
    // The text ends at its first zero byte; whatever follows is ignored.
    const qsizetype end = stored.indexOf('\0');
    const auto m = re.match(QString::fromLatin1(end < 0 ? stored : stored.left(end)));
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 days = m.captured(1).toLongLong();
    const qint64 ticks = m.captured(2).toLongLong();
    constexpr qint64 kTicksPerDay = 864'000'000'000LL;
    // 01.01.0001 is Julian day 1721426; Access allows dates up to the year 9999.
    const QDate date = QDate::fromJulianDay(1721426 + days);
    if (!date.isValid() || date.year() > 9999 || ticks >= kTicksPerDay)
        return std::nullopt;
    // A tick is a ten-millionth of a second: 432000000001 ticks are 43200 seconds and one tick,
    // written 12:00:00.0000001.
    const qint64 seconds = ticks / 10'000'000;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(".%1").arg(ticks % 10'000'000, 7, 10, QLatin1Char('0'));
}

QString accessDateText(double value) {
    // The fraction is the time of day whatever the sign: -1.25 is 29.12.1899 06:00.
    double days = std::trunc(value);
    // Rounded to whole seconds, which can give a full 86400: 0.999999 of a day is 86399.9 seconds.
    // The value must be finite; calculatedResult checks that before it calls.
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    // A time that rounds up to midnight is the start of the next day, also before 1900: the day
    // after -2 (28.12.1899) is -1.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    // Checked before the cast and addDays, so that both get a day count they can hold.
    if (std::fabs(days) > 3e6)
        throw accessFailure(QStringLiteral("дата вне допустимого диапазона"));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

// Goes through the shortest decimal text that reads back as the same float. Widening directly
// would show the binary remainder: 0.1f would become 0.10000000149 instead of 0.1.
double singleAsShown(float v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    double wide = 0;
    std::from_chars(buffer, end, wide);
    return wide;
}

std::optional<QString> guidText(const QByteArray& stored) {
    if (stored.size() != 16)
        return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(stored.constData());
    // The first three groups are little-endian numbers, the last eight bytes stand in written
    // order: 33 22 11 00 55 44 77 66 88 99 and so on gives {00112233-4455-6677-8899-...}.
    QString out = QStringLiteral("{%1-%2-%3-")
                      .arg(qFromLittleEndian<quint32>(b), 8, 16, QLatin1Char('0'))
                      .arg(qFromLittleEndian<quint16>(b + 4), 4, 16, QLatin1Char('0'))
                      .arg(qFromLittleEndian<quint16>(b + 6), 4, 16, QLatin1Char('0'));
    for (int i = 8; i < 16; ++i) {
        if (i == 10)
            out += QLatin1Char('-');
        out += QStringLiteral("%1").arg(b[i], 2, 16, QLatin1Char('0'));
    }
    return out.toUpper() + QLatin1Char('}');
}

QString jet4Text(const QByteArray& stored) {
    const auto* b = reinterpret_cast<const uchar*>(stored.constData());
    const qsizetype n = stored.size();
    // Without the mark FF FE the text is plain UTF-16, and an odd last byte is dropped by the
    // halving.
    if (n < 2 || b[0] != 0xff || b[1] != 0xfe)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b), n / 2);
    QString out;
    out.reserve(n);
    bool oneByte = true;
    for (qsizetype i = 2; i < n;) {
        // A zero byte where a character would start switches between one and two bytes per
        // character and adds nothing itself. After the mark, 41 00 16 04 00 42 reads as U+0041,
        // U+0416, U+0042.
        if (b[i] == 0) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            out += QChar(char16_t(b[i]));
            ++i;
        } else if (i + 1 < n) {
            out += QChar(char16_t(b[i] | b[i + 1] << 8));
            i += 2;
        } else {
            // Half a character at the end is dropped.
            break;
        }
    }
    return out;
}

CodePageText::CodePageText(int codePage) : codePage_(codePage == 0 ? 1251 : codePage) {
    // The byte order is named so that iconv writes no byte order mark into the text.
    iconv_ = iconv_open("UTF-16LE", QByteArray("CP" + QByteArray::number(codePage_)).constData());
    if (iconv_ == iconv_t(-1))
        throw accessFailure(QStringLiteral("кодовая страница %1, названная в заголовке файла, не "
                                           "поддерживается")
                                .arg(codePage_));
}

CodePageText::~CodePageText() {
    iconv_close(iconv_);
}

QString CodePageText::decode(const QByteArray& stored) const {
    if (stored.isEmpty())
        return {};
    QByteArray in = stored;
    QByteArray out(stored.size() * 4 + 8, '\0');
    char* from = in.data();
    size_t left = size_t(in.size());
    char* to = out.data();
    size_t room = size_t(out.size());
    // Puts the descriptor back to its initial state, since an earlier text may have ended in an
    // error. Decoding changes this shared state although the method is const, so two threads must
    // not use one object at once.
    iconv(iconv_, nullptr, nullptr, nullptr, nullptr);
    // On an error iconv leaves the pointers and counts just past what it converted, so the loop
    // patches in one byte and resumes behind it. In 1251 the byte 98 becomes U+0098.
    while (left > 0 && iconv(iconv_, &from, &left, &to, &room) == size_t(-1)) {
        // A byte that the code page leaves unassigned stands for itself, as Access shows it.
        if (room < 2)
            break;
        *to++ = *from;
        *to++ = 0;
        room -= 2;
        ++from;
        --left;
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()),
                              (to - out.data()) / 2);
}

// Two kinds of nothing are kept apart: nullopt means the bytes cannot be read, which the reader
// counts and reports, and a null QVariant means the result is empty.
std::optional<QVariant> calculatedResult(const QByteArray& stored, int resultType) {
    constexpr int kLengthAt = 16, kDataAt = 20;
    if (stored.size() < kDataAt)
        return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(stored.constData());
    const quint32 length = qFromLittleEndian<quint32>(b + kLengthAt);
    // The size check above keeps this subtraction from going negative. Bytes beyond the stated
    // length are ignored.
    if (length > quint32(stored.size() - kDataAt))
        return std::nullopt;
    const QByteArray data = stored.mid(kDataAt, qsizetype(length));
    const auto* v = reinterpret_cast<const uchar*>(data.constData());
    const auto sized = [&](qsizetype n) { return data.size() == n; };
    // Comes before the switch, whose size checks would call an empty result unreadable.
    if (data.isEmpty())
        return is(resultType, AccessType::Text) || is(resultType, AccessType::Memo)
                   ? QVariant(QString())
                   : QVariant();
    switch (AccessType(resultType)) {
    case AccessType::Text:
    case AccessType::Memo:
        return QVariant(jet4Text(data));
    case AccessType::Bool:
        // A yes/no result is a byte of its own, not a bit of the null mask.
        if (!sized(1))
            return std::nullopt;
        return QVariant(qint64(v[0] != 0 ? 1 : 0));
    case AccessType::Byte:
        return sized(1) ? std::optional(QVariant(qint64(v[0]))) : std::nullopt;
    case AccessType::Int16:
        return sized(2) ? std::optional(QVariant(qint64(qFromLittleEndian<qint16>(v))))
                        : std::nullopt;
    case AccessType::Int32:
        return sized(4) ? std::optional(QVariant(qint64(qFromLittleEndian<qint32>(v))))
                        : std::nullopt;
    case AccessType::BigInt:
        return sized(8) ? std::optional(QVariant(qint64(qFromLittleEndian<qint64>(v))))
                        : std::nullopt;
    case AccessType::Money:
        // Money is a whole number of ten-thousandths: 12345 is 1.2345.
        return sized(8) ? std::optional(QVariant(double(qFromLittleEndian<qint64>(v)) / 10000.0))
                        : std::nullopt;
    case AccessType::Single: {
        if (!sized(4))
            return std::nullopt;
        const float f = qFromLittleEndian<float>(v);
        if (!std::isfinite(f))
            return std::nullopt;
        return QVariant(singleAsShown(f));
    }
    case AccessType::Double:
    case AccessType::DateTime: {
        if (!sized(8))
            return std::nullopt;
        const double d = qFromLittleEndian<double>(v);
        if (!std::isfinite(d))
            return std::nullopt;
        if (is(resultType, AccessType::Double))
            return QVariant(d);
        // An error let through here would make the reader give up the whole table; nullopt costs
        // only this value.
        try {
            return QVariant(accessDateText(d));
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    case AccessType::Numeric: {
        // Its precision, a byte, its scale, its sign (0x80: negative), then the 96-bit digits
        // as three little-endian words: the highest, the lowest, the middle.
        if (!sized(16) || v[2] > 28)
            return std::nullopt;
        // The words are put in order from highest to lowest, as decimalToDouble divides them.
        return QVariant(
            decimalToDouble({qFromLittleEndian<quint32>(v + 4), qFromLittleEndian<quint32>(v + 12),
                             qFromLittleEndian<quint32>(v + 8)},
                            v[2], v[3] & 0x80));
    }
    default:
        return std::nullopt;
    }
}

} // namespace darvela::data
