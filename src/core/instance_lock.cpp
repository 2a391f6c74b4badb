#include "core/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace darvela {

QString InstanceLock::defaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/darvela.lock");
}

InstanceLock::InstanceLock(const QString& path) : lock_(std::make_unique<QLockFile>(path)) {
    // Only a lock whose process is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire() {
    return lock_->tryLock(0);
}

namespace {

const QString FolderMarks = QStringLiteral(".darvela-*.lock");

} // namespace

void InstanceLock::holdFolder(const QString& hostFolder) {
    const QString name = QStringLiteral(".darvela-%1-%2.lock")
                             .arg(QSysInfo::machineHostName())
                             .arg(QCoreApplication::applicationPid());
    folder_ = std::make_unique<QLockFile>(QDir(hostFolder).filePath(name));
    folder_->setStaleLockTime(0);
    if (!folder_->tryLock(0))
        folder_.reset();
}

QStringList InstanceLock::holders(const QString& hostFolder) {
    QStringList found;
    const QDir dir(hostFolder);
    for (const QString& name : dir.entryList({FolderMarks}, QDir::Files | QDir::Hidden)) {
        QLockFile mark(dir.filePath(name));
        mark.setStaleLockTime(0);
        // Taken only when the copy that made it has ended; letting go removes it.
        if (mark.tryLock(0)) {
            mark.unlock();
            continue;
        }
        qint64 pid = 0;
        QString host, application;
        if (mark.getLockInfo(&pid, &host, &application))
            found << QStringLiteral("процесс %1 на %2").arg(pid).arg(host);
    }
    return found;
}

} // namespace darvela
