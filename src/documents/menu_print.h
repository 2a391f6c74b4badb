#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QDate>
#include <QString>
#include <optional>

namespace darvela {

struct Context;
class MenuModel;

class Excel;

namespace documents {

// The arguments of Preview_Menu.
struct MenuPrintRequest {
    // "mmn" and four digits: only that menu; empty: every menu.
    QString sKeyMenu;
    // Every menu of the call into one workbook, one after another.
    bool bInOneBlank = false;
    // A title row with the menu's name before each menu.
    bool bShowTitle = false;
    // Continue the workbook of the previous call at lLastExcelRow.
    bool bAddToExistMenu = false;
    bool bShowExcel = false;
    // A date row before the first menu of the call.
    bool bShowDateInList = false;
};

// Prints composed menus into workbooks made from menucalc.xlt, in the layout of section
// ШаблонМеню and with the options of section Calc. One printer serves the menu window and the
// report of menus over a period for the whole run: it keeps the row after the last print
// (lLastExcelRow) and that print's workbook, which an appending call continues.
class MenuPrinter {
public:
    enum class Result { Printed, NothingToPrint, Failed };

    MenuPrinter(Context& ctx, Excel& excel);
    MenuPrinter(const MenuPrinter&) = delete;
    MenuPrinter& operator=(const MenuPrinter&) = delete;

    // Preview_Menu. A missing template or a failure of the office is reported once and ends
    // the call, and the workbooks it began are closed. The office is started only when there
    // is a menu to print, and a call that printed none leaves lLastExcelRow as it was.
    Result Preview_Menu(MenuModel& model, const QDate& date, const MenuPrintRequest& request);

    // The popup commands: every menu, a workbook each; the selected node's menu; every menu in
    // one workbook with titles.
    Result Export_Menu_To_Excel(MenuModel& model, const QDate& date);
    Result Preview_Select_Menu(MenuModel& model, const QDate& date, const QString& nodeKey);
    Result Export_All_Menu_In_One_File(MenuModel& model, const QDate& date);

    int lLastExcelRow() const { return lLastExcelRow_; }
    // The workbook of the last call that printed a menu.
    const std::optional<spreadsheet::Workbook>& lastWorkbook() const { return last_; }
    // Shows that workbook; nothing when there is none.
    void showLast();
    // Closes it unsaved: a report that failed half-way must not look whole.
    void discardLast();

private:
    Context& ctx_;
    Excel& excel_;
    int lLastExcelRow_ = 0;
    std::optional<spreadsheet::Workbook> last_;
};

// ShowProdsList: the product short names of dish list lDishe in lower case, joined by ", " and
// ended by "."; "" for a dish without product lines.
QString ShowProdsList(const MenuModel& model, int lDishe);

// The key of the menu root that holds a node of the menu tree: a dish ("blu") or group ("smn")
// names its menu in its first four digits, a menu root is its own; any other node gives "".
QString menuKeyOfNode(const QString& nodeKey);

} // namespace documents
} // namespace darvela
