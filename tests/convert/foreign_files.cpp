/*
 * Finds the shared folders of Access bases and turns results into text that tests can compare. The
 * foreign folder is converted on first use, and later callers in the process share that outcome.
 * Folder paths are worked out without checking that they exist.
 */
#include "convert/foreign_files.h"

#include "platform/database.h"

#include <QDir>
#include <QProcess>

namespace darvela::testing {

QString sharedFolder(const QString& name) {
    const QString fromEnv = qEnvironmentVariable("DARVELA_SHARED");
    const QString base =
        fromEnv.isEmpty() ? QStringLiteral(DARVELA_SOURCE_DIR "/../shared") : fromEnv;
    return QDir(base + QLatin1Char('/') + name).absolutePath();
}

QString foreignFolder() {
    return sharedFolder(QStringLiteral("access-foreign"));
}

QString kitchenFolder() {
    return sharedFolder(QStringLiteral("access"));
}

QString mdbTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("(%1 failed)").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// An unindented line, even an empty one, ends the previous base's block. The 16 characters cut are
// four spaces and the 12 of the label.
QStringList notesOf(const QString& out, const QString& base) {
    QStringList notes;
    bool in = false;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' ')))
            in = line.startsWith(base + QStringLiteral(": "));
        else if (in && line.startsWith(QStringLiteral("    примечание: ")))
            notes << line.mid(16);
    }
    return notes;
}

// Members initialise in declaration order, so work must precede target, and target outcome.
ForeignConversion::ForeignConversion()
    : target(work.filePath(QStringLiteral("новая"))), outcome(convertRun(foreignFolder(), target)) {
}

ForeignConversion& foreign() {
    static ForeignConversion conversion;
    return conversion;
}

QStringList column(Database& db, const QString& sql) {
    QStringList out;
    // Takes the first column only; a NULL reads the same as the text "NULL".
    for (const Row& r : db.query(sql))
        out << (r.value(0).isValid() ? r.value(0).toString() : QStringLiteral("NULL"));
    return out;
}

} // namespace darvela::testing
