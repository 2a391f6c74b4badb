#include "data/access/isolated_run.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

namespace darvela::data {

void writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

namespace {

// The address space this process holds now, from /proc/self/statm (in pages).
qint64 addressSpaceInUse() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long pages = 0;
    if (std::fscanf(f, "%llu", &pages) != 1)
        pages = 0;
    std::fclose(f);
    return qint64(pages) * qint64(::sysconf(_SC_PAGESIZE));
}

// The address sanitizer reserves terabytes of shadow memory up front: a child built with it
// cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

} // namespace

IsolatedResult runIsolated(const std::function<int(int reportFd)>& work,
                           const IsolatedLimits& limits) {
    const int timeoutMs = limits.timeoutMs;
    IsolatedResult result;
    // Worked out before the fork: the child only sets it.
    rlimit space{};
    if (limits.memoryBytes > 0 && kAddressSpaceCanBeLimited &&
        ::getrlimit(RLIMIT_AS, &space) == 0) {
        const rlim_t wanted = rlim_t(addressSpaceInUse() + limits.memoryBytes);
        if (space.rlim_cur == RLIM_INFINITY || wanted < space.rlim_cur)
            space.rlim_cur = wanted;
        result.memoryLimit = qint64(space.rlim_cur);
    }
    int report[2], errors[2];
    if (::pipe(report) != 0)
        return result;
    if (::pipe(errors) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return result;
    }
    // What the parent has buffered must not be written twice.
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {report[0], report[1], errors[0], errors[1]})
            ::close(fd);
        return result;
    }
    if (pid == 0) {
        // The child ends with the parent, however the parent ends: a parent that is killed
        // cannot stop it, and its work would go on writing for nobody. (Linux tells the child
        // when the thread that forked it ends, which is the one that waits for it here.)
#if defined(__linux__)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (::getppid() != parent)
            ::_exit(1);
        if (result.memoryLimit > 0)
            ::setrlimit(RLIMIT_AS, &space);
        ::close(report[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[1]);
        int code = 1;
        try {
            code = work(report[1]);
        } catch (...) {
            code = 1;
        }
        std::fflush(stderr);
        // No destructors and no handlers of the parent's objects run in the child.
        ::_exit(code);
    }
    ::close(report[1]);
    ::close(errors[1]);

    QElapsedTimer clock;
    clock.start();
    pollfd fds[2] = {{report[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    QByteArray* sinks[2] = {&result.report, &result.errors};
    const qsizetype kept[2] = {limits.keptReportBytes, limits.keptErrorBytes};
    qint64 reportBytes = 0;
    qint64* counts[2] = {&reportBytes, &result.errorBytes};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        const int n = ::poll(fds, 2, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                *counts[i] += got;
                const qsizetype room = std::max<qsizetype>(0, kept[i] - sinks[i]->size());
                sinks[i]->append(buffer, std::min<qsizetype>(room, got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    // A child that closed its pipes may still be busy: it gets the rest of its time.
    while (!timedOut) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        if (clock.elapsed() >= timeoutMs)
            timedOut = true;
        else
            ::usleep(10000);
    }
    if (timedOut) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (timedOut)
        result.end = IsolatedResult::End::TimedOut;
    else if (WIFSIGNALED(status)) {
        result.end = IsolatedResult::End::Crashed;
        result.signal = WTERMSIG(status);
    } else {
        result.end = IsolatedResult::End::Exited;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

} // namespace darvela::data
