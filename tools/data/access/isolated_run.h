#pragma once

#include <QByteArray>
#include <functional>

namespace darvela::data {

struct IsolatedResult {
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end = End::NotStarted;
    int exitCode = -1;      // when exited
    int signal = 0;         // when crashed
    QByteArray report;      // what the work wrote to its report channel, up to the limit
    QByteArray errors;      // the first of what the child wrote to its standard error
    qint64 errorBytes = 0;  // all that it wrote there
    qint64 memoryLimit = 0; // the address space the child was given, 0 for no limit
};

// What a child may use. A library that loops on a damaged file must neither take the machine's
// memory nor, through what it writes, the parent's.
struct IsolatedLimits {
    int timeoutMs = 60000;            // a child still running then is killed
    qint64 memoryBytes = 0;           // address space added to what the child starts with; 0: none
    qsizetype keptErrorBytes = 65536; // of its standard error; the rest is read and dropped
    qsizetype keptReportBytes = 16 * 1024 * 1024;
};

// Runs work in a child process of its own, so that a crash, an endless loop or a runaway
// allocation in a library ends that child and not the run. Work writes its report to the file
// descriptor it is given and returns the child's exit code.
IsolatedResult runIsolated(const std::function<int(int reportFd)>& work,
                           const IsolatedLimits& limits);
inline IsolatedResult runIsolated(const std::function<int(int reportFd)>& work, int timeoutMs) {
    IsolatedLimits limits;
    limits.timeoutMs = timeoutMs;
    return runIsolated(work, limits);
}

// Writes all of the data to the descriptor, as far as it goes.
void writeAll(int fd, const QByteArray& data);

} // namespace darvela::data
