#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace darvela {

// Tells whether another copy of the program runs, by a lock file held for the run. A lock left
// behind by a copy that crashed does not count.
class InstanceLock {
public:
    // The lock file in the user's runtime folder.
    static QString defaultPath();
    explicit InstanceLock(const QString& path = defaultPath());
    ~InstanceLock();
    // True when no other copy holds the lock (and this one now does).
    bool acquire();

    // Marks the folder of the bases as held by this copy for the rest of the run, so that the
    // data tool does not make a base anew under a program that keeps the old one open. Each
    // copy has a lock file of its own there, since copies may share a data folder. A folder
    // that cannot be written is left unmarked.
    void holdFolder(const QString& hostFolder);
    // The copies that hold the folder now, as "процесс pid на host"; a mark left by a copy of this
    // host that ended is removed, not counted.
    static QStringList holders(const QString& hostFolder);

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> folder_;
};

} // namespace darvela
