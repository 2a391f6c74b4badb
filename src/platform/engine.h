#pragma once

#include "platform/error.h"

#include <QString>
#include <QVariant>

namespace SQLite {
class Column;
class Exception;
class Statement;
} // namespace SQLite

// What the Database's files share about the engine underneath; no other module includes this.
namespace darvela::engine {

// The one place where the engine's failures become the program's: a Russian description for
// the user, with the engine's own text after it for whoever supports the kitchen.
Error translate(const SQLite::Exception& e, const QString& context = {});
// Whether the engine refused to write the file (as opposed to the statement being wrong).
bool refusedWrite(const SQLite::Exception& e);
// Whether the engine found the file damaged, or no base at all, under a statement.
bool foundDamage(const SQLite::Exception& e);
void bindAll(SQLite::Statement& st, const QVariantList& params);
QVariant columnValue(const SQLite::Column& c);

} // namespace darvela::engine
