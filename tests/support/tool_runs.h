#pragma once

#include <QString>
#include <QStringList>

namespace darvela {
class Database;
}

namespace darvela::testing {

// One run of a data-tool command, with what it wrote to each stream.
struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

ToolRun createRun(const QStringList& args);
ToolRun convertRun(const QString& from, const QString& to);

// The tables of a made or converted base, by name, without SQLite's own.
QStringList userTables(Database& db);

// Copies a folder's files with its subfolders, each copy writable by its owner, so that a test
// can edit a source that came from a folder only read.
void copyTree(const QString& from, const QString& to);

} // namespace darvela::testing
