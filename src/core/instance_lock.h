#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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

    // Marks the data folder as held by this copy for the rest of the run, so that the data tool
    // does not make a base anew under a program that keeps the old one open. The mark lies in
    // the data folder itself, beside the folder of the bases, so that deleting that folder
    // leaves it. Each copy has a mark of its own, since copies may share a data folder. A data
    // folder that cannot be written has its mark in the folder of the bases, where earlier
    // copies kept theirs; one where neither can be written is left unmarked.
    void holdFolder(const QString& dataFolder, const QString& basesFolder);

    // A copy that holds a data folder now, and its mark.
    struct Holder {
        QString mark; // the mark's file, as the host writes it
        qint64 pid = 0;
        QString host;
        bool here = false; // a copy of this computer
    };
    // The copies that hold the data folder now. Earlier copies marked the folder of the bases
    // inside it (basesFolder), and a mark there still counts. A mark left by a copy of this
    // computer that ended is removed, not counted.
    static std::vector<Holder> holders(const QString& dataFolder, const QString& basesFolder);

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> folder_;
};

} // namespace darvela
