/*
 * Uses lock files to tell whether another copy runs and which copies hold a data folder. acquire()
 * takes the one run lock, while holdFolder() leaves a mark named after the host and process, and
 * holders() lists such marks and tests each by trying to lock it. The run lock and the mark belong
 * to the object, so it must live as long as they are to be held.
 */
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
    // A wait of 0 makes this answer at once instead of waiting for the other copy to end.
    return lock_->tryLock(0);
}

namespace {

// Must keep matching the names that holdFolder() builds, or holders() finds no marks.
const QString FolderMarks = QStringLiteral(".darvela-*.lock");

} // namespace

void InstanceLock::holdFolder(const QString& dataFolder, const QString& basesFolder) {
    const QString name = QStringLiteral(".darvela-%1-%2.lock")
                             .arg(QSysInfo::machineHostName())
                             .arg(QCoreApplication::applicationPid());
    for (const QString& folder : {dataFolder, basesFolder}) {
        // A failed attempt is replaced by the lock for the next folder, and the first success
        // stays in folder_, so one object marks at most one folder.
        folder_ = std::make_unique<QLockFile>(QDir(folder).filePath(name));
        folder_->setStaleLockTime(0);
        if (folder_->tryLock(0))
            return;
    }
    folder_.reset();
}

std::vector<InstanceLock::Holder> InstanceLock::holders(const QString& dataFolder,
                                                        const QString& basesFolder) {
    std::vector<Holder> found;
    for (const QString& folder : {dataFolder, basesFolder}) {
        const QDir dir(folder);
        // The names begin with a dot, which Unix treats as hidden, so without QDir::Hidden no mark
        // would be listed there.
        for (const QString& name : dir.entryList({FolderMarks}, QDir::Files | QDir::Hidden)) {
            QLockFile mark(dir.filePath(name));
            mark.setStaleLockTime(0);
            // Taken only when the copy that made it has ended; letting go removes it.
            if (mark.tryLock(0)) {
                mark.unlock();
                continue;
            }
            Holder h;
            h.mark = QDir::toNativeSeparators(dir.filePath(name));
            QString application;
            // A mark whose details cannot be read is still counted as a holder, with here left
            // false.
            if (mark.getLockInfo(&h.pid, &h.host, &application))
                h.here = h.host == QSysInfo::machineHostName();
            found.push_back(h);
        }
    }
    return found;
}

} // namespace darvela
