#pragma once

#include <QString>
#include <QStringList>

namespace darvela {

class Settings;

// The folders, base files and table names read once at start-up and held for the run, named
// by their settings keys.
struct BasePaths {
    QString Dir_book;
    QString dop_bb = QStringLiteral("dop_bb");
    QString dop_bp = QStringLiteral("dop_bp");
    QString dop_calc = QStringLiteral("dop_calc");
    QString Dir_of_Base = QStringLiteral("DB");
    QString NameBlBase = QStringLiteral("bl_base.mdb");
    QString Shablon_Folder = QStringLiteral("Шаблоны");
    QString Table_Bl_Bases = QStringLiteral("Base_ID");
    QString dbWS = QStringLiteral("db101.mdb");
    QString Table_Client = QStringLiteral("dt101");
    QString dbProd = QStringLiteral("db011.MDB");
    QString tbProd = QStringLiteral("dt010");
    QString tbProdCalc = QStringLiteral("dt102");
    QString tbNakl = QStringLiteral("dt104");
    QString tbMenu = QStringLiteral("Menu");
    QString tbEDI = QStringLiteral("dt105");
    QString tbГруппы_ЕдИ = QStringLiteral("Группы_ЕдИ");
    QString tbReal = QStringLiteral("dt103");

    // Dir_book & "\" & Dir_of_Base, in the stored form.
    QString basesFolder() const;
    // A base file's stored path in the bases folder.
    QString basePath(const QString& fileName) const;
    QString templatesFolder() const;
};

// The default data folder: the program folder and "TRZ_Bases".
QString defaultDataFolder(const QString& programFolder);

// Read_Base_Paths.
BasePaths readBasePaths(const Settings& settings, const QString& programFolder);

// Read_Command_Line: "/DIR:folder" (compared upper-cased) replaces the data folder for this run;
// each argument is taken whole, as the shell gives it, so a quoted folder may hold blanks. A
// folder from "/" or "\" is absolute, "\\server" stays, any other is taken from the program
// folder; one final separator is removed. The last such argument wins; others are ignored.
void readCommandLine(const QStringList& arguments, const QString& programFolder, BasePaths& paths);

// Check_Bases: the lines naming the missing costing, product and dish base files, in that
// order; empty when all three are present (a hidden file counts as missing).
QStringList missingBases(const BasePaths& paths);

// The layout of the menu template (section ШаблонМеню); a value that is no number gives its
// default.
struct MenuTemplateLayout {
    int ПерваяСтрока = 10;
    int ПерваяКолонка = 1;
    int КолонкаИмя = 2;
    int КолонкаВыход = 9;
    int КолонкаЦена = 10;
    int КолонкаТолькоКалорий = 11;
    bool ВыделятьЖГруппы = true;
};

MenuTemplateLayout readShablonParams(const Settings& settings);

// Load_Menu_Types: the menu variant names of keys Menu1 to Menu100 of section Calc, gaps
// closed up; when Menu1 is empty, the three default variants are written first.
QStringList loadMenuTypes(Settings& settings);

} // namespace darvela
