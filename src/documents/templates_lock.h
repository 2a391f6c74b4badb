#pragma once

#include <QString>
#include <optional>

namespace darvela {

// The lock file that the office keeps beside a file it edits, ".~lock.NAME#": one line of the
// office's user name, the system's user name, the machine, the time of opening and the office
// profile, separated by commas. An office that ends as it should removes it; one that is killed
// leaves it, and every office then refuses to open the file for editing.
struct OfficeLock {
    QString path;    // the lock file, a host path
    QString user;    // the office's user name, or else the system's
    QString host;    // the machine it was written on
    QString since;   // when the file was opened, as the office wrote it
    QString profile; // the profile folder of the office that wrote it, a host path
};

// The lock file beside the file, when there is one.
std::optional<OfficeLock> officeLockOf(const QString& filePath);

// Whether an office that may hold the lock still runs: on this machine, with the lock's profile,
// started before the lock was written. Where the machine's processes cannot be seen, or the lock
// was written on another machine, one is taken to run.
bool lockHolderMayRun(const OfficeLock& lock);

// Whether the lock was written by an office of that profile folder.
bool writtenWithProfile(const OfficeLock& lock, const QString& profileFolder);

} // namespace darvela
