#pragma once

#include "data/access/access_table.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace darvela::data {

// A table of another base that the file only links to.
struct AccessLink {
    QString name;        // in this file
    QString database;    // the Access file it lies in, as the link names it
    QString foreignName; // its name there
    QString connect;     // for an ODBC source, its connection text
};

// Reads an Access file (Jet 3 or Jet 4, told by its content) through libmdb. Values are taken
// from their bytes, never through libmdb's text forms, so no locale and no rounding enters.
// Jet 3 text is read in the code page the file's header names, 1251 where it names none.
// A page that lies past the end of the file is never read as an empty one: what would come from
// it is refused as a file cut short. Failures are darvela::Error.
class AccessReader {
public:
    // cutShort, where given, is told why as soon as a page past the end is asked for. libmdb
    // may loop on what it then reads, so it may end the process there.
    explicit AccessReader(const QString& path,
                          std::function<void(const QString& why)> cutShort = {});
    ~AccessReader();
    AccessReader(const AccessReader&) = delete;
    AccessReader& operator=(const AccessReader&) = delete;

    bool isJet3() const;
    // User tables in the file's catalogue order; linked tables are left out.
    QStringList tableNames() const;
    AccessTable table(const QString& name) const;
    // All rows in stored order: a row that an edit moved to another page is read where its
    // pointer stands. A row that does not parse is an error; the row count of the table's
    // definition is not checked here (see AccessTable::declaredRows). A calculated column
    // whose stored result cannot be read is NULL in that row, and named in notes.
    std::vector<AccessRow> rows(const QString& name, QStringList* notes = nullptr) const;
    // The tables that the file links to in other bases; they hold no rows here.
    std::vector<AccessLink> linkedTables() const;
    // Refuses the file as cut short once a page was asked for that it does not hold; whatever
    // failed after that read failed for this cause.
    void requireWholeFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace darvela::data
