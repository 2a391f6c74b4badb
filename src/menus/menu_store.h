#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace darvela {

struct Context;
class Database;
class MenuModel;

namespace menus {

// The saved menus of the costing base (table tbMenu, connection 1): one row per product line of
// each dish of a menu, the dish's values repeated on each of its rows. A saved menu is the rows
// that share NameMenu, Date ("dd.mm.yyyy") and ID_Real; their ID keeps the composed order.
class MenuStore {
public:
    explicit MenuStore(Context& ctx) : ctx_(ctx) {}

    // Load_Menu_Dates: the dates on which menus of the point are saved, in text order.
    QStringList Load_Menu_Dates(int idReal);

    // MenuReadNames: the names of the menus saved for the day, in the order they were saved.
    QStringList MenuReadNames(const QDate& date, int idReal);

    // ReadMenuFromBase into menu slot k: the rows in ID order; a new dish line starts where the
    // dish's values, its base or its register entry change, so dishes come back in their
    // composed order and a dish placed twice comes back twice.
    void ReadMenuFromBase(MenuModel& model, const QDate& date, int idReal, const QString& name,
                          int k);

    // PointGone: another copy deleted the point meanwhile; nothing can be saved under it.
    enum class SaveResult { Saved, Declined, Failed, PointGone };

    // SaveMenuToBase: replaces the copy of menu k saved for the day and point, after asking, in
    // one transaction, so a failure leaves the earlier copy whole. A failure is reported, saying
    // that the menu was not saved. The model is not changed.
    SaveResult SaveMenuToBase(const MenuModel& model, const QDate& date, int idReal, int k);

private:
    bool indexed(const QStringList& leading);
    // Inside the save's transaction: the rows of menu k for the day and point, anew.
    void replaceCopy(Database& db, MenuModel& model, int k, const QString& day, int idReal,
                     bool withSOut);

    Context& ctx_;
};

// Dates in the form the menus store them.
QString storedDate(const QDate& date);

// What a failed save says of a menu: that it was not saved, and that the earlier copy stays.
QString notSavedText(const QString& name, const QDate& date);

} // namespace menus
} // namespace darvela
