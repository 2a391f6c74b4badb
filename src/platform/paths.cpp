/*
 * Turns stored paths, which may use backslashes and a different letter case, into paths the host
 * can open. The file and folder tests pass their argument through host() first, so callers hand
 * them stored paths as they are. Nothing is cached: each call looks at the disk again.
 */
#include "platform/paths.h"

#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace darvela::paths {

QString join(const QString& a, const QString& b) {
    // A separator after an empty first part would make host() read the result as a path from the
    // root.
    if (a.isEmpty())
        return b;
    if (a.endsWith(QLatin1Char('\\')) || a.endsWith(QLatin1Char('/')))
        return a + b;
    return a + QLatin1Char('\\') + b;
}

QString host(const QString& stored) {
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = s.startsWith(QLatin1Char('/'));
    const QStringList parts = s.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool exists = true;
    for (const QString& part : parts) {
        QString name = part;
        // An exact name wins, and the folder is listed only when there is none. After the first
        // part with no match, the rest is appended without lookups: with only "Data" present,
        // "data\new\x.mdb" gives "Data/new/x.mdb".
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            if (!QFileInfo::exists(dir.filePath(part))) {
                exists = false;
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot);
                for (const QString& e : entries) {
                    if (text::sameName(e, part)) {
                        name = e;
                        exists = true;
                        break;
                    }
                }
            }
        }
        if (current.isEmpty())
            current = name;
        else if (current.endsWith(QLatin1Char('/')))
            current += name;
        else
            current += QLatin1Char('/') + name;
    }
    // An empty stored path means the current folder.
    if (current.isEmpty())
        return absolute ? QStringLiteral("/") : QStringLiteral(".");
    return current;
}

bool isVisibleFile(const QString& stored) {
    const QString h = host(stored);
    const QFileInfo fi(h);
    if (!fi.isFile())
        return false;
    // Only the file's own name counts: the data folder may well lie under ~/.local.
    return !fi.fileName().startsWith(QLatin1Char('.'));
}

bool isFolder(const QString& stored) {
    return QFileInfo(host(stored)).isDir();
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

} // namespace darvela::paths
