#include "core/startup.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/instance_lock.h"
#include "core/schema_upgrade.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/prompts.h"

namespace darvela {

void startUp(Context& c, InstanceLock& lock, const QStringList& arguments) {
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

} // namespace darvela
