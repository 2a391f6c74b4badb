#pragma once

#include "documents/menus_over_period.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace darvela {

struct Context;

namespace documents {

class MenuPrinter;

// fSvodMenu, "Сводная ведомость по меню": the saved menus of one point of sale by date; the
// selected ones are printed into one workbook through the menu window.
class MenusOverPeriodWindow : public QWidget {
    Q_OBJECT
public:
    MenusOverPeriodWindow(Context& ctx, MenuWindowDriver& menuWindow, MenuPrinter& printer,
                          QWidget* parent = nullptr);

    // Lists the saved dates and menus of the chosen point of sale.
    void Load_Dates();
    // What cForm does.
    bool print();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Context& ctx_;
    MenuWindowDriver& menuWindow_;
    MenuPrinter& printer_;
    QComboBox* cReal_;
    QTreeWidget* lvDates_;
    QPushButton* cForm_;
    std::vector<SavedMenu> rows_;
    bool placed_ = false;
    // The resize that placing the window causes is not a choice of the user's to keep.
    bool skipSave_ = true;
};

} // namespace documents
} // namespace darvela
