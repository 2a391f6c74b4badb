#pragma once

#include "data/access_table.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace darvela::data {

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

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace darvela::data
