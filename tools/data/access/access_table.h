#pragma once

#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace darvela::data {

// A file that cannot be read as Access, or a value in it that cannot.
inline Error accessFailure(const QString& text) {
    return Error(errc::CannotConnect, text);
}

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
    BigInt = 0x13,      // "Large Number" of Access 2016: a 64-bit integer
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
    // A calculated column (Access 2010 and later) has its expression here, and as its type the
    // type of the result it stores.
    QString expression;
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

} // namespace darvela::data
