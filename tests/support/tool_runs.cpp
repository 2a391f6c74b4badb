/*
 * Helpers for tests of the data tools: they run the create and convert commands in this process
 * with their streams caught in strings, and prepare the files those commands read. EditedSample
 * ties them together, from copying the sample to running create on it.
 */
#include "support/tool_runs.h"

#include "data/access/convert.h"
#include "data/sources/create.h"
#include "platform/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

namespace darvela::testing {

ToolRun createRun(const QStringList& args) {
    ToolRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = data::runCreate(args, out, err);
    out.flush();
    err.flush();
    return r;
}

QStringList lines(const QString& said) {
    return said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ToolRun convertRun(const QString& from, const QString& to) {
    ToolRun r;
    QTextStream out(&r.out), err(&r.err);
    r.code = data::runConvert({from, to}, out, err);
    out.flush();
    err.flush();
    return r;
}

QStringList userTables(Database& db) {
    QStringList names;
    for (const Row& r : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' AND name NOT LIKE 'sqlite_%' "
                                                "ORDER BY name")))
        names << r.text(QStringLiteral("name"));
    return names;
}

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        // QFile::copy creates no folders, so the target's folder must exist first.
        QDir().mkpath(QFileInfo(target).path());
        // An existing target is not overwritten and counts as a failure. ASSERT_TRUE leaves only
        // this function; the caller goes on.
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
        // The copy takes over the source's permissions, so a read-only source would give a file
        // that writeText cannot open.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
}

QString readText(const QString& path) {
    QFile f(path);
    // ASSERT_TRUE does not compile in a function that returns a value, so the test is marked
    // failed and reading goes on.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

void writeText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString replaced(QString text, const QString& from, const QString& to) {
    // A missing text fails the test and comes back unchanged; otherwise every occurrence is
    // replaced.
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

EditedSample::EditedSample(const QString& name, const std::function<QString(QString)>& edit) {
    copyTree(QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), source);
    // The edit must be on disk before create runs, so that r tells of the changed file.
    const QString path = file(name);
    writeText(path, edit(readText(path)));
    r = createRun({source, folder});
}

} // namespace darvela::testing
