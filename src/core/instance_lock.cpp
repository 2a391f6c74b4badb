#include "core/instance_lock.h"

#include <QDir>
#include <QStandardPaths>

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

bool InstanceLock::acquire() {
    return lock_->tryLock(0);
}

} // namespace darvela
