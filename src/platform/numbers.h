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

// A number format text as the settings hold it, read once and applied to many values:
// - the named formats "General Number" (every digit the value has), "Fixed" (two decimals),
//   "Standard" (two decimals, thousands apart), "Currency" (as Standard, then " р.") and
//   "Percent" (a hundred times the value, two decimals, "%"), in any case; the empty text is
//   the general number;
// - or a pattern: one run of the digit places "0" (a digit, a zero where there is none) and "#"
//   (a digit only where there is one), with at most one "." for the decimal comma and ","
//   between the places of the whole part for thousands apart, or at its end for a thousandth of
//   the value; "%" for a hundred times the value; literal text before and after the run, as it
//   stands, between double quotes or after a backslash ("0.00 р.", "#,##0.0", "0%").
// Values round half away from zero on their 15 significant digits; thousands are kept apart by
// a no-break space, so that a wrapped cell never breaks a price.
class NumberFormat {
public:
    // Nothing for a text that is no such format: Latin letters outside quotes (dates and
    // exponents of other formats), ";" (sections), no digit place or two runs of them, an open
    // quote.
    static std::optional<NumberFormat> read(const QString& text);
    QString apply(double value) const;
    // The value as apply() shows it: rounded to the places shown, a per cent format's two more.
    double round(double value) const;
    // The same format as a spreadsheet's number format in its English form ("0.00\" р.\"",
    // "#,##0.00", "General"): a cell that holds round(value) shows apply(value).
    QString spreadsheetFormat() const;

private:
    NumberFormat() = default;
    bool general_ = false;
    QString prefix_, suffix_;
    int minWhole_ = 0;    // zeros of the whole part
    int decimals_ = 0;    // digit places after the point
    int minDecimals_ = 0; // of them, the leading zeros
    bool point_ = false;  // the pattern shows the decimal comma
    bool grouping_ = false;
    int scale_ = 0; // powers of ten: 2 per "%", -3 per thousands comma at the end
    QString spreadsheet_;
};

// Formats with a pattern that is known to be a format ("0", "0.00", "0.000" ...); a text that
// is none is an error.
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
