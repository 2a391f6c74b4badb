/*
 * Shows the suppliers in a grid and writes each cell edit, addition and deletion to the table as
 * soon as it is made. The constructor sets up columns, popup and signals and then calls load;
 * after that the handlers change table_ first and touch the grid only according to the result of
 * run. The number in hidden column 2 ties a row to its supplier. loading_ is raised while code
 * fills or corrects cells, so that itemChanged is not taken for an edit by the user.
 */
#include "reference/ui/suppliers_window.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/current_row.h"
#include "core/ui/enter_edits.h"
#include "core/ui/popup.h"
#include "platform/prompts.h"
#include "reference/suppliers_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace darvela::reference {

namespace {
const QString Section = QStringLiteral("Поставщики");

// The text is kept a second time under UserRole as the last stored value. A refused edit is undone
// from there, so cells of both editable columns must be made here.
QTableWidgetItem* storedCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, text);
    return item;
}
} // namespace

SuppliersWindow::SuppliersWindow(Context& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), table_(ctx) {
    const Guard guard(ctx_.prompts, QStringLiteral("frmPostavshiki"));
    setObjectName(QStringLiteral("frmPostavshiki"));
    setWindowTitle(QStringLiteral("Поставщики"));
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("sgrPostav"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The empty widthKey of the ID column means its width is not looked up in the settings.
    const struct {
        const char* key;
        const char* caption;
        const char* widthKey;
        int width;
    } columns[] = {{"colName", "Название", "col1", 200},
                   {"colComm", "Комментарий", "col2", 200},
                   {"colID", "ID", "", 50}};
    for (int c = 0; c < 3; ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(columns[c].caption));
        h->setData(Qt::UserRole, QString::fromLatin1(columns[c].key));
        grid_->setHorizontalHeaderItem(c, h);
        int width = columns[c].width;
        if (*columns[c].widthKey) {
            bool ok = false;
            const int stored =
                ctx_.settings.get(Section, QString::fromLatin1(columns[c].widthKey)).toInt(&ok);
            // A missing, non-numeric, zero or negative width keeps the default: "260" gives 260,
            // while "0" or "abc" leaves 200.
            if (ok && stored > 0)
                width = stored;
        }
        grid_->setColumnWidth(c, width);
    }
    // Hidden but needed: the edit and delete handlers read the supplier's number from this column.
    grid_->setColumnHidden(2, true);
    // Both shown columns default to the first place; the name column then comes first.
    bool ok1 = false, ok2 = false;
    const int order1 =
        ctx_.settings.get(Section, QStringLiteral("Col1Order"), QStringLiteral("1")).toInt(&ok1);
    const int order2 =
        ctx_.settings.get(Section, QStringLiteral("Col2Order"), QStringLiteral("1")).toInt(&ok2);
    // Orders 2 and 1 put the comment first; equal orders, such as 1 and 1, move nothing. Only the
    // visual order changes, so logical column 0 is still the name in the handlers and in load.
    if (ok1 && ok2 && order2 < order1)
        grid_->horizontalHeader()->moveSection(1, 0);
    // A context-menu event can arrive at the grid itself, by key, or at its viewport, by mouse, so
    // both are watched.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    new CurrentRowSelected(grid_);
    new EnterEdits(grid_);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("cPPostav"));
    QAction* add = popup_->addAction(QStringLiteral("&Добавить"));
    add->setObjectName(QStringLiteral("cPPostav_1"));
    QAction* del = popup_->addAction(QStringLiteral("&Удалить"));
    del->setObjectName(QStringLiteral("cPPostav_2"));
    guard.connect(add, &QAction::triggered, this, "cPMe_Click", &SuppliersWindow::addSupplier);
    guard.connect(del, &QAction::triggered, this, "cPMe_Click", &SuppliersWindow::deleteSupplier);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);

    guard.connect(
        grid_, &QTableWidget::itemChanged, this, "grid_AfterEdit", [this](QTableWidgetItem* item) {
            // Changes made by code and changes in the ID column are not edits to store.
            if (loading_ || item->column() > 1)
                return;
            // While a row is being filled its ID cell may not exist yet, and then there is no
            // supplier to write to.
            const QTableWidgetItem* id = grid_->item(item->row(), 2);
            if (!id)
                return;
            const int supplier = id->text().toInt();
            const QString text = item->text();
            const int column = item->column();
            const bool ok = run("sgrPostav_AfterEdit", [&] {
                column == 0 ? table_.setName(supplier, text) : table_.setComment(supplier, text);
            });
            // A refused text gives way to the stored one, which the cell keeps beside its text.
            loading_ = true;
            // Both branches change the item and so raise itemChanged again; without loading_ the
            // handler would re-enter and write to the table a second time.
            if (ok)
                item->setData(Qt::UserRole, text);
            else
                item->setText(item->data(Qt::UserRole).toString());
            loading_ = false;
        });
    load();
}

