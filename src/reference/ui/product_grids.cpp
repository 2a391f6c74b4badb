/*
 * Builds three editable tables on one shared base: processing variants, delivery price rows and
 * markup rules. In each, showProduct() keeps the product code and reads the rows, with the keys as
 * user data in the cells; an edit takes the keys from there, passes the value to the data object
 * and, once tried, is followed by a new read. The price grid emits priceRowChanged() when its rows
 * or current row change, and the markup grid asks supplier_ for a supplier at each read. The reads
 * and stores run under the guard, which shows a failure and lets the caller go on.
 */
#include "reference/ui/product_grids.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/guard.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "reference/ui/cell_editing.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace darvela::reference {

namespace {

const QString Section = QStringLiteral("Продукты");
const QString Module = QStringLiteral("frmProdNew");

// No value and zero look different: an invalid variant leaves the cell empty, a zero is formatted
// like other amounts.
QString amount(const QVariant& v) {
    return v.isValid() ? numbers::format(v.toDouble(), QStringLiteral("0.00")) : QString();
}

// A value shown as stored: a number with the decimal comma, as every number on screen.
QString asStored(const QVariant& v) {
    // Numbers take the path through numbers::plain(); a text comes back unchanged from toString(),
    // and an invalid variant comes back empty.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return numbers::plain(v.toDouble());
    default:
        return v.toString();
    }
}

QAction* addItem(QMenu* menu, const QString& text, const QString& help, const QString& name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setStatusTip(help);
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ProductGrid::ProductGrid(Context& ctx, const QString& name, QWidget* parent)
    : QTableWidget(parent), ctx_(ctx), guard_(ctx.prompts, Module) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open an editor; edit() below decides what becomes of that first
    // key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
}

// Meant for one call per grid, after setStretchedColumn(): stretched_ is read here, and a second
// call would add to widths_ and connect the header again.
void ProductGrid::setColumns(const std::vector<Column>& columns) {
    setColumnCount(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        auto* header = new QTableWidgetItem(columns[size_t(c)].caption);
        header->setData(Qt::UserRole, QString::fromLatin1(columns[size_t(c)].key));
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(c, header);
        const QString key = QString::fromLatin1(columns[size_t(c)].widthKey);
        bool ok = false;
        // ok turns false for a missing or unreadable entry, so that it is not mistaken for a
        // width.
        const int stored = ctx_.settings.get(Section, key).toInt(&ok);
        // Without a stored width a column is at least as wide as its caption; beside a column
        // that takes the spare room, as wide as an amount of five figures too.
        int fit = fontMetrics().horizontalAdvance(columns[size_t(c)].caption) + 16;
        if (stretched_ >= 0 && c != stretched_)
            fit = std::max(fit, fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 16);
        // For a default of 100, a caption of 70 pixels and no stretched column, fit is 86 and the
        // column gets 100. A stored 40 would be used unchanged, since it is a width the user
        // chose.
        const int width = ok && stored > 0 ? stored : std::max(columns[size_t(c)].width, fit);
        setColumnWidth(c, width);
        setColumnHidden(c, !columns[size_t(c)].visible);
        // Only visible columns are counted, so widths_ is a list to add up and its indices are not
        // column numbers.
        if (columns[size_t(c)].visible)
            widths_.push_back(width);
    }
    if (stretched_ >= 0 && stretched_ < columnCount()) {
        // Stretching the last section is turned off first; otherwise it would compete with the
        // named column for the spare room.
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setSectionResizeMode(stretched_, QHeaderView::Stretch);
    }
    // Copied into strings that the handler owns, because it runs long after the caller's vector
    // may be gone.
    std::vector<QString> keys;
    for (const Column& c : columns)
        keys.push_back(QString::fromLatin1(c.widthKey));
    // The connection comes last, so that the widths set above are not stored as if the user had
    // chosen them.
    guard_.connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, "sgr_ColumnWidthChanged",
        [this, keys](int column, int, int width) {
            // A column that stretches with the grid has no width the user chose.
            const QHeaderView* h = horizontalHeader();
            // Columns can be moved and hidden, so the last logical column need not be the last on
            // screen. The search starts at the right edge and stops at position 0 at the latest.
            int v = h->count() - 1;
            while (v > 0 && h->isSectionHidden(h->logicalIndex(v)))
                --v;
            const bool stretched =
                (h->stretchLastSection() && column == h->logicalIndex(v)) ||
                (column < h->count() && h->sectionResizeMode(column) == QHeaderView::Stretch);
            // The width test drops the resize to 0 that hiding a section reports, and the index
            // test guards the key list.
            if (column < int(keys.size()) && !isColumnHidden(column) && width > 0 && !stretched)
                ctx_.settings.set(Section, keys[size_t(column)], QString::number(width));
        });
}

