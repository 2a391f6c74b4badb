/*
 * Carries out the commands of the menu window: adding, removing and moving dishes, saving and
 * loading menus, and correcting prices, yields and portions. A typical command reads the selection
 * of a tree, changes the shared model, marks it as changed, rebuilds the menu tree and selects a
 * node again by its key. The changed_ flag links the commands: edits set it, while clearing,
 * loading and a save without refusals reset it, and confirmDiscard() asks the user only while it
 * is set. The point of sale is asked for when a command needs it, with -1 standing for none.
 */
#include "menus/ui/menu_commands.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "costing/add_dish.h"
#include "costing/points_of_sale.h"
#include "menus/composing.h"
#include "menus/corrections.h"
#include "menus/menu_tree_nodes.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/portions_list.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>

namespace darvela::menus {

namespace {

const QString Module = QStringLiteral("frmMenu");
const QString MenuTitle = QStringLiteral("Меню");

} // namespace

MenuCommands::MenuCommands(Context& ctx, DishSource& source, const MenuControls& controls,
                           Clock clock, QObject* parent)
    : QObject(parent), ctx_(ctx), source_(source), c_(controls), clock_(std::move(clock)),
      store_(ctx), bases_(ctx, source, [this] {
          // After the handler that switched: the window follows once the switch is done.
          if (followWanted_)
              return;
          // One pending call serves any number of switches: two switches before it runs still
          // bring the window up to date once.
          followWanted_ = true;
          Guard(ctx_.prompts, Module).later(this, QStringLiteral("Form_Activate"), [this] {
              // Reset before the work, so that a switch made during followBases() can schedule a
              // further call.
              followWanted_ = false;
              followBases();
          });
      }) {
    c_.cboReal->installEventFilter(this);
    c_.cboMenu->installEventFilter(this);
    // The edit line inside an editable combo box is a widget of its own and gets its own events,
    // so a filter on the box alone would miss them. The box must be editable, or lineEdit() is
    // null.
    c_.cboMenu->lineEdit()->installEventFilter(this);
}

bool MenuCommands::run(const char* procedure, const std::function<void()>& work) {
    return guarded(ctx_.prompts, Module, QString::fromLatin1(procedure), work);
}

void MenuCommands::rebuild() {
    // The tree is made anew from the model, so item pointers taken before this call must not be
    // used after it. Commands keep a key instead and select by it.
    const MenuTreeContent tree = buildMenuTree(ctx_.model, ctx_.settings);
    c_.trvMenu->showNodes(tree.roots);
    // An empty key leaves the earlier one standing.
    if (!tree.lastDishKey.isEmpty())
        lastDishKey_ = tree.lastDishKey;
    for (const QString& dish : tree.dishesWithoutProducts)
        Show_Err(ctx_.prompts,
                 QStringLiteral("В рецептуре: ") + dish + QStringLiteral(" нет продуктов!"),
                 QString(), QString(), 0);
    // The portions list is refilled only while its tab is the current one.
    if (c_.tsMenu->currentIndex() == 1)
        c_.lProds->showRows(portionsRows(ctx_.model));
    lockPointOfSale();
}

// False means the dish could not be traced to a group and its table, and nothing was done. True
// says only that the costing was called, so add() compares the menu's line count to learn whether
// anything came in.
bool MenuCommands::addDish(QTreeWidgetItem* dish, int k, std::optional<int>& idReal) {
    const QTreeWidgetItem* group = dish->parent();
    if (!group)
        return false;
    const QString table = source_.tableOfGroup(DishTree::fileOf(dish), group->text(0));
    if (table.isEmpty())
        return false;
    // Asked once per command. A point deleted meanwhile is reported and costs as -1, without
    // its markups; only storing under it is refused.
    if (!idReal)
        idReal = pointOfSale();
    QString yield = c_.txtOut->text();
    // An empty box goes on as the text "0", the only case in which the typed text is replaced.
    if (yield.isEmpty())
        yield = QStringLiteral("0");
    costing::Add_Bludo_To_Menu(ctx_, ctx_.model, DishTree::dishName(dish), table, yield, k, *idReal,
                               true, clock_());
    return true;
}

void MenuCommands::addAll(QTreeWidgetItem* node, int k, std::optional<int>& idReal) {
    // Groups are read on first selection, so one that was never opened has no children until this
    // call. Loading comes first, or the loop would find nothing to add.
    c_.trvBl->load(node);
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i) {
        // A base leads to its groups by recursion, and a group to its dishes. The result of
        // addDish() is not looked at: a dish whose table is not found is passed over and the rest
        // go on.
        QTreeWidgetItem* child = node->child(i);
        if (DishTree::kindOf(child) == DishTree::Kind::Dish)
            addDish(child, k, idReal);
        else if (DishTree::kindOf(child) == DishTree::Kind::Group)
            addAll(child, k, idReal);
    }
}

