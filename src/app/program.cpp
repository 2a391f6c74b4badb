/*
 * Builds the run's objects in two stages: those start-up needs come with the Program, the main
 * window and its commands only once start-up has succeeded. A start that ends early returns an
 * exit code and leaves no window.
 */
#include "app/program.h"

#include "app/commands.h"
#include "core/context.h"
#include "core/error_reporter.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/ui/widget_prompts.h"

#include <QPointer>
#include <QScreen>

namespace darvela {

// Member order is a rule here: each object is built after those it refers to and destroyed before
// them, so the commands go first, then the window. The prompts look the window up at each use
// through the QPointer; while it is null, they have no parent and status texts are dropped.
struct Program::Objects {
    QPointer<MainWindow> mainWindow;
    WidgetPrompts prompts{[this]() -> QWidget* { return mainWindow.data(); },
                          [this](const QString& text) {
                              if (mainWindow)
                                  mainWindow->setStatus(text);
                          }};
    SettingsStore store{SettingsStore::defaultPath()};
    Context context{store, prompts, paths::programFolder()};
    InstanceLock lock;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Commands> commands;
};

Program::Program() : objects_(std::make_unique<Objects>()) {}

Program::~Program() = default;

std::optional<int> Program::start(const QStringList& arguments) {
    Objects& p = *objects_;
    try {
        startUp(p.context, p.lock, arguments);
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (const Error& e) {
        Show_Err(p.prompts, e, QStringLiteral("Start_UP"), QStringLiteral("Main"));
        return 1;
    }

    p.window = std::make_unique<MainWindow>();
    // Set before the commands are made and before the status text below, which would otherwise be
    // lost.
    p.mainWindow = p.window.get();
    p.window->Update_Cap(p.context.paths.dbWS);
    p.commands = std::make_unique<Commands>(p.context, *p.window);
    // Without a window manager "maximised" means nothing; the screen's size serves then.
    if (const QScreen* screen = p.window->screen())
        p.window->setGeometry(screen->availableGeometry());
    p.window->showMaximized();
    p.prompts.status(startStatus(p.context));
    return std::nullopt;
}

// Valid only after start has returned nothing; before that the pointer is null.
MainWindow& Program::window() {
    return *objects_->window;
}

} // namespace darvela
