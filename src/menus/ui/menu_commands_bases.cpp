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

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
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
}

void MenuCommands::lockPointOfSale() {
    c_.cboReal->setEnabled(!c_.trvMenu->anyDish());
}

int MenuCommands::pointOfSale() {
    const int i = c_.cboReal->currentIndex();
    if (i < 0)
        return -1;
    return costing::Check_ID_Real(ctx_, c_.cboReal->itemData(i).toInt());
}

MenuSelection MenuCommands::selection() {
    const QTreeWidgetItem* item = c_.trvMenu->currentItem();
    return MenuSelection{c_.dtpDate->date(), pointOfSale(), MenuTree::keyOf(item),
                         MenuTree::menuOf(item), MenuTree::slotOf(item)};
}

void MenuCommands::fillPointsOfSale() {
    run("Load_Real_List", [&] {
        bases_.pointsHere();
        const auto points = costing::Load_Real_List(ctx_);
        {
            const QSignalBlocker block(c_.cboReal);
            c_.cboReal->clear();
            for (const costing::PointOfSale& p : points)
                c_.cboReal->addItem(p.name, p.ID);
            if (!points.empty())
                c_.cboReal->setCurrentIndex(0);
        }
        if (!points.empty())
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
        const int idReal = pointOfSale();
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
        fillDates();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace darvela::menus
