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

// CalcVedProd without the export: rebuilds the model's statement (aVedProd) from every composed
// menu, one row per product code in the order the walk first meets it. A dish line whose
// portions are no number gets "0" as its portions in the model, as the user then sees them.
void CalcVedProd(MenuModel& model);

// AddProdInVed: product line lIdProd of dish list lIdDishe, times dCol portions.
void AddProdInVed(MenuModel& model, int lIdDishe, int lIdProd, double dCol);

// The empty statement is one row with no code.
bool statementEmpty(const MenuModel& model);

// ExportSvodVedToExcel: writes the model's statement onto a new workbook made from
// svod_calc.xlt and shows it. A missing template and an empty statement are reported before
// the office is touched; any other failure is reported once. Gives the workbook it showed.
std::optional<spreadsheet::Workbook> ExportSvodVedToExcel(Context& ctx, Excel& excel,
                                                          MenuModel& model, const QDate& date);

// The popup command "Расчет продуктов": build, then export.
std::optional<spreadsheet::Workbook> productStatementCommand(Context& ctx, Excel& excel,
                                                             MenuModel& model, const QDate& date);

} // namespace documents
} // namespace darvela