// Two selections meet here: the item in the menu tree says which menu receives, and the item in
// the dish tree says what is added, be it a dish, a group or a whole base.
void MenuCommands::add() {
    command("cmdAdd_Click", true, [&] {
        const QTreeWidgetItem* target = c_.trvMenu->currentItem();
        if (!target) {
            ctx_.prompts.message(QStringLiteral("Необходимо выделить область вставки"),
                                 Prompts::Icon::Information, MenuTitle);
            lockPointOfSale();
            return;
        }
        QTreeWidgetItem* chosen = c_.trvBl->currentItem();
        if (DishTree::kindOf(chosen) == DishTree::Kind::Product) {
            // A selected product stands for its dish, and the selection moves up to show which one
            // is meant.
            chosen = chosen->parent();
            c_.trvBl->setCurrentItem(chosen);
        }
        if (!chosen)
            return;
        const int k = MenuTree::menuOf(target);
        if (k < 1 || k > ctx_.model.menuCount())
            return;
        // A yield that is no number costs nothing: it would leave the recipe's own yield.
        if (!readTypedYield(ctx_.prompts, c_.txtOut->text()))
            return;
        // The line count before the work decides whether the menu changed: 4 before and 7 after
        // marks it, 4 and 4 does not.
        const int had = ctx_.model.menu(k).Count();
        // Stays empty until the first dish needs the point, then serves the rest of the command,
        // so adding a group of thirty dishes asks once.
        std::optional<int> idReal;
        switch (DishTree::kindOf(chosen)) {
        case DishTree::Kind::Dish:
            // A group that no catalogue row names: nothing happens, the tree stays as it is.
            if (!addDish(chosen, k, idReal))
                return;
            break;
        case DishTree::Kind::Group:
        case DishTree::Kind::Base: {
            // Only a base without groups stops here. A group without children may simply not be
            // read yet, and addAll() will read it.
            if (chosen->childCount() == 0 && DishTree::kindOf(chosen) == DishTree::Kind::Base)
                return;
            // A whole group is costed dish by dish and shown once, at its end. A busy base ends
            // the command; the dishes added before it are shown.
            Hourglass h(ctx_.prompts);
            try {
                addAll(chosen, k, idReal);
            } catch (const Error&) {
                // Set before the error goes on, since the lines after the switch are not reached
                // then. An earlier true is kept.
                changed_ = changed_ || ctx_.model.menu(k).Count() != had;
                rebuild();
                throw;
            }
            c_.trvBl->setCurrentItem(chosen);
            break;
        }
        default:
            return;
        }
        if (ctx_.model.menu(k).Count() != had)
            changed_ = true;
        rebuild();
        // rebuild() has just renewed this key, so the selection has to come after it.
        if (!lastDishKey_.isEmpty())
            c_.trvMenu->selectKey(lastDishKey_);
    });
}