// A selected cell decides the row; without one the current row is used, which is -1 in an empty
// table.
int ProductGrid::selectedRow() const {
    const auto items = selectedItems();
    if (!items.isEmpty())
        return items.front()->row();
    return currentRow();
}

QSize ProductGrid::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // Visible widths of 120, 60 and 60 add 240 to the frame and the scroll bar.
    for (const int w : widths_)
        width += w;
    // For 12 shown rows this is the header plus twelve default row heights, however many rows are
    // loaded.
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       shownRows_ * verticalHeader()->defaultSectionSize();
    return {width, height};
}

bool ProductGrid::focusNextPrevChild(bool next) {
    const QHeaderView* h = horizontalHeader();
    int edge = -1; // the first or last visible column, in the order shown
    for (int v = 0; v < h->count(); ++v) {
        // Tab looks for its edge from the right, Shift+Tab from the left; the first section not
        // hidden is the edge.
        const int logical = h->logicalIndex(next ? h->count() - 1 - v : v);
        if (!h->isSectionHidden(logical)) {
            edge = logical;
            break;
        }
    }
    const QModelIndex at = currentIndex();
    // With 5 rows and visible columns 0 to 2, Tab leaves from row 4, column 2 and Shift+Tab from
    // row 0, column 0. An empty table has no valid index and lets the focus pass.
    const bool atEdge = !at.isValid() || edge < 0 ||
                        (at.row() == (next ? rowCount() - 1 : 0) && at.column() == edge);
    // QTableWidget would go round to the opposite corner here, so its version is bypassed at the
    // edge.
    if (atEdge)
        return QWidget::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

bool ProductGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Dropping the event keeps the first key out of the editor; the other triggers pass theirs on.
    return QTableWidget::edit(index, trigger, trigger == AnyKeyPressed ? nullptr : event);
}

bool ProductGrid::run(const char* procedure, const std::function<void()>& work) {
    // Returns normally also after a failure, so code after a run() call has to cope with work that
    // was only partly done.
    return guard_.run(QString::fromLatin1(procedure), work);
}

void ProductGrid::plainMessage(const QString& text) {
    ctx_.prompts.message(text, Prompts::Icon::None, QStringLiteral("Дарвела"));
}

void ProductGrid::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    // An existing selection is kept, so coming back to the grid does not lose the place.
    if (rowCount() > 0 && selectedItems().isEmpty()) {
        int first = 0;
        while (first < columnCount() && isColumnHidden(first))
            ++first;
        setCurrentCell(0, first);
    }
}

void ProductGrid::setCell(int row, int column, const QString& text, const QVariant& data) {
    auto* item = new QTableWidgetItem(text);
    if (data.isValid())
        item->setData(Qt::UserRole, data);
    // The table takes ownership of the item and deletes the one that was in the cell before.
    setItem(row, column, item);
}

// ---------------------------------------------------------------------------------------------

