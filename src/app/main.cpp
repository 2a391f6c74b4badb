// The program's entry: Russian texts for Qt's own dialogs, then the run's objects.
#include "app/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("darvela"));
    // No display name: the platform would add it to every window's title.
    // Qt's own dialogs (the folder dialog) speak Russian, as the program does, whatever the
    // host's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    darvela::Program program;
    if (const auto exitCode = program.start(app.arguments().mid(1)))
        return *exitCode;
    return app.exec();
}