// A dish is removed alone, a group with all its dishes. A menu that still holds dishes is refused
// with a message.
void MenuCommands::remove() {
    command("cmdDel_Click", false, [&] {
        QTreeWidgetItem* item = c_.trvMenu->currentItem();
        if (!item) {
            ctx_.prompts.message(QStringLiteral("Нужно выбрать пункт меню для удаления"),
                                 Prompts::Icon::Information, QString());
            lockPointOfSale();
            return;
        }
        const int k = MenuTree::menuOf(item);
        const MenuTree::Kind kind = MenuTree::kindOf(item);
        // A product line or an empty menu: nothing to remove.
        if (kind == MenuTree::Kind::Product ||
            (kind != MenuTree::Kind::Dish && item->childCount() == 0))
            return;
        if (kind == MenuTree::Kind::Menu) {
            ctx_.prompts.message(QStringLiteral("Удалить меню нельзя!"), Prompts::Icon::Critical,
                                 QString());
            return;
        }
        if (k < 1 || k > ctx_.model.menuCount()) {
            ctx_.prompts.message(QStringLiteral("Не устновлено меню!"), Prompts::Icon::None,
                                 QString());
            return;
        }
        // Built in the same way as the root keys of the tree, so the menu can be selected after
        // the rebuild has replaced its item.
        const QString rootKey = keys::MenuRoot + keys::format4(k);
        // The slots are collected before the first removal, while the numbers in the tree still
        // agree with the model.
        std::vector<int> dishSlots;
        if (kind == MenuTree::Kind::Dish)
            dishSlots.push_back(MenuTree::slotOf(item));
        else
            for (int i = 0; i < item->childCount(); ++i)
                dishSlots.push_back(MenuTree::slotOf(item->child(i)));
        // The highest slot first: removing a slot moves only the dishSlots above it.
        std::sort(dishSlots.rbegin(), dishSlots.rend());
        // Slots 2, 5 and 7 go as 7, 5, 2. Starting with 2 would turn 5 into 4 and 7 into 6, and
        // the numbers collected above would then point at other dishes. A failure ends the loop,
        // but the dishes already removed stay removed and the tree is rebuilt to show it.
        for (int s : dishSlots) {
            if (!removeDish(ctx_.model, k, s)) {
                ctx_.prompts.message(QStringLiteral("Не удалось идентифицировать рецептуру"),
                                     Prompts::Icon::Critical, MenuTitle);
                break;
            }
            changed_ = true;
        }
        rebuild();
        c_.trvMenu->selectKey(rootKey);
    });
}

void MenuCommands::move(bool down) {
    command("Dishe_Move", false, [&] {
        const QTreeWidgetItem* item = c_.trvMenu->currentItem();
        if (!item) {
            ctx_.prompts.message(QStringLiteral("Не выбрана рецептура!"), Prompts::Icon::None,
                                 QString());
            return;
        }
        if (MenuTree::kindOf(item) != MenuTree::Kind::Dish) {
            ctx_.prompts.message(QStringLiteral("Изменять порядок можно только у рецептур!"),
                                 Prompts::Icon::None, QString());
            return;
        }
        const int k = MenuTree::menuOf(item);
        if (k < 1 || k > ctx_.model.menuCount()) {
            ctx_.prompts.message(QStringLiteral("Не устновлено меню!"), Prompts::Icon::None,
                                 QString());
            return;
        }
        // Copied out before the move, as the item itself does not outlast the rebuild.
        const QString key = MenuTree::keyOf(item);
        switch (moveDish(ctx_.model, k, MenuTree::slotOf(item), down)) {
        case MoveResult::NotFound:
            ctx_.prompts.message(QStringLiteral("Не удалось идентифицировать рецептуру"),
                                 Prompts::Icon::Critical, MenuTitle);
            return;
        // A dish already at the edge stays where it is without a message, and the menus do not
        // count as changed.
        case MoveResult::AtEnd:
            return;
        case MoveResult::Moved:
            changed_ = true;
            rebuild();
            c_.trvMenu->selectKey(key);
        }
    });
}

void MenuCommands::clear(bool ask) {
    command("Clear_All_Menu", false, [&] {
        // With ask set the question comes whether or not there are unsaved changes, unlike in
        // confirmDiscard().
        if (ask &&
            !ctx_.prompts.question(QStringLiteral("Активное меню удалится,") + CR +
                                       QStringLiteral("продолжить?"),
                                   Prompts::Icon::Information, QStringLiteral("Разработка меню")))
            return;
        clearMenus(ctx_.model, ctx_.MenuTypeNames);
        bases_.composedHere();
        // Emptied menus hold nothing that could be lost, so the next load does not ask.
        changed_ = false;
        rebuild();
        c_.trvMenu->selectFirst();
    });
}

