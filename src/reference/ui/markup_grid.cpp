/*
 * Shows and edits the markup rules of one product, one row per point of sale with its markup and
 * price. The owner sets the product through showProduct; edits come back through the cell delegate
 * into commit, which calls the price table and then rebuilds the rows from it. Point and rule IDs
 * live in the cells' user data, and the list of points offered by the open combo box is kept until
 * its commit. A newly added row exists only on screen until a point is chosen for it.
 */
#include "reference/ui/markup_grid.h"

#include "core/context.h"
#include "core/ui/popup.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "reference/ui/cell_editing.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace darvela::reference {

MarkupGrid::MarkupGrid(Context& ctx, PriceTable& prices, std::function<int()> supplier,
                       QWidget* parent)
    : ProductGrid(ctx, QStringLiteral("sgrNac"), parent), prices_(prices),
      supplier_(std::move(supplier)) {
    setToolTip(QStringLiteral("список правил наценки для разных мест реализации"));
    horizontalHeader()->setSectionsMovable(true);
    // The names of the points take the room the figures leave.
    setStretchedColumn(0);
    guard_.connect(
        horizontalHeader(), &QHeaderView::sectionMoved, this, "sgrNac_ColumnOrderChanged", [this] {
            // One move shifts other columns too, so every position is written, counted from 1.
            // Dragging the first of three columns to the end stores 3, 1, 2 for columns 1, 2 and
            // 3.
            for (int c = 0; c < columnCount(); ++c)
                ctx_.settings.set(QStringLiteral("Продукты"),
                                  QStringLiteral("sgrNacCol%1Order").arg(c + 1),
                                  QString::number(horizontalHeader()->visualIndex(c) + 1));
        });
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("cPNac"));
    guard_.connect(addItem(popup_, QStringLiteral("&Добавить"), {}, QStringLiteral("cPNac_1")),
                   &QAction::triggered, this, "cPNac_Click", &MarkupGrid::Nac_Add);
    guard_.connect(
        addItem(popup_, QStringLiteral("&Удалить"), {}, QStringLiteral("cPNac_2")),
        &QAction::triggered, this, "cPNac_Click", [this] {
            const int row = selectedRow();
            if (row < 0)
                return;
            // Nothing is asked about a point of a base switched away.
            prices_.checkBase();
            const QString name = item(row, 0) ? item(row, 0)->text() : QString();
            if (ctx_.prompts.question(QStringLiteral("Удалить правило реализации для '") + name +
                                          QStringLiteral("' ?"),
                                      Prompts::Icon::Question, QStringLiteral("Дарвела")))
                Nac_Del();
        });

    // The first lambda makes the editor when an edit begins; the second receives the value once
    // the editor has closed. Columns other than the first get a number box, the first a choice of
    // points.
    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int row, int column) -> QWidget* {
            if (column != 0)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEdit"),
                                                 NumberValidator::Kind::Signed);
            if (!code_)
                return nullptr;
            QComboBox* box = nullptr;
            run("sgrNac_RequestEdit", [&] {
                // The points of a base switched in are not offered for a rule of the old one.
                prices_.checkBase();
                // Kept as a member because the commit brings back only an index. Its order must
                // match the combo box entry for entry.
                choices_ = prices_.freePoints(*code_);
                if (choices_.empty())
                    return; // every point has its rule
                box = new QComboBox(parent);
                box->setObjectName(QStringLiteral("cboEdit"));
                for (const PointItem& p : choices_)
                    box->addItem(p.name);
                // Adding the first entry makes Qt select it, so the choice is cleared again. Enter
                // then does nothing until a point is chosen.
                box->setCurrentIndex(-1);
                const int own = pointOf(row);
                if (own > 0 && prices_.pointExists(own)) {
                    // The row's own point is appended to both lists at the same place and
                    // preselected. With two free points it gets index 2 in each, so Enter without
                    // a change commits the point the row already has.
                    choices_.push_back({own, item(row, 0)->text()});
                    box->addItem(item(row, 0)->text());
                    box->setCurrentIndex(box->count() - 1);
                } else if (item(row, 0) && !item(row, 0)->text().isEmpty()) {
                    plainMessage(QStringLiteral("Не обнаружена текущая точка реализации"));
                }
            });
            return box;
        },
        [this](int row, int column, const QString& value) { commit(row, column, value); }));
}

