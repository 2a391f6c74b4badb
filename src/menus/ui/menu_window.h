#pragma once

#include "core/guard.h"
#include "menus/dish_source.h"
#include "menus/menu_exports.h"
#include "menus/ui/menu_commands.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace darvela {
struct Context;
}

namespace darvela::menus {

class DishTree;
class MenuTree;
class PortionsList;
class YieldBox;

// frmMenu: where menus are composed for a date and a point of sale. On the left the dish bases,
// on the right the composed menus or, on the second tab, their portions; the add and remove
// buttons between them. Opening it starts with one empty menu per menu variant.
class MenuWindow : public QWidget {
    Q_OBJECT
public:
    MenuWindow(Context& ctx, MenuExports exports = {},
               MenuCommands::Clock clock = &QDateTime::currentDateTime, QWidget* parent = nullptr);

    MenuCommands& commands() { return *commands_; }
    const MenuCommands& commands() const { return *commands_; }
    QMenu* menuPopup() const { return cPMenu_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing the window, or the program, discards the composed menus: not unasked.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenuPopup();
    void buildPortionsPopup();
    void showMenuPopup(const QPoint& at, bool byKey);
    void showPortionsPopup(const QPoint& at, bool byKey);
    QAction* item(QMenu* menu, const char* name, const QString& text, bool enabled);
    QAction* exportItem(QMenu* menu, const char* name, const QString& text,
                        const MenuExports::Action& action);

    Context& ctx_;
    Guard guard_;
    MenuExports exports_;
    DishSource source_;
    QDateEdit* dtpDate_;
    QComboBox* cboReal_;
    QComboBox* cboMenu_;
    QPushButton* cmdReadMenu_;
    QLabel* LblBuff_;
    DishTree* trvBl_;
    YieldBox* txtOut_;
    QToolButton* cmdAdd_;
    QToolButton* cmdDel_;
    QTabWidget* tsMenu_;
    MenuTree* trvMenu_;
    QToolButton* cUp_;
    QToolButton* cDown_;
    PortionsList* lProds_;
    QMenu* cPMenu_ = nullptr;
    QMenu* cPProds_ = nullptr;
    MenuCommands* commands_;
    bool bFormLoading_ = true;
    bool placed_ = false;
};

} // namespace darvela::menus