void MenuCommands::saveAll() {
    command("SaveAllMenuToBase", true, [&] {
        int idReal = -1;
        try {
            idReal = pointOfSale();
        } catch (const Error& e) {
            // The point is looked up in the base before anything is saved: a base that cannot
            // be read then saves nothing, which is what the user must read.
            QStringList notSaved;
            // Only menus with dishes are named, since an empty one would not have been saved
            // anyway. If there are none, the error goes on as it came.
            for (int k = 1; k <= ctx_.model.menuCount(); ++k)
                if (!ctx_.model.menu(k).empty())
                    notSaved << notSavedText(ctx_.model.menuName(k), c_.dtpDate->date());
            if (notSaved.isEmpty())
                throw;
            Show_Err(ctx_.prompts, notSaved.join(CR) + CR + e.description(), Module,
                     QStringLiteral("SaveAllMenuToBase"), e.number());
            return;
        }
        // Without a point there is nothing to save under, so the menus stay as they are and still
        // count as changed if they did before.
        if (idReal == -1)
            return;
        // The two flags answer different questions. With menu 1 saved and menu 2 declined, saved
        // is true and the dates are read again, while all is false and changed_ keeps its value.
        bool saved = false;
        bool all = true;
        for (int k = 1; k <= ctx_.model.menuCount(); ++k) {
            // An empty menu is told to the user and skipped; it counts neither as saved nor as
            // refused.
            if (ctx_.model.menu(k).empty()) {
                ctx_.prompts.message(QStringLiteral("В меню: ") + ctx_.model.menuName(k) + CR +
                                         QStringLiteral("нет рецептур"),
                                     Prompts::Icon::Information, MenuTitle);
                continue;
            }
            const auto result = store_.SaveMenuToBase(ctx_.model, c_.dtpDate->date(), idReal, k);
            if (result == MenuStore::SaveResult::Saved)
                saved = true;
            else
                all = false;
            // A point gone meanwhile is told once; no other menu can be saved under it.
            if (result == MenuStore::SaveResult::PointGone)
                break;
        }
        // A menu declined or failed still differs from the base.
        if (all)
            changed_ = false;
        // A date saved now can be loaded at once.
        if (saved)
            loadDates();
        lockPointOfSale();
    });
}

void MenuCommands::read() {
    command("cmdReadMenu_Click", false, [&] {
        fillDates();
        const QString text = c_.cboMenu->currentText();
        // The box can hold typed text, so only a date that is in its list is accepted.
        if (text.isEmpty() || c_.cboMenu->findText(text) < 0)
            return;
        const auto date = numbers::parseDate(text);
        const int idReal = pointOfSale();
        if (!date || idReal == -1)
            return;
        // The names are read before the question, so the user is not asked to give up the composed
        // menus when the day has none to offer.
        const QStringList names = store_.MenuReadNames(*date, idReal);
        // The menus loaded replace the composed ones: those not saved are not lost unasked.
        if (!names.isEmpty() && !confirmDiscard())
            return;
        if (!names.isEmpty()) {
            // Order matters: first one menu for each name, then empty dish slots, then the rows
            // read into them. Menus count from 1 and names from 0, so menu 1 takes names[0].
            ctx_.model.recreateMenus(names);
            ctx_.model.resetDishProds();
            for (int k = 1; k <= names.size(); ++k)
                store_.ReadMenuFromBase(ctx_.model, *date, idReal, names[k - 1], k);
            bases_.composedHere();
            // The menus loaded are those of the point they were read for.
            bases_.composedAt({idReal, c_.cboReal->currentText()});
            // The model now equals what is stored, so nothing counts as unsaved.
            changed_ = false;
            rebuild();
            c_.trvMenu->selectFirst();
            // The day of the window follows the menus loaded, so saving them again goes to the
            // same date unless the user picks another.
            c_.dtpDate->setDate(*date);
        }
        lockPointOfSale();
    });
}

