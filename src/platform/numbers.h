#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Numbers and dates are Russian whatever the host's locale: decimal comma, dd.mm.yyyy, no
// grouping. Rounding for display takes the value's 15 significant digits and rounds half away
// from zero, as a spreadsheet does, so that screen and paper agree.
namespace darvela::numbers {

// Rounds to the given number of decimals, half away from zero, on the 15-digit decimal form.
double roundHalfAway(double value, int decimals);

// Formats with a pattern of the form "0", "0.0", "0.00", "0.000" ... .
QString format(double value, const QString& pattern);
QString format(double value, int decimals);

// The shortest text that reads back as the value (15 significant digits), with a decimal comma.
QString plain(double value);

// Reads a number: blanks around it allowed, decimal comma or point, an optional sign, an
// optional exponent. Nothing for any other text, including the empty one.
std::optional<double> parse(const QString& text);
// As parse(), 0 for a text that is no number.
double parseOr0(const QString& text);

// Conversion to a whole number rounds half to even; a value beyond the range is an error.
int toInt32(double value);
short toInt16(double value);

// Division that refuses a zero divisor and a result that is no finite number.
double divide(double a, double b);
// Refuses a value that is no finite number.
double checked(double value);

QString formatDate(const QDate& d);               // dd.mm.yyyy
std::optional<QDate> parseDate(const QString& s); // dd.mm.yyyy or yyyy-mm-dd[ hh:mm:ss]
// "yyyy-mm-dd hh:mm:ss" or "dd.mm.yyyy hh:mm:ss", read as the clock reading it is: held as
// UTC, so that no time zone is looked up (a look at the zone file for every stored date).
std::optional<QDateTime> parseDateTime(const QString& s);
QString formatDateTime(const QDateTime& dt);  // dd.mm.yyyy hh:mm:ss
QString storageDateTime(const QDateTime& dt); // yyyy-MM-dd HH:mm:ss, as stored

} // namespace darvela::numbers
