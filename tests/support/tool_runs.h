#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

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
// The lines a run said on a stream, without empty ones.
QStringList lines(const QString& said);
ToolRun convertRun(const QString& from, const QString& to);

// The tables of a made or converted base, by name, without SQLite's own.
QStringList userTables(Database& db);

// Copies a folder's files with its subfolders, each copy writable by its owner, so that a test
// can edit a source that came from a folder only read.
void copyTree(const QString& from, const QString& to);

QString readText(const QString& path);
void writeText(const QString& path, const QString& text);
// The text with from put in place of to; from must be there.
QString replaced(QString text, const QString& from, const QString& to);

// A copy of the sample whose one file a cook has edited, and what create says of it.
struct EditedSample {
    QTemporaryDir tmp;
    QString source = tmp.filePath(QStringLiteral("источник"));
    QString folder = tmp.filePath(QStringLiteral("данные"));
    ToolRun r;

    EditedSample(const QString& file, const std::function<QString(QString)>& edit);
    QString file(const QString& name) const { return source + QLatin1Char('/') + name; }
};

} // namespace darvela::testing
