/*
 * Gives the product window's tables their common behaviour: columns with remembered widths, a size
 * hint, Tab movement and guarded handlers. setColumns() takes each width from the settings and
 * then connects the header, so that a later resize is written back under the same key. It also
 * fills widths_, from which sizeHint() adds up the width. A derived grid with a stretched column
 * has to name it before setColumns() runs, because the widths and the resize mode depend on it
 * there.
 */
#include "reference/ui/product_grid.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/enter_edits.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace darvela::reference {

namespace {

const QString Section = QStringLiteral("Продукты");

} // namespace

const QString ProductGrid::Module = QStringLiteral("frmProdNew");

// An invalid variant gives an empty text, whereas a zero is still formatted as an amount.
QString ProductGrid::amount(const QVariant& v) {
    return v.isValid() ? numbers::format(v.toDouble(), QStringLiteral("0.00")) : QString();
}

QString ProductGrid::asStored(const QVariant& v) {
    // Only these four number types go through numbers::plain(). The rest use toString(), which
    // gives an empty text for an invalid variant.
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

QAction* ProductGrid::addItem(QMenu* menu, const QString& text, const QString& help,
                              const QString& name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setStatusTip(help);
    return a;
}

ProductGrid::ProductGrid(Context& ctx, const QString& name, QWidget* parent)
    : QTableWidget(parent), ctx_(ctx), guard_(ctx.prompts, Module) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    new EnterEdits(this);
}

// Call it once for a grid: each call appends to widths_ and makes another connection to the
// header.
void ProductGrid::setColumns(const std::vector<Column>& columns) {
    setColumnCount(int(columns.size()));
    for (int c = 0; c < int(columns.size()); ++c) {
        auto* header = new QTableWidgetItem(columns[size_t(c)].caption);
        header->setData(Qt::UserRole, QString::fromLatin1(columns[size_t(c)].key));
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(c, header);
        const QString key = QString::fromLatin1(columns[size_t(c)].widthKey);
        bool ok = false;
        const int stored = ctx_.settings.get(Section, key).toInt(&ok);
        // Without a stored width a column is at least as wide as its caption; beside a column
        // that takes the spare room, as wide as an amount of five figures too.
        int fit = fontMetrics().horizontalAdvance(columns[size_t(c)].caption) + 16;
        if (stretched_ >= 0 && c != stretched_)
            fit = std::max(fit, fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 16);
        // A stored width wins when it is a number above 0. With no stretched column, a default of
        // 60 and a caption 80 pixels wide, fit is 96 and the column gets 96; a stored 50 is taken
        // as it is, though narrower.
        const int width = ok && stored > 0 ? stored : std::max(columns[size_t(c)].width, fit);
        setColumnWidth(c, width);
        setColumnHidden(c, !columns[size_t(c)].visible);
        // A hidden column still gets an entry, so that an index into widths_ is a column number,
        // as sizeHint() needs to find the stretched one.
        widths_.push_back(columns[size_t(c)].visible ? width : 0);
    }
    if (stretched_ >= 0 && stretched_ < columnCount()) {
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setSectionResizeMode(stretched_, QHeaderView::Stretch);
    }
    // The lambda keeps its own copies of the keys, since columns need not outlive this call.
    std::vector<QString> keys;
    for (const Column& c : columns)
        keys.push_back(QString::fromLatin1(c.widthKey));
    // Connected after the widths are set, so that the setup itself writes nothing to the settings.
    guard_.connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, "sgr_ColumnWidthChanged",
        [this, keys](int column, int, int width) {
            // A column that stretches with the grid has no width the user chose.
            const QHeaderView* h = horizontalHeader();
            // The last section shown is sought by visual position, past hidden ones: with three
            // columns and the third hidden, v goes from 2 to 1.
            int v = h->count() - 1;
            while (v > 0 && h->isSectionHidden(h->logicalIndex(v)))
                --v;
            const bool stretched =
                (h->stretchLastSection() && column == h->logicalIndex(v)) ||
                (column < h->count() && h->sectionResizeMode(column) == QHeaderView::Stretch);
            // Hiding a column reports a resize to 0, which must not replace the stored width.
            if (column < int(keys.size()) && !isColumnHidden(column) && width > 0 && !stretched)
                ctx_.settings.set(Section, keys[size_t(column)], QString::number(width));
        });
}

// The selection comes first; the current row serves when nothing is selected.
int ProductGrid::selectedRow() const {
    const auto items = selectedItems();
    if (!items.isEmpty())
        return items.front()->row();
    return currentRow();
}

QSize ProductGrid::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < int(widths_.size()); ++c) {
        int w = widths_[size_t(c)];
        // The column that takes the spare room asks for its texts too: a point's name reads
        // whole beside the figures.
        if (c == stretched_ && w > 0)
            for (int r = 0; r < rowCount(); ++r)
                if (const QTableWidgetItem* cell = item(r, c))
                    w = std::max(w, fontMetrics().horizontalAdvance(cell->text()) + 16);
        width += w;
    }
    // The height follows shownRows_ and not the rows present, so it stays the same when another
    // product is shown.
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       shownRows_ * verticalHeader()->defaultSectionSize();
    return {width, height};
}

bool ProductGrid::focusNextPrevChild(bool next) {
    const QHeaderView* h = horizontalHeader();
    int edge = -1; // the first or last visible column, in the order shown
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(next ? h->count() - 1 - v : v);
        if (!h->isSectionHidden(logical)) {
            edge = logical;
            break;
        }
    }
    const QModelIndex at = currentIndex();
    // In a grid of 3 rows whose last shown column is 2, Tab leaves from row 2, column 2. Without a
    // current cell or a visible column the focus leaves at once.
    const bool atEdge = !at.isValid() || edge < 0 ||
                        (at.row() == (next ? rowCount() - 1 : 0) && at.column() == edge);
    // The table's own version would wrap round to the other end, so QWidget's is called to move
    // the focus on.
    if (atEdge)
        return QWidget::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

bool ProductGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Without the event, the view opens the editor but has no key press to forward to it.
    return QTableWidget::edit(index, trigger, trigger == AnyKeyPressed ? nullptr : event);
}

bool ProductGrid::run(const char* procedure, const std::function<void()>& work) {
    return guard_.run(QString::fromLatin1(procedure), work);
}

void ProductGrid::plainMessage(const QString& text) {
    ctx_.prompts.message(text, Prompts::Icon::None, QStringLiteral("Дарвела"));
}

void ProductGrid::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    if (rowCount() > 0 && selectedItems().isEmpty()) {
        int first = 0;
        // Hidden columns are passed over, since a current cell in one could not be seen.
        while (first < columnCount() && isColumnHidden(first))
            ++first;
        setCurrentCell(0, first);
    }
}

void ProductGrid::setCell(int row, int column, const QString& text, const QVariant& data) {
    auto* item = new QTableWidgetItem(text);
    // Without data the user role stays unset, so a reader can tell a missing key from a stored 0.
    if (data.isValid())
        item->setData(Qt::UserRole, data);
    setItem(row, column, item);
}

} // namespace darvela::reference
