/*
 * Works out where the program's data lives and which file and table names it uses, from built-in
 * defaults, the settings and the command line. readBasePaths fills a BasePaths first;
 * readCommandLine then overwrites its Dir_book, so the two must run in that order. The folder
 * methods join the current fields at each call, so missingBases called after both looks in the
 * folder finally chosen. readShablonParams and loadMenuTypes read the menu settings and do not
 * touch BasePaths.
 */
#include "core/base_paths.h"

#include "core/settings.h"
#include "platform/paths.h"

namespace darvela {

QString BasePaths::basesFolder() const {
    return paths::join(Dir_book, Dir_of_Base);
}

QString BasePaths::basePath(const QString& fileName) const {
    return paths::join(basesFolder(), fileName);
}

QString BasePaths::templatesFolder() const {
    return paths::join(Dir_book, Shablon_Folder);
}

QString defaultDataFolder(const QString& programFolder) {
    if (programFolder.endsWith(QLatin1Char('\\')) || programFolder.endsWith(QLatin1Char('/')))
        return programFolder + QStringLiteral("TRZ_Bases");
    return programFolder + QStringLiteral("\\TRZ_Bases");
}

BasePaths readBasePaths(const Settings& s, const QString& programFolder) {
    BasePaths p;
    auto read = [&s](int section, const char* key, QString& value) {
        // The field's present value is passed as the default, so the initializers in BasePaths are
        // the fallbacks. The key goes through fromUtf8 because one of them holds Cyrillic letters.
        value = s.Get_Reg(section, QString::fromUtf8(key), value);
    };
    // Must precede the read of Dir_book: its default depends on the program folder, so it has no
    // initializer to fall back on.
    p.Dir_book = defaultDataFolder(programFolder);
    read(Settings::Data, "Dir_book", p.Dir_book);
    read(Settings::Data, "dop_bb", p.dop_bb);
    read(Settings::Data, "dop_bp", p.dop_bp);
    read(Settings::Data, "dop_calc", p.dop_calc);
    read(Settings::Data, "Dir_of_Base", p.Dir_of_Base);
    read(Settings::Bl, "NameBlBase", p.NameBlBase);
    read(Settings::Documents, "Shablon_Folder", p.Shablon_Folder);
    read(Settings::Bl, "Table_Bl_Bases", p.Table_Bl_Bases);
    read(Settings::Losses, "dbWS", p.dbWS);
    read(Settings::Calc, "Table_Client", p.Table_Client);
    read(Settings::Prod, "dbProd", p.dbProd);
    read(Settings::Prod, "tbProd", p.tbProd);
    read(Settings::Prod, "tbProdCalc", p.tbProdCalc);
    read(Settings::Prod, "tbNakl", p.tbNakl);
    read(Settings::Prod, "tbMenu", p.tbMenu);
    read(Settings::Prod, "tbEDI", p.tbEDI);
    read(Settings::Losses, "tbГруппы_ЕдИ", p.tbГруппы_ЕдИ);
    // The points of sale have a key of their own: with the price table's key, one setting would
    // make the points window edit price rows.
    read(Settings::Prod, "tbReal", p.tbReal);
    return p;
}

void readCommandLine(const QStringList& arguments, const QString& programFolder, BasePaths& paths) {
    for (const QString& word : arguments) {
        // A bare "/DIR:" is exactly 5 characters and is skipped, so an empty folder never replaces
        // Dir_book. Only the copy being compared is upper-cased; the folder keeps its case.
        if (word.size() <= 5 || word.left(5).toUpper() != QLatin1String("/DIR:"))
            continue;
        QString folder = word.mid(5);
        const bool withDrive = folder.size() >= 3 && folder.mid(1, 2) == QLatin1String(":\\");
        const bool absolute = folder.startsWith(QLatin1Char('\\')) ||
                              folder.startsWith(QLatin1Char('/')) || withDrive;
        // With the program in C:\App, "/DIR:Data" gives C:\App\Data, while "/DIR:D:\Data" is taken
        // as it stands.
        if (!absolute) {
            const bool ends = programFolder.endsWith(QLatin1Char('\\')) ||
                              programFolder.endsWith(QLatin1Char('/'));
            folder = programFolder + (ends ? QString() : QStringLiteral("\\")) + folder;
        }
        // The size test keeps a lone "/" or "\", which would otherwise become an empty folder.
        if (folder.size() > 1 &&
            (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
            folder.chop(1);
        paths.Dir_book = folder;
    }
}

QStringList missingBases(const BasePaths& p) {
    const struct {
        const char* line;
        // References into p, with no copies made; they are valid because the array does not
        // outlive the call.
        const QString& file;
    } bases[] = {{"отсутствует база калькуляций - ", p.dbWS},
                 {"отсутствует база продуктов - ", p.dbProd},
                 {"отсутствует база блюд - ", p.NameBlBase}};
    QStringList missing;
    for (const auto& b : bases) {
        const QString path = p.basePath(b.file);
        if (!paths::isVisibleFile(path))
            missing << QString::fromUtf8(b.line) + paths::host(path);
    }
    return missing;
}

MenuTemplateLayout readShablonParams(const Settings& s) {
    const QString section = Settings::sectionName(Settings::ШаблонМеню);
    MenuTemplateLayout l;
    l.ПерваяСтрока = s.whole(section, QStringLiteral("ПерваяСтрока"), l.ПерваяСтрока);
    l.ПерваяКолонка = s.whole(section, QStringLiteral("ПерваяКолонка"), l.ПерваяКолонка);
    l.КолонкаИмя = s.whole(section, QStringLiteral("КолонкаИмя"), l.КолонкаИмя);
    l.КолонкаВыход = s.whole(section, QStringLiteral("КолонкаВыход"), l.КолонкаВыход);
    l.КолонкаЦена = s.whole(section, QStringLiteral("КолонкаЦена"), l.КолонкаЦена);
    l.КолонкаТолькоКалорий =
        s.whole(section, QStringLiteral("КолонкаТолькоКалорий"), l.КолонкаТолькоКалорий);
    l.ВыделятьЖГруппы = s.flag(section, QStringLiteral("ВыделятьЖГруппы"), l.ВыделятьЖГруппы);
    return l;
}

QStringList loadMenuTypes(Settings& s) {
    // Twice at most: a store that keeps nothing must not hold the program in a loop.
    for (int pass = 0;; ++pass) {
        QStringList names;
        bool firstEmpty = false;
        for (int i = 1; i <= 100; ++i) {
            const QString v = s.Get_Reg(Settings::Calc, QStringLiteral("Menu%1").arg(i), {});
            if (v.isEmpty()) {
                // Only an empty Menu1 stops the scan and calls for the defaults; a later gap is
                // skipped, so Menu1 and Menu3 alone give two names.
                if (i == 1) {
                    firstEmpty = true;
                    break;
                }
                continue;
            }
            names << v;
        }
        if (!firstEmpty)
            return names;
        // Menu1 is still empty after the defaults were written, so the store did not keep them;
        // the same three names are returned directly.
        if (pass > 0)
            return {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                    QStringLiteral("Банкетное меню")};
        // Keys 1 to 3 are overwritten, but Menu4 and above stay, so a name in Menu5 follows the
        // three defaults on the second pass.
        s.Save_Reg(Settings::Calc, QStringLiteral("Menu1"), QStringLiteral("Основное меню"));
        s.Save_Reg(Settings::Calc, QStringLiteral("Menu2"), QStringLiteral("Диетическое меню"));
        s.Save_Reg(Settings::Calc, QStringLiteral("Menu3"), QStringLiteral("Банкетное меню"));
    }
}

} // namespace darvela
