/*
 * Shows portions as a flat list where the rows of a menu's dishes follow the menu's own row, with
 * no parent link between them. showRows keeps the menu and dish numbers in roles of the first
 * column, from which menuOf, dishOf and rowsToSet read them back; dish 0 marks a menu row. Input
 * changes no portions here, it only emits portionsWanted or popupWanted.
 */
#include "menus/ui/portions_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace darvela::menus {

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int MenuRole = Qt::UserRole + 1;
constexpr int DishRole = Qt::UserRole + 2;

} // namespace

PortionsList::PortionsList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("lProds"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Блюдо/изделие"), QStringLiteral("Кол-во")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &PortionsList::portionsWanted);
}

void PortionsList::showRows(const std::vector<PortionsRow>& rows) {
    // Deletes the old items, so pointers got from rowsToSet must not be used after this.
    clear();
    for (const PortionsRow& r : rows) {
        auto* item = new QTreeWidgetItem(this, {r.text, r.portions});
        item->setData(0, KeyRole, r.key);
        item->setData(0, MenuRole, r.menu);
        item->setData(0, DishRole, r.dish);
        if (r.dish == 0) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
    }
}

int PortionsList::menuOf(const QTreeWidgetItem* row) {
    return row->data(0, MenuRole).toInt();
}

int PortionsList::dishOf(const QTreeWidgetItem* row) {
    return row->data(0, DishRole).toInt();
}

std::vector<QTreeWidgetItem*> PortionsList::rowsToSet() const {
    std::vector<QTreeWidgetItem*> rows;
    QTreeWidgetItem* at = currentItem();
    if (!at)
        return rows;
    if (dishOf(at) != 0) {
        rows.push_back(at);
        return rows;
    }
    // With rows menu, dish, dish, menu and the first one current, this takes rows 1 and 2 and
    // stops at 3. A menu row with no dishes after it gives an empty result.
    for (int i = indexOfTopLevelItem(at) + 1; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = topLevelItem(i);
        if (dishOf(r) == 0)
            break;
        rows.push_back(r);
    }
    return rows;
}

void PortionsList::keyPressEvent(QKeyEvent* event) {
    // A held Enter asks once; its repeats go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        emit portionsWanted();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        emit popupWanted(QPoint(0, 0), true);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void PortionsList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit popupWanted(event->position().toPoint(), false);
}

// Accepted and otherwise ignored: the key and mouse handlers already ask for the popup, and an
// unaccepted event would pass to the parent.
void PortionsList::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void PortionsList::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // Two thirds for the names, the rest for the portions.
    const int w = viewport()->width();
    header()->resizeSection(0, w * 2 / 3);
    // Taking the remainder avoids a rounding gap: a width of 100 gives 66 and 34.
    header()->resizeSection(1, w - w * 2 / 3);
}

} // namespace darvela::menus
