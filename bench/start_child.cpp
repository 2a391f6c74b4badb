#include "start_child.h"

#include "app/commands.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/ui/widget_prompts.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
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

// The steps of the program's main(), up to the ready text.
int runProgramStart(int argc, char** argv, const QString& dataFolder) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("darvela"));
    app.setApplicationDisplayName(QStringLiteral("Дарвела"));

    QPointer<MainWindow> mainWindow;
    WidgetPrompts prompts([&mainWindow]() -> QWidget* { return mainWindow.data(); },
                          [&mainWindow](const QString& text) {
                              if (mainWindow)
                                  mainWindow->setStatus(text);
                          });
    SettingsStore store(SettingsStore::defaultPath());
    Context context(store, prompts, paths::programFolder());
    InstanceLock lock;
    try {
        startUp(context, lock, {QStringLiteral("/DIR:") + dataFolder});
    } catch (const Error&) {
        return 2;
    }
    MainWindow window;
    mainWindow = &window;
    window.Update_Cap(context.paths.dbWS);
    Commands commands(context, window);
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    prompts.status(QString::fromUtf8(ReadyText));
    return finish(app, window);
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
