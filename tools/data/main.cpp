// darvela-data: makes a data folder from text sources, or converts an old one.
#include "data/access/convert.h"
#include "data/sources/create.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

// Each command handler gets only its own arguments: mid(1) drops the program name and takeFirst()
// the command. The handler's result becomes the exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("create"))
        return darvela::data::runCreate(args, out, err);
    if (command == QLatin1String("convert"))
        return darvela::data::runConvert(args, out, err);
    err << "Использование:\n"
           "  darvela-data create [--key N] ИСТОЧНИК ПАПКА_ДАННЫХ\n"
           "  darvela-data convert СТАРАЯ_ПАПКА НОВАЯ_ПАПКА\n";
    // A missing or unknown command ends with 2, as runCreate does for arguments it can't parse.
    return 2;
}
