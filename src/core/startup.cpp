#include "core/startup.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/instance_lock.h"
#include "core/schema_upgrade.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include "platform/settings_store.h"

#include <QDir>

namespace darvela {

namespace {

// What the settings file held that the program does not use, said before anything is read
// from it: the settings that fall back to their defaults are not the user's.
void tellSettingsFile(const SettingsStore& store, Prompts& prompts) {
    const QString file = QDir::toNativeSeparators(store.filePath());
    if (!store.damagedCopy().isEmpty())
        prompts.message(QStringLiteral("Файл настроек повреждён и отложен в сторону:") + CR +
                            QDir::toNativeSeparators(store.damagedCopy()) + CR +
                            QStringLiteral("Программа работает с настройками по умолчанию."),
                        Prompts::Icon::Warning, QString());
    if (!store.readFailure().isEmpty())
        prompts.message(QStringLiteral("Файл настроек не удаётся прочитать:") + CR + file +
                            QStringLiteral(" (") + store.readFailure() + QStringLiteral(")") + CR +
                            QStringLiteral("Программа работает с настройками по умолчанию и не "
                                           "изменяет этот файл; изменения настроек сохранятся "
                                           "только до выхода из программы."),
                        Prompts::Icon::Warning, QString());
    if (!store.unreadValues().isEmpty())
        prompts.message(QStringLiteral("В файле настроек ") + file +
                            QStringLiteral(" не прочитаны значения (значение настройки — текст "
                                           "в кавычках или число):") +
                            CR + store.unreadValues().join(QStringLiteral(", ")) + CR +
                            QStringLiteral("Они оставлены в файле как есть; вместо них "
                                           "действуют значения по умолчанию."),
                        Prompts::Icon::Warning, QString());
}

} // namespace

void startUp(Context& c, InstanceLock& lock, const QStringList& arguments) {
    tellSettingsFile(c.store, c.prompts);
    if (!lock.acquire() &&
        !c.prompts.question(QStringLiteral("Программа уже запущена! Продолжить загрузку "
                                           "дополнительнй копии?"),
                            Prompts::Icon::Critical, QStringLiteral("Ошибка")))
        throw ProgramEnd{0};

    c.paths = readBasePaths(c.settings, c.programFolder);
    readCommandLine(arguments, c.programFolder, c.paths);

    const QStringList missing = missingBases(c.paths);
    if (!missing.isEmpty()) {
        Show_Err(c.prompts,
                 QStringLiteral("Нет полного комплекта баз") + CR + CR + missing.join(CR),
                 QStringLiteral("Start_UP"), QStringLiteral("Main"), 0);
        throw ProgramEnd{1};
    }
    // The data tool must not make a base anew under this copy while it runs.
    lock.holdFolder(paths::host(c.paths.Dir_book), paths::host(c.paths.basesFolder()));
    c.shablon = readShablonParams(c.settings);

    if (!codeKeySetting(c.settings))
        Show_Err(c.prompts,
                 QStringLiteral("Ключ кодирования базы блюд (Code_Key раздела Bl) должен быть "
                                "целым числом от 0 до 999: ") +
                     c.settings.Get_Reg(Settings::Bl, QStringLiteral("Code_Key"), QString()) + CR +
                     QStringLiteral("Используется ключ по умолчанию."),
                 QStringLiteral("Start_UP"), QStringLiteral("Main"), 0);

    // The bases are not checked whole here: PRAGMA quick_check of the large kitchen's costing
    // and dish bases (300 MB each) takes about 0.4 s, five times the rest of the start. A
    // damaged page is told when a command first meets it, and the base takes no write after.
    c.connections.InitConnects();
    QString folder;
    c.connections.ConnectSet(c.paths.dbWS, c.paths.tbNakl, false, folder);
    folder.clear();
    c.ProdConn = c.connections.ConnectSet(c.paths.dbProd, c.paths.tbProd, false, folder);
    folder.clear();
    // The dish base is never written.
    c.connections.ConnectSet(c.paths.NameBlBase, c.paths.Table_Bl_Bases, false, folder,
                             Database::Mode::ReadOnly);
    folder.clear();
    c.CalcConn2 = c.connections.ConnectSet(c.paths.dbWS, c.paths.tbГруппы_ЕдИ, true, folder);

    Update_Menu_Fields(c.connections, c.paths, c.prompts);
    c.UserID = 1;
    c.MenuTypeNames = loadMenuTypes(c.settings);
    c.model.resetDishProds();
}

QString startStatus(const Context& c) {
    QStringList missing;
    const Connections& connections = c.connections;
    for (int n = 1; n <= connections.count(); ++n) {
        const QString shown = paths::host(connections.path(n));
        if (!shown.isEmpty() && !connections.isOpen(n) && !missing.contains(shown))
            missing << shown;
    }
    if (missing.isEmpty())
        return QString::fromUtf8(ReadyText);
    return QStringLiteral("Программа загружена без базы: ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral(". Команды, которым она нужна, работать не будут.");
}

} // namespace darvela
