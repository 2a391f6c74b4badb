#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace darvela::data {

// The column types of an Access file, by the codes the file itself uses.
enum class AccessType {
    Bool = 0x01,
    Byte = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    Money = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    Guid = 0x0f,
    Numeric = 0x10,
    Complex = 0x12,     // attachments and multi-value lists: a number that names rows elsewhere
    ExtDateTime = 0x14, // a date and time to 100 ns, kept as text
};

struct AccessColumn {
    QString name;
    int type = 0; // an AccessType, or a code this reader does not know
    int size = 0; // bytes of a text column as stored (two per character in Jet 4)
    bool autoNumber = false;
    bool required = false;
    bool allowEmpty = true; // whether a text column takes the empty text
    QString defaultValue;   // the default as the file writes it, an expression
    int precision = 0;
    int scale = 0;
};

struct AccessIndex {
    QString name;
    bool primary = false;
    bool unique = false;
    std::vector<int> columns; // 0-based positions in AccessTable::columns
    std::vector<bool> descending;
};

struct AccessTable {
    QString name;
    std::vector<AccessColumn> columns;
    std::vector<AccessIndex> indexes;
    qint64 declaredRows = 0;   // the row count the table's definition holds
    qint64 lastAutoNumber = 0; // the highest automatic key ever given, as the file keeps it
    QStringList notes;         // what of the definition could not be read, such as an index
};

// A value read from an Access file: NULL is an invalid QVariant; otherwise qint64, double,
// QString (dates as YYYY-MM-DD HH:MM:SS, extended dates with seven decimals of the second) or
// QByteArray (binary data, OLE objects and values of a type this reader does not know, as
// stored).
using AccessRow = QVariantList;

// Reads an Access file (Jet 3 or Jet 4, told by its content) through libmdb. Numbers and dates
// are taken from their bytes, never through libmdb's text forms, so no locale and no rounding
// enters. Jet 3 text is read as code page 1251. Failures are darvela::Error.
class AccessReader {
public:
    explicit AccessReader(const QString& path);
    ~AccessReader();
    AccessReader(const AccessReader&) = delete;
    AccessReader& operator=(const AccessReader&) = delete;

    bool isJet3() const;
    // User tables in the file's catalogue order; linked tables are left out.
    QStringList tableNames() const;
    AccessTable table(const QString& name) const;
    // All rows in stored order: a row that an edit moved to another page is read where its
    // pointer stands. A row that does not parse is an error; the row count of the table's
    // definition is not checked here (see AccessTable::declaredRows).
    std::vector<AccessRow> rows(const QString& name) const;

    // An Access date, days since 30.12.1899 with the time as the fraction, as stored text.
    static QString dateText(double value);
    // An extended date and time as stored ("0000000000000737954:0000000459000000000:7": days
    // since 01.01.0001, then the time of day in units of 100 ns), as text
    // "2021-06-14 12:45:00.0000000". Nothing when the bytes are no such value.
    static std::optional<QString> extendedDateText(const QByteArray& stored);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace darvela::data
