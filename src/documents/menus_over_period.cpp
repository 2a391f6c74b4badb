#include "documents/menus_over_period.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "costing/points_of_sale.h"
#include "documents/menu_print.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <algorithm>
#include <cmath>

namespace darvela::documents {

namespace {

const QString Title = QStringLiteral("Дарвела");

QString q(const QString& identifier) {
    return Database::quote(identifier);
}

} // namespace

std::vector<SavedMenu> Load_Dates(Context& ctx, qint64 idReal) {
    Hourglass wait(ctx.prompts);
    ctx.prompts.status(QStringLiteral("Запрос списка сохраненных рационов..."));
    Database& db = ctx.connections.db(1);
    // The first row of a saved menu tells when it was saved among the menus of its day.
    QString sql = QStringLiteral("SELECT %1, %2, MIN(rowid) AS first FROM %3 WHERE %4 = ?1 "
                                 "GROUP BY %1, %2 ORDER BY first");
    if (db.hasIndex(ctx.paths.tbMenu, {QStringLiteral("ID_Real"), QStringLiteral("Date"),
                                       QStringLiteral("NameMenu")})) {
        // Ten years of menus are some 200,000 rows a point, all of which the grouping reads.
        // With the index of point, date and name the same list comes from one seek a menu:
        // from each menu's first row to the next menu's, the next name of its date or else the
        // first of a later date. A missing date or name sorts first, as the index keeps it.
        sql = QStringLiteral(
            "WITH RECURSIVE saved(d, n, first) AS ("
            " SELECT * FROM (SELECT %1, %2, rowid FROM %3 WHERE %4 = ?1"
            "  ORDER BY %1, %2, rowid LIMIT 1)"
            " UNION ALL"
            " SELECT m.%1, m.%2, m.rowid FROM saved JOIN %3 AS m ON m.rowid = coalesce("
            "  (SELECT rowid FROM %3 WHERE %4 = ?1 AND %1 IS saved.d AND saved.n IS NULL"
            "   AND %2 IS NOT NULL ORDER BY %2, rowid LIMIT 1),"
            "  (SELECT rowid FROM %3 WHERE %4 = ?1 AND %1 IS saved.d AND %2 > saved.n"
            "   ORDER BY %2, rowid LIMIT 1),"
            "  (SELECT rowid FROM %3 WHERE %4 = ?1 AND saved.d IS NULL AND %1 IS NOT NULL"
            "   ORDER BY %1, %2, rowid LIMIT 1),"
            "  (SELECT rowid FROM %3 WHERE %4 = ?1 AND %1 > saved.d"
            "   ORDER BY %1, %2, rowid LIMIT 1)))"
            " SELECT d AS %1, n AS %2, first FROM saved ORDER BY first");
    }
    const Rows found = db.query(sql.arg(q(QStringLiteral("Date")), q(QStringLiteral("NameMenu")),
                                        q(ctx.paths.tbMenu), q(QStringLiteral("ID_Real"))),
                                {idReal});
    std::vector<SavedMenu> rows;
    rows.reserve(found.size());
    for (const Row& r : found) {
        const QString date = r.text(QStringLiteral("Date"));
        const auto d = numbers::parseDate(date);
        rows.push_back({date, r.text(QStringLiteral("NameMenu")),
                        d ? d->toString(QStringLiteral("yyyyMMdd")) : QString()});
    }
    const auto n = numbers::parse(
        ctx.settings.Get_Reg(Settings::Calc, QStringLiteral("bSorDateMenu"), QStringLiteral("0")));
    // Read as a whole number, half to even: 0.4 and 0.5 are 0 too; what is no number keeps
    // the default.
    const bool newestFirst = !n || std::abs(*n) <= 0.5;
    std::stable_sort(rows.begin(), rows.end(),
                     [newestFirst](const SavedMenu& a, const SavedMenu& b) {
                         return newestFirst ? a.sortDate > b.sortDate : a.sortDate < b.sortDate;
                     });
    if (!rows.empty())
        ctx.prompts.status(QStringLiteral("Список прочитан"));
    return rows;
}

std::vector<PeriodRun> periodRuns(const std::vector<SavedMenu>& rows,
                                  const std::vector<bool>& selected) {
    std::vector<PeriodRun> runs;
    const size_t n = std::min(rows.size(), selected.size());
    for (size_t i = 0; i < n;) {
        if (!selected[i]) {
            ++i;
            continue;
        }
        PeriodRun run{rows[i].date, {}};
        while (i < n && selected[i] && rows[i].date == run.date)
            run.names << rows[i++].name;
        runs.push_back(run);
    }
    return runs;
}

bool printPeriod(Context& ctx, MenuWindowDriver& menuWindow, MenuPrinter& printer,
                 const ReportPoint& point, const std::vector<SavedMenu>& rows,
                 const std::vector<bool>& selected) {
    if (rows.empty())
        return false;
    const std::vector<PeriodRun> runs = periodRuns(rows, selected);
    if (runs.empty()) {
        ctx.prompts.message(QStringLiteral("Вы выбраны даты для формирования!"),
                            Prompts::Icon::None, Title);
        return false;
    }
    // A point deleted since the list was filled is reported, not replaced by its neighbour.
    const int idReal = costing::Check_ID_Real(ctx, int(point.ID));
    if (idReal < 0)
        return false;
    if (!menuWindow.confirmDiscard())
        return false;
    menuWindow.ensureOpen();
    if (menuWindow.choosePointOfSale(point.position) != point.name) {
        ctx.prompts.message(QStringLiteral("Изменены точки реализации!"), Prompts::Icon::Critical,
                            Title);
        return false;
    }

    bool first = true;
    // A date that cannot be read is left out, and the others are printed all the same.
    QStringList unreadable;
    // The rows of each printed day, which the pages keep together.
    QList<std::pair<int, int>> days;
    for (const PeriodRun& run : runs) {
        const auto date = numbers::parseDate(run.date);
        if (!date) {
            unreadable << (run.date.isEmpty() ? QStringLiteral("(без даты)") : run.date);
            continue;
        }
        ctx.prompts.status(QStringLiteral("Меню на ") + run.date + QStringLiteral("..."));
        menuWindow.setDate(*date);
        MenuModel& model = menuWindow.model();
        model.recreateMenus(run.names);
        model.resetDishProds();
        try {
            for (int k = 1; k <= run.names.size(); ++k)
                menuWindow.readMenuFromBase(*date, idReal, run.names[k - 1], k);
        } catch (const Error& e) {
            menuWindow.Generate_Tree_Menu();
            Show_Err(ctx.prompts, e, QStringLiteral("fSvodMenu"), QStringLiteral("cForm_Click"));
            printer.discardLast();
            return false;
        }
        menuWindow.Generate_Tree_Menu();
        MenuPrintRequest rq;
        rq.bInOneBlank = true;
        rq.bShowTitle = true;
        rq.bAddToExistMenu = !first;
        rq.bShowDateInList = true;
        const int start = first ? ctx.shablon.ПерваяСтрока : printer.lLastExcelRow();
        const auto result = printer.Preview_Menu(model, *date, rq);
        if (result == MenuPrinter::Result::Failed) {
            if (!first)
                printer.discardLast();
            return false;
        }
        if (result == MenuPrinter::Result::Printed) {
            first = false;
            days.append({start, printer.lLastExcelRow() - 1});
        }
    }
    const QString leftOut = unreadable.join(QStringLiteral(", "));
    if (!unreadable.isEmpty())
        Show_Err(ctx.prompts,
                 QStringLiteral("Дата сохраненного меню не читается, меню этой даты не "
                                "напечатаны: ") +
                     leftOut,
                 QStringLiteral("fSvodMenu"), QStringLiteral("cForm_Click"), errc::TypeMismatch);
    if (first) {
        ctx.prompts.status(unreadable.isEmpty()
                               ? QStringLiteral("В выбранных меню нет блюд")
                               : QStringLiteral("Меню не сформированы: даты не читаются: ") +
                                     leftOut);
        return false;
    }
    try {
        printer.lastWorkbook()->activeSheet().keepRowsOnOnePage(days);
    } catch (const Error& e) {
        Show_Err(ctx.prompts, e, QStringLiteral("fSvodMenu"), QStringLiteral("cForm_Click"));
        printer.discardLast();
        return false;
    }
    printer.showLast();
    ctx.prompts.status(unreadable.isEmpty()
                           ? QStringLiteral("Меню за период сформированы")
                           : QStringLiteral("Меню за период сформированы, кроме дат, которые не "
                                            "читаются: ") +
                                 leftOut);
    return true;
}

} // namespace darvela::documents