// True means the caller may replace the menus. The question is put only when there are unsaved
// changes and at least one dish is left to lose.
bool MenuCommands::confirmDiscard() {
    if (!changed_ || !ctx_.model.anyDish())
        return true;
    return ctx_.prompts.question(QStringLiteral("Активное меню удалится,") + CR +
                                     QStringLiteral("продолжить?"),
                                 Prompts::Icon::Information, QStringLiteral("Разработка меню"));
}

void MenuCommands::correctProductPrice() {
    command("Price_Prod_Correct", true, [&] {
        const QTreeWidgetItem* item = c_.trvMenu->currentItem();
        if (MenuTree::kindOf(item) != MenuTree::Kind::Product)
            return;
        const QString key = MenuTree::keyOf(item);
        const int idReal = pointOfSale();
        // A price correction needs a real point, so -1 ends the command here, whereas addDish()
        // goes on with it.
        if (idReal == -1)
            return;
        // The key of a product ends in its line number within the dish, so lastNum() gives 2 for
        // the second product. A false result leaves the tree and changed_ as they were.
        if (Price_Prod_Correct(ctx_, ctx_.model, MenuTree::slotOf(item), keys::lastNum(key), idReal,
                               clock_().date())) {
            changed_ = true;
            rebuild();
            c_.trvMenu->selectKey(key);
        }
    });
}

void MenuCommands::correctDishPrice() {
    command("CorPrice", true, [&] {
        const QTreeWidgetItem* item = c_.trvMenu->currentItem();
        if (MenuTree::kindOf(item) != MenuTree::Kind::Dish)
            return;
        const QString key = MenuTree::keyOf(item);
        // The menu and the slot are both passed, because the correction concerns the dish's line
        // in one menu and not a single product of it.
        if (CorPrice(ctx_, ctx_.model, MenuTree::menuOf(item), MenuTree::slotOf(item))) {
            changed_ = true;
            rebuild();
            c_.trvMenu->selectKey(key);
        }
        // Focus returns to the tree whether or not the price was changed, so the keyboard goes on
        // working there.
        c_.trvMenu->setFocus();
    });
}

void MenuCommands::correctYield() {
    command("ReCalcOut", true, [&] {
        const QTreeWidgetItem* item = c_.trvMenu->currentItem();
        if (MenuTree::kindOf(item) != MenuTree::Kind::Dish)
            return;
        const QString key = MenuTree::keyOf(item);
        // Follows the same pattern as the price corrections: the tree is rebuilt and the dish
        // selected again only if the call returns true.
        if (ReCalcOut(ctx_, ctx_.model, MenuTree::menuOf(item), MenuTree::slotOf(item))) {
            changed_ = true;
            rebuild();
            c_.trvMenu->selectKey(key);
        }
    });
}

void MenuCommands::enterPortions() {
    command("lProds_DblClick", false, [&] {
        if (!c_.lProds->currentItem())
            return;
        // The rows are fixed before the question opens, and the one number typed is given to them
        // all.
        const auto rows = c_.lProds->rowsToSet();
        const auto answer =
            ctx_.prompts.input(QStringLiteral("Введите количество порций:"),
                               QStringLiteral("Расчет продуктов"), QStringLiteral("1"));
        // Cancel and an empty answer leave the portions as they were; one that is no number
        // is refused with a message and leaves them too.
        const auto value = answer && !answer->trimmed().isEmpty()
                               ? readTypedNumber(ctx_.prompts, *answer)
                               : std::nullopt;
        if (value)
            for (QTreeWidgetItem* r : rows)
                if (setPortions(ctx_.model, PortionsList::menuOf(r), PortionsList::dishOf(r),
                                *value)) {
                    // Writes the cell directly instead of refilling the list, so the rows and
                    // their selection stay. Rows for which setPortions() returns false keep their
                    // old text.
                    r->setText(1, numbers::plain(*value));
                    changed_ = true;
                }
        c_.lProds->setFocus();
    });
}

} // namespace darvela::menus
