#pragma once

#include "documents/menus_over_period.h"

namespace darvela {

struct Context;
class MainWindow;

namespace menus {

class MenuWindow;

// The report of menus over a period drives the menu window through this, as the user would:
// its point of sale, its date, its menus and its tree. The window is the main window's child
// "frmMenu", opened by its command "menu" when it is not open.
class MenuWindowLink : public documents::MenuWindowDriver {
public:
    MenuWindowLink(Context& ctx, MainWindow& main) : ctx_(ctx), main_(main) {}

    bool confirmDiscard() override;
    void ensureOpen() override;
    QString choosePointOfSale(int position) override;
    void setDate(const QDate& date) override;
    MenuModel& model() override;
    void readMenuFromBase(const QDate& date, qint64 idReal, const QString& name, int k) override;
    void Generate_Tree_Menu() override;

private:
    MenuWindow* window() const;

    Context& ctx_;
    MainWindow& main_;
};

} // namespace menus
} // namespace darvela
