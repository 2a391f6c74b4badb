/*
 * Builds a table's columns from the caller's defaults overlaid with stored settings, and writes
 * widths, order and sort column back. Columns must be added before SGR_Load_Order runs, since it
 * places only those present. Positions and sort columns are stored counting from 1, while Qt
 * counts from 0. Once trackChanges has run, widths set by code are saved like the user's.
 */
#include "core/ui/grid_layout.h"

#include "core/guard.h"
#include "core/settings.h"
#include "platform/numbers.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <vector>

namespace darvela {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;

// Text other than the two words, an empty one included, gives no value, so the caller's default
// stands.
std::optional<bool> boolean(const QString& v) {
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

GridLayout::GridLayout(QTableWidget* grid, Settings& settings, QString windowName, QString caption)
    : grid_(grid), settings_(settings), window_(std::move(windowName)),
      caption_(std::move(caption)) {}

// For a grid "g" and a column "name" the width is kept under "g@name@Width".
QString GridLayout::key(const QString& column, const char* suffix) const {
    return grid_->objectName() + QLatin1Char('@') + column + QLatin1Char('@') +
           QString::fromLatin1(suffix);
}

void GridLayout::SGR_Add_Column(const QString& columnKey, const QString& caption, int width,
                                Qt::Alignment alignment, bool visible, bool fixedWidth) {
    // Caption, visibility and fixed width are looked up without the grid's name, so grids of one
    // window share them for equal column keys; alignment has one entry for the whole grid.
    const QString text = settings_.get(window_, columnKey + QStringLiteral("_Text"), caption);
    const int align =
        settings_.whole(window_, grid_->objectName() + QStringLiteral("_Aling"), int(alignment));
    width = settings_.whole(window_, key(columnKey, "Width"), width);
    visible =
        boolean(settings_.get(window_, columnKey + QStringLiteral("_Visible"))).value_or(visible);
    fixedWidth = boolean(settings_.get(window_, columnKey + QStringLiteral("_FixWight")))
                     .value_or(fixedWidth);

    const int c = grid_->columnCount();
    grid_->setColumnCount(c + 1);
    // The header item, with its key, goes in before the width is set: the resize signal may reach
    // SGR_Save_Width, which reads the key from this item.
    auto* item = new QTableWidgetItem(text);
    item->setData(KeyRole, columnKey);
    item->setTextAlignment(Qt::Alignment(align));
    grid_->setHorizontalHeaderItem(c, item);
    grid_->setColumnWidth(c, width);
    grid_->setColumnHidden(c, !visible);
    grid_->horizontalHeader()->setSectionResizeMode(c, fixedWidth ? QHeaderView::Fixed
                                                                  : QHeaderView::Interactive);
}

QString GridLayout::columnKey(int column) const {
    const QTableWidgetItem* item = grid_->horizontalHeaderItem(column);
    return item ? item->data(KeyRole).toString() : QString();
}

int GridLayout::columnOf(const QString& k) const {
    for (int c = 0; c < grid_->columnCount(); ++c)
        if (columnKey(c) == k)
            return c;
    return -1;
}

void GridLayout::SGR_Save_Width(int column) {
    settings_.set(window_, key(columnKey(column), "Width"),
                  QString::number(grid_->columnWidth(column)));
}

void GridLayout::SGR_Save_Order() {
    const QHeaderView* h = grid_->horizontalHeader();
    for (int c = 0; c < grid_->columnCount(); ++c)
        settings_.set(window_, key(columnKey(c), "Order"), QString::number(h->visualIndex(c) + 1));
}

void GridLayout::SGR_Load_Order() {
    QHeaderView* h = grid_->horizontalHeader();
    const QSignalBlocker block(h);
    // Placed one column at a time in column order, each move would push the ones placed before
    // it aside: the columns are placed by their stored positions instead, the first place first.
    std::vector<std::pair<int, int>> places; // stored position, column
    for (int c = 0; c < grid_->columnCount(); ++c) {
        // A position missing or out of range falls back to the column's own. With three columns
        // stored as 3, 1 and 7, the places are 3, 1 and 3, and the stable sort shows columns 1, 0,
        // 2: equal places keep column order.
        const int position = settings_.whole(window_, key(columnKey(c), "Order"), c + 1);
        places.emplace_back(position >= 1 && position <= grid_->columnCount() ? position : c + 1,
                            c);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Filling from the left, a move takes a section from place v or later, so the places already
    // filled stay put. The visual index is read afresh because earlier moves shift the rest.
    for (int v = 0; v < int(places.size()); ++v)
        h->moveSection(h->visualIndex(places[size_t(v)].second), v);
}

int GridLayout::storedSortColumn() const {
    return settings_.whole(window_, grid_->objectName() + QStringLiteral("@SortCol"), 0);
}

// Passing storedSortColumn() restores the sort of an earlier run; its 0 for nothing stored becomes
// column 1. A column out of range returns before anything is remembered, stored or sorted.
void GridLayout::SGR_Sort(int& sortColumn) {
    if (sortColumn_ == 0 && sortColumn == 0)
        sortColumn = 1;
    if (sortColumn == 0)
        sortColumn = sortColumn_;
    if (sortColumn < 1 || sortColumn > grid_->columnCount())
        return;
    sortColumn_ = sortColumn;
    settings_.set(window_, grid_->objectName() + QStringLiteral("@SortCol"),
                  QString::number(sortColumn));
    grid_->sortItems(sortColumn - 1, Qt::AscendingOrder);
}

// Keys here use the column's number, not its key: "gCol1Order" for the first column of grid "g".
// SGR_Load_Order does not read them.
void GridLayout::Save_Col_Order() {
    if (grid_->columnCount() < 2)
        return;
    const QHeaderView* h = grid_->horizontalHeader();
    for (int c = 0; c < grid_->columnCount(); ++c)
        settings_.set(caption_, grid_->objectName() + QStringLiteral("Col%1Order").arg(c + 1),
                      QString::number(h->visualIndex(c) + 1));
}

// The handlers capture this object, so it must outlive their connections.
void GridLayout::trackChanges(const Guard& guard) {
    QHeaderView* h = grid_->horizontalHeader();
    h->setSectionsMovable(true);
    guard.connect(h, &QHeaderView::sectionResized, grid_, "SGR_Save_Width",
                  [this](int column) { SGR_Save_Width(column); });
    guard.connect(h, &QHeaderView::sectionMoved, grid_, "SGR_Save_Order",
                  [this] { SGR_Save_Order(); });
}

} // namespace darvela
