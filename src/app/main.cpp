// The program's entry: makes the objects that live for the run, starts up, shows the main
// window and ties its commands to the windows.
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

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>
#include <QTranslator>

using namespace darvela;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("darvela"));
    app.setApplicationDisplayName(QStringLiteral("Дарвела"));
    // Qt's own dialogs (the folder dialog) speak Russian, as the program does, whatever the
    // host's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    QPointer<MainWindow> mainWindow;
    WidgetPrompts prompts([&mainWindow]() -> QWidget* { return mainWindow.data(); },
                          [&mainWindow](const QString& text) {
                              if (mainWindow)
                                  mainWindow->setStatus(text);
                          });
    SettingsStore store(SettingsStore::defaultPath());
    if (!store.damagedCopy().isEmpty())
        prompts.message(QStringLiteral("Файл настроек повреждён и отложен в сторону:\r") +
                            store.damagedCopy() +
                            QStringLiteral("\rПрограмма работает с настройками по умолчанию."),
                        Prompts::Icon::Warning, QString());

    Context context(store, prompts, paths::programFolder());
    InstanceLock lock;
    try {
        startUp(context, lock, app.arguments().mid(1));
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (const Error& e) {
        Show_Err(prompts, e, QStringLiteral("Start_UP"), QStringLiteral("Main"));
        return 1;
    }

    MainWindow window;
    mainWindow = &window;
    window.Update_Cap(context.paths.dbWS);
    Commands commands(context, window);
    // Without a window manager "maximised" means nothing; the screen's size serves then.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    prompts.status(QString::fromUtf8(ReadyText));
    return app.exec();
}