ProcessingGrid::ProcessingGrid(Context& ctx, ProductBase& products, QWidget* parent)
    : ProductGrid(ctx, QStringLiteral("sgrMeh"), parent), products_(products),
      processing_(products, ctx.settings) {
    // Month rows and variants share one table; seasonal_ tells which kind is on show.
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

    // The first function makes the editor for a cell, and a null result means that the cell is not
    // edited. The second gets the finished value and stores it.
    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int, int column) -> QWidget* {
            // Month names and the standard row's name are fixed.
            if (column == 0 && (seasonal_ || standardRow()))
                return nullptr;
            if (column == 1)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEdit2"),
                                                 QStringLiteral("0123456789,"));
            auto* e = new QLineEdit(parent);
            e->setObjectName(QStringLiteral("txtEdit2"));
            e->setFrame(false);
            return e;
        },
        [this](int row, int column, const QString& value) { commit(row, column, value); }));
}

bool ProcessingGrid::standardRow() const {
    // The test compares the displayed name, so changing this text without the one that refill()
    // shows would make the row editable and removable.
    return rowCount() == 1 && item(0, 0) && item(0, 0)->text() == QStringLiteral("(стандартн.)");
}

int ProcessingGrid::fieldOf(int row) const {
    // The field number is the variant's key; -1 stands for a row that has no name cell.
    const QTableWidgetItem* i = item(row, 0);
    return i ? i->data(Qt::UserRole).toInt() : -1;
}

void ProcessingGrid::showProduct(std::optional<int> code) {
    code_ = code;
    refill();
}

void ProcessingGrid::refill() {
    // Read first, because clearing the rows also clears the current cell.
    const int keep = currentRow();
    clearRows();
    // Cleared ahead of the early returns below, so that the last product's season does not outlast
    // it.
    seasonal_ = false;
    if (!code_)
        return;
    run("Show_Meh", [&] {
        const auto p = products_.read(*code_);
        if (!p)
            return;
        seasonal_ = p->seasonal;
        const auto rows = processingRows(*p, preservationMode(ctx_.settings));
        // The rows have to exist before setCell() can place items in them.
        setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            setCell(r, 0, rows[size_t(r)].name, rows[size_t(r)].field);
            setCell(r, 1, rows[size_t(r)].value);
        }
    });
    // After the removal of the last of 5 rows, keep is 4 and rowCount() is 4, so no row is made
    // current.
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
    // Row and field are separate numbers, so the field comes from the cell and not from the row's
    // position.
    const int field = fieldOf(row);
    run("sgrMeh_CommitEdit", [&] {
        report(column == 0 ? processing_.setName(*code_, field, value)
                           : processing_.setValue(*code_, field, value));
    });
    // The grid shows what the base holds, also after a refusal or a failure.
    refill();
    // The refill has moved to column 0; the clerk is put back in the edited column.
    setCurrentCell(row, column);
}

void ProcessingGrid::Meh_Obr_Add() {
    if (!code_)
        return;
    run("Meh_Obr_Add", [&] { report(processing_.add(*code_)); });
    refill();
    // Selects the bottom row, whether or not the addition was accepted; the guard covers an empty
    // table.
    if (rowCount() > 0)
        setCurrentCell(rowCount() - 1, 0);
    setFocus();
}

