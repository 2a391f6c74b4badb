#include "start_child.h"

#include "app/program.h"
#include "core/ui/main_window.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace darvela::bench {

namespace {

// On screen: exposed, and painted once. Then the process's peak memory goes to the standard
// output: the kernel's figure for a child that was spawned from a large process starts from
// that process's peak, this one is the child's own.
int finish(QApplication& app, QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window, 30000))
        return 3;
    app.processEvents();
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                std::printf("%s\n", line.mid(6).trimmed().constData());
    return 0;
}

} // namespace

// The program's own start, up to the ready main window.
int runProgramStart(int argc, char** argv, const QString& dataFolder) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("darvela"));
    app.setApplicationDisplayName(QStringLiteral("Дарвела"));
    Program program;
    if (program.start({QStringLiteral("/DIR:") + dataFolder}))
        return 2;
    return finish(app, program.window());
}

int runEmptyWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return finish(app, window);
}

} // namespace darvela::bench
