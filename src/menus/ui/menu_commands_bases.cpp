// The commands' part that keeps the window to its bases: the points of sale, the saved dates,
// and what a switch of bases behind the window means for the menus composed.
#include "menus/ui/menu_commands.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "costing/points_of_sale.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "platform/prompts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace darvela::menus {

namespace {

const QString MenuTitle = QStringLiteral("Меню");

} // namespace

bool MenuCommands::command(const char* procedure, bool composed,
                           const std::function<void()>& work) {
    return run(procedure, [&] {
        if (composed ? mayUseComposed() : !followBases())
            work();
    });
}

bool MenuCommands::followBases() {
    QStringList said;
    if (bases_.pointsSwitched()) {
        fillPointsOfSale();
        said << QStringLiteral("База калькуляций была переключена: точки реализации и даты меню "
                               "прочитаны из новой базы.");
    }
    // Menus without a dish belong to no base: they follow the switch.
    if (bases_.composedSame() || !ctx_.model.anyDish())
        bases_.composedHere();
    else if (bases_.tellSwitch())
        said << QStringLiteral("Составленные меню рассчитаны по прежней базе: их нельзя сохранить, "
                               "исправить или дополнить, пока меню не очищены или не загружены "
                               "заново.");
    if (bases_.productsSwitched()) {
        bases_.productsHere();
        said << (ctx_.model.anyDish()
                     ? QStringLiteral("База продуктов была переключена: блюда, уже составленные, "
                                      "рассчитаны по прежней базе продуктов, а добавленные "
                                      "теперь будут рассчитаны по новой.")
                     : QStringLiteral("База продуктов была переключена: блюда будут рассчитаны "
                                      "по новой базе продуктов."));
    }
    if (bases_.dishesSwitched()) {
        c_.trvBl->build(false);
        said << QStringLiteral("База блюд была переключена: дерево блюд прочитано из новой базы.");
    }
    if (said.isEmpty())
        return false;
    ctx_.prompts.message(said.join(CR), Prompts::Icon::Information, MenuTitle);
    return true;
}

bool MenuCommands::mayUseComposed() {
    if (followBases())
        return false;
    bases_.check();
    return true;
}

void MenuCommands::markUnchanged() {
    changed_ = false;
    bases_.composedHere();
    // Loaded for the point the report chose: the next rebuild takes it as the menus' point.
    bases_.forgetPoint();
}

void MenuCommands::lockPointOfSale() {
    const bool composed = c_.trvMenu->anyDish();
    c_.cboReal->setEnabled(!composed);
    // The first dish takes the point chosen; it stays the menus' point until no dish is left.
    if (!composed) {
        bases_.forgetPoint();
        // The menus' point that a base switched to lacks was only named: with the menus empty
        // a point of this base is chosen.
        if (c_.cboReal->currentIndex() < 0 && c_.cboReal->count() > 0) {
            const QSignalBlocker block(c_.cboReal);
            c_.cboReal->setCurrentIndex(0);
            loadDates();
        }
        c_.cboReal->setPlaceholderText(QString());
    } else if (!bases_.composedPoint() && c_.cboReal->currentIndex() >= 0)
        bases_.composedAt({c_.cboReal->currentData().toInt(), c_.cboReal->currentText()});
}

int MenuCommands::pointOfSale() {
    // The composed menus are written under their own point, whatever a list read anew shows.
    const auto& composed = bases_.composedPoint();
    if (composed && ctx_.model.anyDish() && bases_.composedSame())
        return costing::Check_ID_Real(ctx_, composed->id);
    // An empty list is a point missing from the list, and is said so as Get_ID_Real says it.
    const int i = c_.cboReal->currentIndex();
    return costing::Check_ID_Real(ctx_, i < 0 ? -1 : c_.cboReal->itemData(i).toInt());
}

MenuSelection MenuCommands::selection() {
    const QTreeWidgetItem* item = c_.trvMenu->currentItem();
    return MenuSelection{c_.dtpDate->date(), pointOfSale(), MenuTree::keyOf(item),
                         MenuTree::menuOf(item), MenuTree::slotOf(item)};
}