void ProcessingGrid::Del_Meh_Obr() {
    if (!code_)
        return;
    // Tested before anything is sent to processing_, so the only standard variant never reaches
    // remove().
    if (standardRow()) {
        ctx_.prompts.message(QStringLiteral("Удалить единственную обработку невозможно\r"),
                             Prompts::Icon::Information, QStringLiteral("Механическая обработка"));
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    run("Del_Meh_Obr", [&] { report(processing_.remove(*code_, fieldOf(row))); });
    refill();
    setFocus();
}

void ProcessingGrid::Def_Meh_Obr() {
    const int row = selectedRow();
    // A standard row on its own has no other variant to choose from, so nothing is sent.
    if (!code_ || row < 0 || standardRow())
        return;
    run("Def_Meh_Obr", [&] { report(processing_.makeStandard(*code_, fieldOf(row))); });
    setFocus();
}

void ProcessingGrid::keyPressEvent(QKeyEvent* event) {
    // The state test leaves both keys to an open editor, where they belong to the text.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        state() != QAbstractItemView::EditingState) {
        // Months cannot be removed, but the key is still accepted below and goes no further.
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
    // The entries are addressed by position: 0 adds, 1 deletes, 2 sets the default. Reordering the
    // addItem() calls means changing these numbers.
    popup_->actions().at(1)->setEnabled(!standard);
    popup_->actions().at(2)->setEnabled(!standard);
    popup_->popup(event->globalPos());
}

// ---------------------------------------------------------------------------------------------

PriceGrid::PriceGrid(Context& ctx, PriceTable& prices, QWidget* parent)
    : ProductGrid(ctx, QStringLiteral("sgrPrice"), parent), prices_(prices) {
    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int row, int column) -> QWidget* {
            // Columns 2 and 3 hold price and delivery markup, both typed as digits with a decimal
            // comma; there is no minus.
            if (column == 2 || column == 3)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEditPrice"),
                                                 QStringLiteral("0123456789,"));
            if (column != 7)
                return nullptr; // supplier, quantity, date and the keys are not edited here
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cboEDI"));
            // The list in units_ belongs to the editor being opened: commit() gets the chosen
            // index and looks the unit up in it.
            run("sgrPrice_RequestEdit", [&] { units_ = prices_.units(); });
            const int own = item(row, 7) ? item(row, 7)->data(Qt::UserRole).toInt() : 0;
            for (const Unit& u : units_) {
                box->addItem(u.name.isEmpty() ? QStringLiteral("(без обозначения)") : u.name);
                if (u.id == own)
                    box->setCurrentIndex(box->count() - 1);
            }
            // Adding the first item makes QComboBox select it. For a unit that is not in the list
            // this is undone, so that no wrong unit is suggested.
            if (!std::any_of(units_.begin(), units_.end(),
                             [own](const Unit& u) { return u.id == own; }))
                box->setCurrentIndex(-1);
            return box;
        },
        [this](int row, int column, const QString& value) { commit(row, column, value); }));
    guard_.connect(this, &QTableWidget::currentCellChanged, this, "sgrPrice_SelectionChange",
                   [this](int row, int, int previous, int) {
                       // Only a change of row can change the supplier; a step from column 2 to
                       // column 3 in one row is ignored.
                       if (row != previous)
                           emit priceRowChanged();
                   });
}

void PriceGrid::showProduct(std::optional<int> code) {
    code_ = code;
    fill(0);
}

void PriceGrid::fill(int keepRow) {
    {
        // The block covers the clearing, the filling and the new current cell, during which the
        // rows are incomplete and a listener could ask for a supplier too early.
        const QSignalBlocker block(this);
        clearRows();
        if (code_) {
            run("Show_Price", [&] {
                const auto rows = prices_.Show_Price(*code_);
                setRowCount(int(rows.size()));
                for (int r = 0; r < int(rows.size()); ++r) {
                    const PriceRow& p = rows[size_t(r)];
                    setCell(r, 0, p.supplierName.toString());
                    setCell(r, 1, asStored(p.kol));
                    setCell(r, 2, amount(p.price));
                    setCell(r, 3, amount(p.nac));
                    setCell(r, 4, p.date.toString());
                    setCell(r, 5, QString::number(p.supplier), p.supplier);
                    setCell(r, 6, QString::number(p.id), p.id);
                    setCell(r, 7, p.unitName.toString(), p.unitId);
                }
            });
        }
        // Keeps the place as near as possible: keepRow 5 with 4 rows left gives row 3.
        if (rowCount() > 0)
            setCurrentCell(std::clamp(keepRow, 0, rowCount() - 1), 0);
    }
    // Sent after the block has ended, and also for an empty grid, so that listeners learn that no
    // supplier is selected.
    emit priceRowChanged();
}

int PriceGrid::selectedSupplier() const {
    const int row = currentRow();
    // 0 stands for no supplier, so callers need no separate test for an empty grid.
    if (row < 0 || !item(row, 5))
        return 0;
    return item(row, 5)->data(Qt::UserRole).toInt();
}

