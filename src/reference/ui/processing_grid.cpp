/*
 * Lists the processing variants of one product, the name in column 0 and the value in column 1,
 * and passes changes to processing_. refill() reads the product and keeps each row's field number
 * as user data of column 0; fieldOf() gives it back to commit() and the menu handlers, which
 * address a variant by field and not by row. report() shows a refusal, and after an edit, an
 * addition or a removal the rows are read again. seasonal_, set by refill(), fixes the names and
 * turns off the Delete key and the popup.
 */
#include "reference/ui/processing_grid.h"

#include "core/context.h"
#include "core/ui/popup.h"
#include "platform/prompts.h"
#include "reference/ui/cell_editing.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace darvela::reference {

ProcessingGrid::ProcessingGrid(Context& ctx, ProductBase& products, QWidget* parent)
    : ProductGrid(ctx, QStringLiteral("sgrMeh"), parent), products_(products),
      processing_(products, ctx.settings) {
    setToolTip(QStringLiteral("список вариантов потерь при механической обработке продукта"));
    setShownRows(12); // the twelve months or variants
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("cPMeh"));
    guard_.connect(addItem(popup_, QStringLiteral("&Добавить"),
                           QStringLiteral("Добавление механической обработки"),
                           QStringLiteral("cPMeh_1")),
                   &QAction::triggered, this, "cPMeh_Click", &ProcessingGrid::Meh_Obr_Add);
    guard_.connect(addItem(popup_, QStringLiteral("&Удалить"),
                           QStringLiteral("Удаление механической обработки"),
                           QStringLiteral("cPMeh_2")),
                   &QAction::triggered, this, "cPMeh_Click", &ProcessingGrid::Del_Meh_Obr);
    guard_.connect(addItem(popup_, QStringLiteral("&По-умолчанию"),
                           QStringLiteral("Установка механической обработки по-умолчанию"),
                           QStringLiteral("cPMeh_3")),
                   &QAction::triggered, this, "cPMeh_Click", &ProcessingGrid::Def_Meh_Obr);

    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int, int column) -> QWidget* {
            // Month names and the standard row's name are fixed.
            if (column == 0 && (seasonal_ || standardRow()))
                return nullptr;
            if (column == 1)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEdit2"),
                                                 NumberValidator::Kind::Plain);
            auto* e = new QLineEdit(parent);
            e->setObjectName(QStringLiteral("txtEdit2"));
            e->setFrame(false);
            return e;
        },
        [this](int row, int column, const QString& value) { commit(row, column, value); }));
}

// The standard row is known only by its text: one single row whose name equals this literal. The
// text that refill() puts in column 0 has to match it exactly.
bool ProcessingGrid::standardRow() const {
    return rowCount() == 1 && item(0, 0) && item(0, 0)->text() == QStringLiteral("(стандартн.)");
}

// A row without a cell in column 0, such as one past the end, gives -1.
int ProcessingGrid::fieldOf(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->data(Qt::UserRole).toInt() : -1;
}

void ProcessingGrid::showProduct(std::optional<int> code) {
    code_ = code;
    refill();
}

void ProcessingGrid::refill() {
    // Taken before clearRows(), which leaves the table without a current row.
    const int keep = currentRow();
    clearRows();
    // Reset before the read, so that no product, an unknown code or a failed read does not leave
    // the former product's season in force.
    seasonal_ = false;
    if (!code_)
        return;
    run("Show_Meh", [&] {
        const auto p = products_.read(*code_);
        if (!p)
            return;
        seasonal_ = p->seasonal;
        const auto rows = processingRows(*p, preservationMode(ctx_.settings));
        setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            setCell(r, 0, rows[size_t(r)].name, rows[size_t(r)].field);
            setCell(r, 1, rows[size_t(r)].value);
        }
    });
    // With row 3 kept and only 3 rows read, the last index is 2 and no cell is made current.
    if (keep >= 0 && keep < rowCount())
        setCurrentCell(keep, 0);
}

void ProcessingGrid::report(const Outcome& o) {
    if (!o.done)
        ctx_.prompts.message(o.message, Prompts::Icon::Information, o.title);
}

void ProcessingGrid::commit(int row, int column, const QString& value) {
    if (!code_ || row >= rowCount())
        return;
    const int field = fieldOf(row);
    run("sgrMeh_CommitEdit", [&] {
        report(column == 0 ? processing_.setName(*code_, field, value)
                           : processing_.setValue(*code_, field, value));
    });
    // The grid shows what the base holds, also after a refusal or a failure.
    refill();
    // refill() returns to the kept row in column 0; this goes back to the column that was edited.
    setCurrentCell(row, column);
}

void ProcessingGrid::Meh_Obr_Add() {
    if (!code_)
        return;
    run("Meh_Obr_Add", [&] { report(processing_.add(*code_)); });
    refill();
    // The last row becomes current, where an added variant is expected; after a refusal it is
    // simply the last one there was.
    if (rowCount() > 0)
        setCurrentCell(rowCount() - 1, 0);
    setFocus();
}

void ProcessingGrid::Del_Meh_Obr() {
    if (!code_)
        return;
    if (standardRow()) {
        ctx_.prompts.message(QStringLiteral("Удалить единственную обработку невозможно\r"),
                             Prompts::Icon::Information, QStringLiteral("Механическая обработка"));
        return;
    }
    // selectedRow() may give -1, which fieldOf() could not turn into a variant.
    const int row = selectedRow();
    if (row < 0)
        return;
    run("Del_Meh_Obr", [&] { report(processing_.remove(*code_, fieldOf(row))); });
    refill();
    setFocus();
}

void ProcessingGrid::Def_Meh_Obr() {
    const int row = selectedRow();
    if (!code_ || row < 0 || standardRow())
        return;
    run("Def_Meh_Obr", [&] { report(processing_.makeStandard(*code_, fieldOf(row))); });
    setFocus();
}

void ProcessingGrid::keyPressEvent(QKeyEvent* event) {
    // While a cell editor is open the two keys go on to the base class. Otherwise they are
    // accepted here, also for a seasonal product, where they delete nothing.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        state() != QAbstractItemView::EditingState) {
        if (!seasonal_)
            Del_Meh_Obr();
        event->accept();
        return;
    }
    ProductGrid::keyPressEvent(event);
}

void ProcessingGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A seasonal product has no popup.
    if (seasonal_ || !code_)
        return;
    const bool standard = standardRow();
    // Positions 1 and 2 are the delete and default entries, in the order the constructor added
    // them; an entry put before them would shift both.
    popup_->actions().at(1)->setEnabled(!standard);
    popup_->actions().at(2)->setEnabled(!standard);
    showPopup(popup_, event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

} // namespace darvela::reference