int MenuCommands::pointToShow(int hadId, const QString& hadName, bool sameBase,
                              QString& shown) const {
    if (const auto& composed = bases_.composedPoint(); composed && ctx_.model.anyDish()) {
        // The menus' own point, on their base by its ID; on another base the point of that
        // name, or none: the box then names the menus' point all the same.
        shown = composed->name;
        return bases_.composedSame() ? c_.cboReal->findData(composed->id)
                                     : c_.cboReal->findText(composed->name);
    }
    // The point chosen stays chosen where the list still has it: on the same base an ID is the
    // same point, renamed or not; another base may give the ID to another point, so there the
    // name must agree too.
    for (int i = 0; i < c_.cboReal->count(); ++i)
        if (c_.cboReal->itemData(i).toInt() == hadId &&
            (sameBase || c_.cboReal->itemText(i) == hadName))
            return i;
    const int byName = hadName.isEmpty() ? -1 : c_.cboReal->findText(hadName);
    return byName >= 0 || c_.cboReal->count() == 0 ? byName : 0;
}

void MenuCommands::fillPointsOfSale(bool tellEmpty) {
    run("Load_Real_List", [&] {
        const int hadId = c_.cboReal->currentIndex() < 0 ? -1 : c_.cboReal->currentData().toInt();
        const QString hadName = c_.cboReal->currentText();
        const bool sameBase = !bases_.pointsSwitched();
        bases_.pointsHere();
        const auto points = costing::Load_Real_List(ctx_, tellEmpty);
        const QSignalBlocker block(c_.cboReal);
        // A list that is as it was stays as it is.
        bool same = int(points.size()) == c_.cboReal->count();
        for (int i = 0; same && i < c_.cboReal->count(); ++i)
            same = c_.cboReal->itemData(i).toInt() == points[size_t(i)].ID &&
                   c_.cboReal->itemText(i) == points[size_t(i)].name;
        if (!same) {
            c_.cboReal->clear();
            for (const costing::PointOfSale& p : points)
                c_.cboReal->addItem(p.name, p.ID);
        }
        QString shown;
        const int at = pointToShow(hadId, hadName, sameBase, shown);
        c_.cboReal->setPlaceholderText(shown);
        c_.cboReal->setCurrentIndex(at);
        if (at >= 0)
            loadDates();
    });
}

void MenuCommands::loadDates() {
    // Ten years at one point are 3,650 dates: they are read when the user turns to them, not
    // at every change of the point, save or opening of the window.
    datesWanted_ = true;
    if (c_.cboMenu->hasFocus() || c_.cboMenu->lineEdit()->hasFocus())
        fillDates();
}

void MenuCommands::fillDates() {
    if (!datesWanted_)
        return;
    datesWanted_ = false;
    run("Load_Menu_Dates", [&] {
        const QString typed = c_.cboMenu->currentText();
        c_.cboMenu->clear();
        // No point chosen lists no dates: nothing is asked of the base, nothing said.
        const int idReal = c_.cboReal->currentIndex() < 0 ? -1 : pointOfSale();
        if (idReal != -1)
            c_.cboMenu->addItems(store_.Load_Menu_Dates(idReal));
        c_.cboMenu->setCurrentIndex(c_.cboMenu->findText(typed));
        if (c_.cboMenu->currentIndex() < 0)
            c_.cboMenu->setEditText(QString());
    });
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Another copy may have added, renamed or deleted points: the list is read anew when
        // the user turns to it, as the dates are.
        if (watched != c_.cboReal)
            fillDates();
        // Never while its list is open, nor as the list closes and gives the focus back: the
        // choice being made there would be lost with the list it was made in.
        else if (!c_.cboReal->view()->isVisible() &&
                 !(event->type() == QEvent::FocusIn &&
                   static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason))
            fillPointsOfSale(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace darvela::menus
