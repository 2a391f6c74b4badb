#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace darvela {

struct Context;
class MenuModel;

namespace documents {

class MenuPrinter;

// One row of the list of saved menus: a date as stored, a menu name, and the date as
// yyyymmdd, by which the list is sorted.
struct SavedMenu {
    QString date;
    QString name;
    QString sortDate;
};

// Load_Dates: every saved pair of date and menu name of the point of sale, newest date first
// (oldest first when bSorDateMenu is not 0). The menus of one date keep the order in which
// they were saved, which is the order in which they were composed.
std::vector<SavedMenu> Load_Dates(Context& ctx, qint64 idReal);

// One printed date: its menus in list order.
struct PeriodRun {
    QString date;
    QStringList names;
};

// The runs of the selected rows: adjacent selected rows of the same date make one run; an
// unselected row, or another date, ends it.
std::vector<PeriodRun> periodRuns(const std::vector<SavedMenu>& rows,
                                  const std::vector<bool>& selected);

// What the report needs of the menu window, which lives above the documents: app/ supplies it.
class MenuWindowDriver {
public:
    virtual ~MenuWindowDriver() = default;
    // The question of Clear_All_Menu when the window is open and holds changes that are not
    // saved; true to go on (also when there is nothing to lose).
    virtual bool confirmDiscard() = 0;
    // Opens the menu window when it is not open.
    virtual void ensureOpen() = 0;
    // Chooses the point of sale at this 0-based position of the window's list, as the user
    // would; gives the name that the list then shows.
    virtual QString choosePointOfSale(int position) = 0;
    virtual void setDate(const QDate& date) = 0;
    // The menus that the window composes in.
    virtual MenuModel& model() = 0;
    // ReadMenuFromBase: the saved menu into slot k of model(); failures are darvela::Error.
    virtual void readMenuFromBase(const QDate& date, qint64 idReal, const QString& name, int k) = 0;
    virtual void Generate_Tree_Menu() = 0;
};

// The point of sale that the report's list shows.
struct ReportPoint {
    int position = 0; // 0-based, as in the list
    qint64 ID = 0;
    QString name;
};

// The click of cForm: loads the menus of each run into the menu window and appends them to
// one workbook with the menu print, each day kept on one page where it fits on one, then shows
// it. A saved date that cannot be read is left out, and named once afterwards and in the
// status line. Nothing selected, a point of sale that the menu window lists differently, a No
// to the question of Clear_All_Menu and a failure each stop the report; a failure is reported
// once and the half-made workbook is closed. True when a workbook was shown.
bool printPeriod(Context& ctx, MenuWindowDriver& menuWindow, MenuPrinter& printer,
                 const ReportPoint& point, const std::vector<SavedMenu>& rows,
                 const std::vector<bool>& selected);

} // namespace documents
} // namespace darvela
