#pragma once

#include "platform/spreadsheet/office.h"
#include "platform/spreadsheet/workbook.h"

#include <QList>
#include <QString>

namespace darvela {

struct BasePaths;

// oExcel: the office that every export writes through, and the workbooks the exports left with
// the user. One office process serves the whole run; Excel_Start makes sure it answers.
class Excel {
public:
    explicit Excel(spreadsheet::Office& office) : office_(office) {}

    // Excel_Start: starts the office when it is not running (or has been closed or has died),
    // trying a second time when the first start fails, within the one wait of the office's
    // start time-out. The second failure reaches the caller.
    void Excel_Start();
    spreadsheet::Office& office() { return office_; }

    // Workbooks.Open of a template: a new, unsaved workbook; the template file stays as it is.
    spreadsheet::Workbook openTemplate(const QString& hostPath);
    // Workbooks.Add.
    spreadsheet::Workbook addWorkbook();
    // The template file itself, for editing.
    spreadsheet::Workbook openForEditing(const QString& hostPath);

    // ActiveWorkbook: the workbook opened last by an export, while it is open.
    std::optional<spreadsheet::Workbook> activeWorkbook() const;
    // Every workbook the exports opened that is still open, oldest first.
    QList<spreadsheet::Workbook> openWorkbooks() const;

private:
    spreadsheet::Workbook remember(spreadsheet::Workbook book);

    spreadsheet::Office& office_;
    QList<spreadsheet::Workbook> books_;
};

// The host path of a template of the data folder's template folder.
QString templatePath(const BasePaths& paths, const QString& fileName);

// Excel_Border_Medium: a medium frame round the range. Excel_Border_Inside: thin lines between
// its rows.
void Excel_Border_Medium(spreadsheet::Sheet& sheet, const spreadsheet::CellRange& range);
void Excel_Border_Inside(spreadsheet::Sheet& sheet, const spreadsheet::CellRange& range);

// Whether an error means that the office itself is gone or cannot be started: the command
// that meets it stops after saying so once.
bool officeLost(const class Error& error);

} // namespace darvela
