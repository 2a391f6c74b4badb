#pragma once

#include "menus/dish_source.h"
#include "menus/menu_bases.h"
#include "menus/menu_exports.h"
#include "menus/menu_store.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class QTreeWidgetItem;

namespace darvela {
struct Context;
}

namespace darvela::menus {

class DishTree;
class MenuTree;
class PortionsList;

// The controls of the menu window that the commands read and set.
struct MenuControls {
    QDateEdit* dtpDate;
    QComboBox* cboReal;
    QComboBox* cboMenu;
    QLineEdit* txtOut;
    DishTree* trvBl;
    MenuTree* trvMenu;
    PortionsList* lProds;
    QTabWidget* tsMenu;
};

// The commands of the menu window on the menus being composed: add, remove, reorder, clear,
// save, load, the corrections and the portions. Each is one user action; none lets an error
// out.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    MenuCommands(Context& ctx, DishSource& source, const MenuControls& controls, Clock clock,
                 QObject* parent = nullptr);

    void add();
    void remove();
    void move(bool down);
    void clear(bool ask);
    void saveAll();
    void read();
    // Load_Menu_Dates for the point chosen, done when the dates box is next used.
    void loadDates();
    // Load_Real_List into the point box, keeping the point chosen, or the composed menus'
    // point, where the list has it.
    void fillPointsOfSale(bool tellEmpty = true);

    void correctProductPrice();
    void correctDishPrice();
    void correctYield();
    void enterPortions();

    // Generate_Tree_Menu, and the portions list when it is shown.
    void rebuild();
    // Button: the point of sale is locked while any menu holds a dish.
    void lockPointOfSale();
    // The point of sale chosen, checked against the table; -1 when there is none.
    int pointOfSale();
    MenuSelection selection();

    // Whether the menus were changed since they were last saved, loaded or cleared.
    bool changed() const { return changed_; }
    // Before the composed menus are discarded (loaded over, the window closed): true when
    // nothing unsaved is lost, or the user says to go on.
    bool confirmDiscard();
    // The menus shown are those of the base: the period report has just loaded them.
    void markUnchanged();

    // Follows a switch of bases behind the window: the points of sale and the dish tree are
    // read anew, and the window says once what the switch means for the menus composed. True
    // when it has just said so: the command under way then stops, for the user to look again.
    bool followBases();
    // Before a command on the composed menus: false when it must stop after followBases(); the
    // program's error when the menus were composed on a costing base switched away since.
    bool mayUseComposed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillDates();
    // The entry of the point box to choose after it is filled anew, -1 for none; shown gets the
    // name the box is to show when it chooses none.
    int pointToShow(int hadId, const QString& hadName, bool sameBase, QString& shown) const;
    // The point of sale is looked up at the first dish that is costed, once per command.
    bool addDish(QTreeWidgetItem* dish, int k, std::optional<int>& idReal);
    void addAll(QTreeWidgetItem* node, int k, std::optional<int>& idReal);
    bool run(const char* procedure, const std::function<void()>& work);
    // A user's command: after following the bases, and for one that writes, prices or registers
    // the composed menus, only while they belong to the costing base in use.
    bool command(const char* procedure, bool composed, const std::function<void()>& work);

    Context& ctx_;
    DishSource& source_;
    MenuControls c_;
    Clock clock_;
    MenuStore store_;
    QString lastDishKey_;
    bool changed_ = false;
    bool datesWanted_ = false;
    bool followWanted_ = false;
    MenuBases bases_;
};

} // namespace darvela::menus