void PriceGrid::commit(int row, int column, const QString& value) {
    if (!code_ || row >= rowCount() || !item(row, 6))
        return;
    // The id in column 6 names the price row in the table; the grid's row number would not do.
    const qint64 id = item(row, 6)->data(Qt::UserRole).toLongLong();
    run("Rec_Postav", [&] {
        Stored s;
        if (column == 2)
            s = prices_.storePrice(id, value);
        else if (column == 3)
            s = prices_.storeDeliveryMarkup(id, value);
        else if (column == 7) {
            const int index = value.toInt();
            // Returning here ends the lambda without a store or a message, and the fill below puts
            // the former text back.
            if (index < 0 || index >= int(units_.size()))
                return;
            s = prices_.storeUnit(id, units_[size_t(index)].id);
        }
        if (!s.done) {
            // Messages that begin with this word are shown plainly; others go through Show_Err()
            // with the module and procedure names.
            if (s.message.startsWith(QStringLiteral("Укажите")))
                plainMessage(s.message);
            else
                Show_Err(ctx_.prompts, s.message, Module, QStringLiteral("Rec_Postav"), 0);
        }
    });
    // What the grid shows is what the base holds.
    fill(row);
    // fill() makes column 0 current, so the edited cell is chosen again.
    setCurrentCell(row, column);
}

