/*
 * Starts this executable again as a child process and turns its run into figures: time from just
 * before the spawn until the child is reaped, peak memory from the line the child prints, and
 * success from both its exit code and that line. The two pairing functions build on this, running
 * their two sides in turn after an unrecorded round, so that a change in the machine's load falls
 * on both, and reduce the rounds to medians. The child gets configuration and runtime folders of
 * its own, which are removed after it has ended.
 */
#include "child_measures.h"

#include "measure.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace darvela::bench {

ChildFigures runChild(const QStringList& args) {
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    // Owner-only access, as the XDG base directory specification asks of XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    // storage owns the bytes that argv points into: it is filled before the pointers are taken and
    // lives until the spawn has returned.
    std::vector<QByteArray> storage{self};
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray config = home.filePath(QStringLiteral("config")).toLocal8Bit();
    const QByteArray runtime = home.filePath(QStringLiteral("runtime")).toLocal8Bit();

    // Spawned rather than forked: a forked child's peak memory would start from this
    // process's, which the measurements before have grown.
    const QByteArray configVar = "XDG_CONFIG_HOME=" + config;
    const QByteArray runtimeVar = "XDG_RUNTIME_DIR=" + runtime;
    std::vector<QByteArray> envStorage;
    // Inherited values of the two variables are left out, so that the child finds just the ones
    // added below.
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("XDG_CONFIG_HOME=") &&
            !QByteArray(*e).startsWith("XDG_RUNTIME_DIR="))
            envStorage.emplace_back(*e);
    envStorage.push_back(configVar);
    envStorage.push_back(runtimeVar);
    std::vector<char*> env;
    for (QByteArray& e : envStorage)
        env.push_back(e.data());
    env.push_back(nullptr);

    QElapsedTimer t;
    t.start();
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With this process's write end still open, the read loop below would wait for an end of file
    // that never comes.
    close(out[1]);
    ChildFigures f;
    if (pid < 0) {
        close(out[0]);
        return f;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.ms = double(t.nsecsElapsed()) / 1e6;
    QByteArray said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(out[0]);
    // "123456 kB"; the kernel's figure (which may start from this process's) if it said none.
    bool ok = false;
    // The first word is the number: 123456 gives 120.56 MB. Without a number the kernel's figure
    // stands in, but f.ok stays false even after exit code 0.
    const double kb = said.trimmed().split(' ').value(0).toDouble(&ok);
    f.maxRssMb = (ok ? kb : double(usage.ru_maxrss)) / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    return f;
}

std::pair<ChildFigures, ChildFigures> pairedChildren(int runs, const QStringList& first,
                                                     const QStringList& second) {
    std::vector<ChildFigures> a, b;
    for (int i = -1; i < runs; ++i) {
        const ChildFigures x = runChild(first);
        const ChildFigures y = runChild(second);
        if (i < 0)
            continue;
        a.push_back(x);
        b.push_back(y);
    }
    const auto medians = [](const std::vector<ChildFigures>& all) {
        ChildFigures out;
        // One failed run makes the median figures not ok, though its time and memory still count
        // in them.
        out.ok = std::all_of(all.begin(), all.end(), [](const ChildFigures& c) { return c.ok; });
        std::vector<double> ms, mem;
        for (const auto& c : all) {
            ms.push_back(c.ms);
            mem.push_back(c.maxRssMb);
        }
        out.ms = median(ms);
        out.maxRssMb = median(mem);
        return out;
    };
    return {medians(a), medians(b)};
}

std::pair<double, double> withEmptyStart(int runs, const std::function<void()>& work,
                                         const std::function<void()>& prepare) {
    std::vector<double> a, b;
    for (int i = -1; i < runs; ++i) {
        const ChildFigures empty = runChild({QStringLiteral("--empty-window")});
        // Runs between the two timings, so that its cost falls in neither; medianMs takes a single
        // run because this loop does the repeating.
        prepare();
        const double ms = medianMs(1, work);
        if (i < 0)
            continue;
        a.push_back(empty.ms);
        b.push_back(ms);
    }
    return {median(a), median(b)};
}

} // namespace darvela::bench
