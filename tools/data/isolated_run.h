#pragma once

#include <QByteArray>
#include <functional>

namespace darvela::data {

struct IsolatedResult {
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end = End::NotStarted;
    int exitCode = -1; // when exited
    int signal = 0;    // when crashed
    QByteArray report; // what the work wrote to its report channel
    QByteArray errors; // what the child wrote to its standard error
};

// Runs work in a child process of its own, so that a crash or an endless loop in a library
// ends that child and not the run. Work writes its report to the file descriptor it is given
// and returns the child's exit code. A child still running after timeoutMs is killed.
IsolatedResult runIsolated(const std::function<int(int reportFd)>& work, int timeoutMs);

// Writes all of the data to the descriptor, as far as it goes.
void writeAll(int fd, const QByteArray& data);

} // namespace darvela::data