// ---------------------------------------------------------------------------------------------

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
            // One move shifts the columns it passes, so the positions of all columns are written,
            // counted from 1. Dragging the third of three columns to the front stores 2, 3 and 1
            // under Col1, Col2 and Col3.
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
            // The question names the point of the selected row. It belongs to the menu entry; the
            // keyboard calls Nac_Del() directly.
            const int row = selectedRow();
            if (row < 0)
                return;
            const QString name = item(row, 0) ? item(row, 0)->text() : QString();
            if (ctx_.prompts.question(QStringLiteral("Удалить правило реализации для '") + name +
                                          QStringLiteral("' ?"),
                                      Prompts::Icon::Question, QStringLiteral("Дарвела")))
                Nac_Del();
        });

    setItemDelegate(new CellEditing(
        guard_, this,
        [this](QWidget* parent, int row, int column) -> QWidget* {
            // Markup and price accept a minus sign here, unlike the number editors of the other
            // two grids.
            if (column != 0)
                return CellEditing::numberEditor(parent, QStringLiteral("txtEdit"),
                                                 QStringLiteral("-0123456789,"));
            if (!code_)
                return nullptr;
            // Stays null when the read fails or no free point is left, and then the cell gets no
            // editor.
            QComboBox* box = nullptr;
            run("sgrNac_RequestEdit", [&] {
                choices_ = prices_.freePoints(*code_);
                if (choices_.empty())
                    return; // every point has its rule
                box = new QComboBox(parent);
                box->setObjectName(QStringLiteral("cboEdit"));
                for (const PointItem& p : choices_)
                    box->addItem(p.name);
                // Takes back the automatic selection of the first free point, which would
                // otherwise look like the row's own.
                box->setCurrentIndex(-1);
                const int own = pointOf(row);
                if (own > 0 && prices_.pointExists(own)) {
                    // The row's own point joins choices_ and the box in the same step, so that
                    // both keep the same order: after 3 free points it has index 3 in each.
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

int MarkupGrid::pointOf(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    // 0 means no point yet, as in a row from Nac_Add(); callers test for values above 0.
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

void MarkupGrid::showProduct(std::optional<int> code) {
    code_ = code;
    refill();
}

void MarkupGrid::refill() {
    // Both are read before the rows go, as clearing them resets the current cell.
    const int keepRow = currentRow();
    const int keepColumn = currentColumn();
    clearRows();
    if (!code_)
        return;
    run("Show_Nac", [&] {
        // The supplier is asked for at the moment of the read, so the prices shown fit the price
        // row that was selected then. A later change of supplier needs another refill.
        const auto rules = prices_.Show_Nac(*code_, supplier_());
        setRowCount(int(rules.size()));
        for (int r = 0; r < int(rules.size()); ++r) {
            const MarkupRow& m = rules[size_t(r)];
            // Column 0 carries the point and column 1 the rule id; commit() needs both to move a
            // rule to another point.
            setCell(r, 0, m.pointName.toString(), m.point);
            setCell(r, 1, amount(m.nac), m.id);
            setCell(r, 2, numbers::format(m.price, QStringLiteral("0.00")));
        }
    });
    if (keepRow >= 0 && keepRow < rowCount() && keepColumn >= 0)
        setCurrentCell(keepRow, keepColumn);
}

void MarkupGrid::commit(int row, int column, const QString& value) {
    if (!code_ || row >= rowCount())
        return;
    // A new row without a point stores nothing and stays as it is.
    if (column != 0 && pointOf(row) <= 0) {
        // Returns ahead of the refill, which would remove a row that exists only in the grid.
        plainMessage(QStringLiteral("Ошибка определения точки реализации"));
        return;
    }
    run("sgrNac_CommitEdit", [&] {
        Stored s;
        if (column == 0) {
            // The editor's value is a position in choices_, valid for the list read when it was
            // opened.
            const int index = value.toInt();
            if (index < 0 || index >= int(choices_.size()))
                return;
            // For a row from Nac_Add() the point is 0 and rule stays empty, so setRulePoint() is
            // called without an existing rule.
            const int own = pointOf(row);
            std::optional<qint64> rule;
            // The rule of the row's own point moves to the chosen one.
            if (own > 0 && item(row, 1) && item(row, 1)->data(Qt::UserRole).isValid())
                rule = item(row, 1)->data(Qt::UserRole).toLongLong();
            s = prices_.setRulePoint(*code_, rule, choices_[size_t(index)].id);
        } else {
            // The grid may be older than the base, so the point is looked up again before a value
            // is stored for it.
            const int point = pointOf(row);
            if (point <= 0 || !prices_.pointExists(point)) {
                plainMessage(QStringLiteral("Ошибка определения точки реализации"));
                return;
            }
            // A markup is stored for the point alone, while a price is stored together with the
            // supplier it was shown for.
            s = column == 1 ? prices_.setRuleMarkup(*code_, point, value)
                            : prices_.setRulePrice(*code_, point, supplier_(), value);
        }
        if (!s.done)
            plainMessage(s.message);
    });
    // Reached after a refusal too, so the typed value gives way to the stored one, and changing
    // one figure also renews the other.
    refill();
}

void MarkupGrid::Nac_Add() {
    if (!code_)
        return;
    run("Nac_Add", [&] {
        // Rows not yet stored count as well: with 4 points and 4 rows, one of them still empty, no
        // fifth row is added.
        if (rowCount() >= prices_.pointCount()) {
            plainMessage(QStringLiteral("Все точки реализации уже использованы"));
            return;
        }
        insertRow(rowCount());
        // The row lives only in the grid until a point is chosen in column 0. Point 0 marks it,
        // and column 1 has no rule id; a refill before that drops it.
        setCell(rowCount() - 1, 0, QString(), 0);
        setCell(rowCount() - 1, 1, QString());
        setCell(rowCount() - 1, 2, QString());
        setCurrentCell(rowCount() - 1, 0);
    });
}

void MarkupGrid::Nac_Del() {
    const int row = selectedRow();
    if (!code_ || row < 0 || rowCount() == 0)
        return;
    const int point = pointOf(row);
    // A row without a point has nothing in the base to remove; the refill alone makes it
    // disappear.
    if (point > 0)
        run("Nac_Del", [&] { prices_.removeRule(*code_, point); });
    refill();
}

void MarkupGrid::keyPressEvent(QKeyEvent* event) {
    // With an editor open the keys edit its text; otherwise they remove the selected rule at once.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        state() != QAbstractItemView::EditingState) {
        Nac_Del();
        event->accept();
        return;
    }
    ProductGrid::keyPressEvent(event);
}

void MarkupGrid::contextMenuEvent(QContextMenuEvent* event) {
    // Position 1 is the delete entry; adding stays available in an empty grid.
    popup_->actions().at(1)->setEnabled(rowCount() > 0 && selectedRow() >= 0);
    popup_->popup(event->globalPos());
}

} // namespace darvela::reference