// Runs database work under this form's name and the given procedure name. On false the callers
// leave out the grid change that would have followed.
bool SuppliersWindow::run(const char* procedure, const std::function<void()>& work) {
    return guarded(ctx_.prompts, QStringLiteral("frmPostavshiki"), QString::fromLatin1(procedure),
                   work);
}

// The old rows go before the table is read, so a failed read leaves an empty grid and not rows of
// an earlier load.
void SuppliersWindow::load() {
    loading_ = true;
    grid_->setRowCount(0);
    run("Load_Data", [&] {
        const auto rows = table_.list();
        grid_->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            grid_->setItem(r, 0, storedCell(rows[size_t(r)].name));
            grid_->setItem(r, 1, storedCell(rows[size_t(r)].comment));
            auto* id = new QTableWidgetItem(QString::number(rows[size_t(r)].id));
            // The number identifies the record and is parsed back from this text, so it must not
            // be edited.
            id->setFlags(id->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, 2, id);
        }
    });
    loading_ = false;
}

QSize SuppliersWindow::sizeHint() const {
    // Wide enough for the two shown columns as set up, with room for the scroll bar.
    const QMargins m = layout()->contentsMargins();
    // With the default widths this is 200 + 200 = 400; the hidden column is left out.
    const int columns = grid_->columnWidth(0) + grid_->columnWidth(1);
    const int width = m.left() + m.right() + 2 * grid_->frameWidth() + columns +
                      grid_->verticalScrollBar()->sizeHint().width();
    // Room for the header and eight rows, however many suppliers there are. The vertical header is
    // hidden but still supplies the row height.
    const int height = m.top() + m.bottom() + 2 * grid_->frameWidth() +
                       grid_->horizontalHeader()->sizeHint().height() +
                       8 * grid_->verticalHeader()->defaultSectionSize();
    return {width, height};
}

// Goes by the selection and not by the current cell, which can exist without being selected. Gives
// -1 when nothing is selected; single selection makes the first row the only one.
int SuppliersWindow::selectedRow() const {
    const auto rows = grid_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// The record is created first, because the new row needs its id; if that fails, no row appears.
// Name and comment start empty and are stored later, through ordinary cell edits.
void SuppliersWindow::addSupplier() {
    int id = 0;
    if (!run("cPPostav_Click", [&] { id = table_.add(); }))
        return;
    loading_ = true;
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    grid_->setItem(r, 0, storedCell(QString()));
    grid_->setItem(r, 1, storedCell(QString()));
    auto* item = new QTableWidgetItem(QString::number(id));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(r, 2, item);
    loading_ = false;
    // With the new row selected, the popup's delete applies to it at once.
    grid_->selectRow(r);
}

// The steps run in order: selection, base check, question, deletion. The row leaves the grid only
// after the table has removed the record, so a failed deletion leaves it on show.
void SuppliersWindow::deleteSupplier() {
    const int r = selectedRow();
    if (r < 0)
        return;
    // Nothing is asked about a supplier of a base switched away.
    if (!run("cPPostav_Click", [&] { table_.checkBase(); }))
        return;
    const QString name = grid_->item(r, 0) ? grid_->item(r, 0)->text() : QString();
    if (!ctx_.prompts.question(QStringLiteral("Удалить поставщика '") + name + QStringLiteral("'?"),
                               Prompts::Icon::Question, QStringLiteral("Поставщики")))
        return;
    const int id = grid_->item(r, 2)->text().toInt();
    if (run("cPPostav_Click", [&] { table_.remove(id); }))
        grid_->removeRow(r);
}

void SuppliersWindow::showPopup(const QPoint& global, bool byKey) {
    // Index 1 is the delete action, by the order in which the constructor adds them; an action
    // inserted before it would shift this. Adding needs no selection and stays enabled.
    popup_->actions().at(1)->setEnabled(selectedRow() >= 0);
    // The qualifier is needed: the bare name would find this member and not the function of the
    // namespace.
    darvela::showPopup(popup_, global, byKey);
}

bool SuppliersWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == grid_ || watched == grid_->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // The context-menu key does nothing without a selected row.
        if (e->reason() == QContextMenuEvent::Keyboard && selectedRow() < 0)
            return true;
        const bool byKey = e->reason() == QContextMenuEvent::Keyboard;
        // The mouse gives its own position. By key the point is counted from the grid's corner: a
        // grid placed at (9, 9) in the window gets the menu 9 pixels right of and below that
        // corner.
        showPopup(byKey ? grid_->mapToGlobal(QPoint(grid_->x(), grid_->y())) : e->globalPos(),
                  byKey);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace darvela::reference
