#pragma once

// Access files that this project did not write, read from the shared folder beside it (or
// DARVELA_SHARED); tests that need them skip where it is absent.

#include "support/tool_runs.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace darvela {
class Database;
}

namespace darvela::testing {

QString sharedFolder(const QString& name);
QString foreignFolder();
QString kitchenFolder();

// A tool of Debian's mdbtools, which reads Access files with the same library: its output, or
// "(tool failed)".
QString mdbTool(const QString& tool, const QStringList& args);

// The notes the listing gives for one base, without their prefix.
QStringList notesOf(const QString& out, const QString& base);

// The foreign folder converted once for the tests that look at its bases.
struct ForeignConversion {
    ForeignConversion();
    QTemporaryDir work;
    QString target;
    ToolRun outcome;
    QString base(const QString& name) const { return target + QLatin1Char('/') + name; }
};
ForeignConversion& foreign();

// The first column of a query's rows as text, NULL as "NULL".
QStringList column(Database& db, const QString& sql);

} // namespace darvela::testing

#define REQUIRE_FILE(path)                                                                         \
    if (!QFileInfo::exists(path))                                                                  \
        GTEST_SKIP() << "not here: " << QString(path).toStdString()                                \
                     << " (the shared folder beside the project, or DARVELA_SHARED)";

#define REQUIRE_MDBTOOLS()                                                                         \
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mdb-count")).isEmpty())            \
        << "mdb-count of Debian's mdbtools is missing (packages.txt)";
