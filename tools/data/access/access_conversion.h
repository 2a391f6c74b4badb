#pragma once

#include "data/access/access_reader.h"

#include <QString>
#include <functional>
#include <optional>

namespace darvela::data {

// What a conversion tells as it goes: a table with its row count, or a note about something
// that did not come across as it was.
struct ConversionEvents {
    std::function<void(const QString& table, qint64 rows)> table;
    std::function<void(const QString& text)> note;
    // The file lacks a page it refers to, told as the page is asked for: what the reading
    // library does after that counts for nothing, and the one told may end the process.
    std::function<void(const QString& why)> cutShort;
};

// Copies every user table of the Access file at source into the SQLite file at target, which
// must exist and be empty (an empty file is an empty base): columns with their types, NULLs,
// required flags, empty-text rules and literal defaults; rows in the order that Access shows
// them; automatic keys that go on above every key given or still referred to; and the indexes
// the program relies on. All in one transaction: a failure leaves no table behind.
void convertAccessFile(const QString& source, const QString& target,
                       const ConversionEvents& events);

// The column's definition in a CREATE TABLE, as this conversion writes it. What does not come
// across as it was (a default that is no literal, an OLE object, an attachment) is added to
// notes, once per column, when notes is given.
QString columnDefinition(const AccessColumn& column, bool jet3, bool keyRestartsWhenEmptied,
                         QStringList* notes);

// A default of an Access column as an SQL literal of the column's type, or nothing when it is
// no literal (an expression such as Now()).
std::optional<QString> defaultLiteral(const QString& expression, int accessType);

} // namespace darvela::data