// Gives 0 for a missing cell and for a new row whose point is not chosen yet; callers treat only
// positive values as points.
int MarkupGrid::pointOf(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

void MarkupGrid::showProduct(std::optional<int> code) {
    code_ = code;
    refill();
}

void MarkupGrid::refill() {
    // The rules follow the price grid's base: one switched since it read its rows is not read.
    if (code_ && !prices_.sameBase())
        return;
    const int keepRow = currentRow();
    const int keepColumn = currentColumn();
    clearRows();
    if (!code_)
        return;
    run("Show_Nac", [&] {
        const auto rules = prices_.Show_Nac(*code_, supplier_());
        setRowCount(int(rules.size()));
        for (int r = 0; r < int(rules.size()); ++r) {
            const MarkupRow& m = rules[size_t(r)];
            // The point ID goes into column 0 and the rule ID into column 1. pointOf and commit
            // read them from there, so these places must stay in step.
            setCell(r, 0, m.pointName.toString(), m.point);
            setCell(r, 1, amount(m.nac), m.id);
            setCell(r, 2, numbers::format(m.price, QStringLiteral("0.00")));
        }
    });
    // The rows were rebuilt, so the old position is restored only if that row still exists.
    if (keepRow >= 0 && keepRow < rowCount() && keepColumn >= 0)
        setCurrentCell(keepRow, keepColumn);
    updateGeometry(); // the points' names ask for room
}

void MarkupGrid::commit(int row, int column, const QString& value) {
    // The call arrives after the editor has closed, and by then the product may be cleared or the
    // grid may have fewer rows.
    if (!code_ || row >= rowCount())
        return;
    // A new row without a point stores nothing and stays as it is.
    if (column != 0 && pointOf(row) <= 0) {
        plainMessage(QStringLiteral("Ошибка определения точки реализации"));
        // Returning before the refill matters: rebuilding from the table would drop the unstored
        // row.
        return;
    }
    run("sgrNac_CommitEdit", [&] {
        Stored s;
        if (column == 0) {
            const int index = value.toInt();
            if (index < 0 || index >= int(choices_.size()))
                return;
            const int own = pointOf(row);
            // Stays empty for a new row. For a row with point 4 and rule 31, choosing index 1
            // passes rule 31, old point 4 and the ID of choices_[1].
            std::optional<qint64> rule;
            // The rule of the row's own point moves to the chosen one.
            if (own > 0 && item(row, 1) && item(row, 1)->data(Qt::UserRole).isValid())
                rule = item(row, 1)->data(Qt::UserRole).toLongLong();
            s = prices_.setRulePoint(*code_, rule, own, choices_[size_t(index)].id);
        } else {
            const int point = pointOf(row);
            if (point <= 0 || !prices_.pointExists(point)) {
                plainMessage(QStringLiteral("Ошибка определения точки реализации"));
                return;
            }
            // The price also depends on the supplier, asked for at this moment; the markup does
            // not.
            s = column == 1 ? prices_.setRuleMarkup(*code_, point, value)
                            : prices_.setRulePrice(*code_, point, supplier_(), value);
        }
        if (!s.done)
            plainMessage(s.message);
    });
    // Runs after refusals and errors as well, since a return above leaves only the lambda. The
    // grid thus drops a rejected value and shows the stored one.
    refill();
}

void MarkupGrid::Nac_Add() {
    if (!code_)
        return;
    run("Nac_Add", [&] {
        // Each point has one rule at most, and unstored rows count too: with three points and
        // three rows nothing more can be added.
        if (rowCount() >= prices_.pointCount()) {
            plainMessage(QStringLiteral("Все точки реализации уже использованы"));
            return;
        }
        insertRow(rowCount());
        // Point 0 marks the row as not yet stored, which commit and Nac_Del test for.
        setCell(rowCount() - 1, 0, QString(), 0);
        setCell(rowCount() - 1, 1, QString());
        setCell(rowCount() - 1, 2, QString());
        setCurrentCell(rowCount() - 1, 0);
    });
}

// Asks nothing itself; the popup menu puts its question before calling. A row without a point has
// no rule to remove, and the refill alone takes it off the grid.
void MarkupGrid::Nac_Del() {
    const int row = selectedRow();
    if (!code_ || row < 0 || rowCount() == 0)
        return;
    const int point = pointOf(row);
    if (point > 0)
        run("Nac_Del", [&] { prices_.removeRule(*code_, point); });
    refill();
}

void MarkupGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited these keys must not remove the rule.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        state() != QAbstractItemView::EditingState) {
        Nac_Del();
        event->accept();
        return;
    }
    ProductGrid::keyPressEvent(event);
}

void MarkupGrid::contextMenuEvent(QContextMenuEvent* event) {
    // Position 1 is the delete entry, added second in the constructor; a change in the menu's
    // order has to be followed here.
    popup_->actions().at(1)->setEnabled(rowCount() > 0 && selectedRow() >= 0);
    showPopup(popup_, event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

} // namespace darvela::reference
