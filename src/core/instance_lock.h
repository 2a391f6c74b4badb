#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace darvela {

// Tells whether another copy of the program runs, by a lock file held for the run. A lock left
// behind by a copy that crashed does not count.
class InstanceLock {
public:
    // The lock file in the user's runtime folder.
    static QString defaultPath();
    explicit InstanceLock(const QString& path = defaultPath());
    // True when no other copy holds the lock (and this one now does).
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace darvela
