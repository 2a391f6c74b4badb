#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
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
};

// A value read from an Access file: NULL is an invalid QVariant; otherwise qint64, double,
// QString (dates as YYYY-MM-DD HH:MM:SS) or QByteArray.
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
    // All rows in stored order. A row count that differs from the table's definition means
    // that pages are missing: an error.
    std::vector<AccessRow> rows(const QString& name) const;

    // An Access date, days since 30.12.1899 with the time as the fraction, as stored text.
    static QString dateText(double value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace darvela::data
