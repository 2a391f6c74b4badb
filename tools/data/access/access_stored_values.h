#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <iconv.h>
#include <optional>

// What the stored bytes of an Access value mean, read without the reading library: where the
// library's own text forms lose what the file holds (characters beyond the basic plane, the
// code page of Jet 3, the hyphens of a GUID, the results of calculated columns), the values are
// taken from here.
namespace darvela::data {

// An Access date, days since 30.12.1899 with the time as the fraction, as stored text.
QString accessDateText(double value);

// An extended date and time as stored ("0000000000000737954:0000000459000000000:7": days
// since 01.01.0001, then the time of day in units of 100 ns), as text
// "2021-06-14 12:45:00.0000000". Nothing when the bytes are no such value.
std::optional<QString> extendedDateText(const QByteArray& stored);

// A single is shown by its shortest decimal form (0.1, not 0.100000001490116); the double
// nearest that form is what the user typed and saw.
double singleAsShown(float v);

// A GUID from its 16 bytes: the first three groups little-endian, the rest as stored.
// "{8E39276A-BCA8-4AC4-891E-49911D8438DD}"; nothing when the bytes are no GUID.
std::optional<QString> guidText(const QByteArray& stored);

// Text of Jet 4 and later: UTF-16, little-endian, or, after the mark FF FE, runs of one byte a
// character (the low byte) and of two, each zero byte switching between them.
QString jet4Text(const QByteArray& stored);

// Text of Jet 3: bytes of the code page that the file's header names. Code page 0 (none named)
// is read as 1251, the kitchens' own.
class CodePageText {
public:
    explicit CodePageText(int codePage);
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    int codePage() const { return codePage_; }
    QString decode(const QByteArray& stored) const;

private:
    int codePage_;
    iconv_t iconv_;
};

// The result that a calculated column (Access 2010 and later) stored in the row: after 16 bytes
// of its own, the length of the result and the result's bytes, typed as resultType (an
// AccessType). NULL for an empty result; nothing when the bytes hold no result of that type.
std::optional<QVariant> calculatedResult(const QByteArray& stored, int resultType);

} // namespace darvela::data
