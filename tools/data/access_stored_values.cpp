/*
 * Turns two stored forms of an Access date, a double and a string of digits, into text, finding
 * the calendar day and the time of day separately and then joining them.
 */
#include "data/access_stored_values.h"

#include "platform/error.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace darvela::data {

std::optional<QString> extendedDateText(const QByteArray& stored) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{19}):(\d{19}):(\d)$)"));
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
    // QTime counts no finer than milliseconds, so the last seven digits are written from the
    // remainder: 459001234567 ticks are 45900 s, or 12:45:00, and 1234567 over, giving .1234567.
    const qint64 seconds = ticks / 10'000'000;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(".%1").arg(ticks % 10'000'000, 7, 10, QLatin1Char('0'));
}

QString accessDateText(double value) {
    // The fraction is the time of day whatever the sign: -1.25 is 29.12.1899 06:00.
    double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    // Rounding can fill up the day: 2.999999 gives 86399.9 s, rounded to 86400, and becomes day 3
    // at 00:00:00. QTime alone would wrap to midnight and keep the old date.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    // Checked before the cast to qint64, so a wildly large value ends in an Error.
    if (std::fabs(days) > 3e6)
        throw Error(errc::CannotConnect, QStringLiteral("дата вне допустимого диапазона"));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace darvela::data
