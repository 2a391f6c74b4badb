/*
 * Gathers a card's cells so that they reach the sheet in few calls, and remembers what the
 * template's sheet contains so that it is not asked for again with each card. use() has to come
 * first, as it drops everything remembered when the template differs; learn() then records the
 * occupied ranges, on which holds() and shows() rely. The other answers are fetched on first
 * request and kept.
 */
#include "documents/card_template.h"

#include <QFileInfo>

namespace darvela {

using spreadsheet::Cell;
using spreadsheet::CellRange;
using spreadsheet::Sheet;

void CardCells::write(Sheet& sheet, const std::function<bool(const CellRange&)>& occupied) const {
    if (cells_.empty())
        return;
    // The map is ordered by column, then row, so its first and last keys give the outer columns,
    // but the rows need the scan below. Cells at column 1 row 9, column 2 row 7 and column 12 row
    // 8 span columns 1 to 12, rows 7 to 9.
    CellRange area{cells_.begin()->first.second, cells_.begin()->first.first,
                   cells_.begin()->first.second, cells_.rbegin()->first.first};
    for (const auto& [at, cell] : cells_) {
        area.firstRow = std::min(area.firstRow, at.second);
        area.lastRow = std::max(area.lastRow, at.second);
    }
    if (!occupied(area)) {
        // Gaps in the block are written as default cells, which is why this way needs a free area.
        spreadsheet::CellBlock block(area.rows(), spreadsheet::CellRow(area.columns()));
        for (const auto& [at, cell] : cells_)
            block[at.second - area.firstRow][at.first - area.firstColumn] = cell;
        sheet.setBlock(area.firstRow, area.firstColumn, block);
        return;
    }
    // The inner loop advances the iterator while rows follow on in one column: rows 7, 8 and 10
    // give a run from 7 to 8 and another at 10.
    for (auto it = cells_.begin(); it != cells_.end();) {
        const auto [column, firstRow] = it->first;
        spreadsheet::CellBlock run;
        for (int row = firstRow; it != cells_.end() && it->first == std::pair{column, row};
             ++it, ++row)
            run << spreadsheet::CellRow{it->second};
        sheet.setBlock(firstRow, column, run);
    }
}

void CardTemplate::use(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    if (path == path_ && modified == modified_)
        return;
    *this = CardTemplate();
    path_ = path;
    modified_ = modified;
}

// If reading throws, content_ stays unset and the next call tries again.
void CardTemplate::learn(Sheet& sheet) {
    // The whole sheet of an .xlt file, 65536 rows of 256 columns.
    if (!content_)
        content_ = sheet.contentRanges({1, 1, 65536, 256});
}

bool CardTemplate::holds(const CellRange& range) const {
    // Not known: taken as held, so that nothing of the template is written over.
    if (!content_)
        return true;
    for (const CellRange& r : *content_)
        if (r.firstRow <= range.lastRow && r.lastRow >= range.firstRow &&
            r.firstColumn <= range.lastColumn && r.lastColumn >= range.firstColumn)
            return true;
    return false;
}

bool CardTemplate::shows(Sheet& sheet, const CellRange& at, const Cell& cell) {
    // Before learn() has succeeded holds() is true, so an empty cell counts as not shown.
    if (cell.kind() == Cell::Kind::Empty)
        return !holds(at);
    if (cell.kind() != Cell::Kind::Text || !content_)
        return false;
    // Keyed by row, then column, the reverse of CardCells.
    auto it = texts_.find({at.firstRow, at.firstColumn});
    if (it == texts_.end()) {
        // A formula that shows the text is not the text.
        QString text;
        if (holds(at) && sheet.formula(at.firstRow, at.firstColumn).isEmpty())
            text = sheet.text(at.firstRow, at.firstColumn);
        it = texts_.emplace(std::pair{at.firstRow, at.firstColumn}, text).first;
    }
    // An empty string in texts_ also stands for formulas and free cells, so an empty text never
    // matches.
    return !cell.string().isEmpty() && it->second == cell.string();
}

// Columns are remembered singly: after 2 to 4, asking for 2 to 5 reads only column 5.
double CardTemplate::width(Sheet& sheet, int firstColumn, int lastColumn) {
    double w = 0;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        auto it = widths_.find(c);
        if (it == widths_.end())
            it = widths_.emplace(c, sheet.columnWidth(c)).first;
        w += it->second;
    }
    return w;
}

// The first answer is kept, so ask before merging anything over the cell, or the card's own merge
// is remembered as the template's.
CellRange CardTemplate::mergedArea(Sheet& sheet, int row, int column) {
    auto it = merged_.find({row, column});
    if (it == merged_.end())
        it = merged_.emplace(std::pair{row, column}, sheet.mergedArea(row, column)).first;
    return it->second;
}

bool CardTemplate::fixedHeight(Sheet& sheet, int row) {
    auto it = fixedHeights_.find(row);
    if (it == fixedHeights_.end())
        it = fixedHeights_.emplace(row, sheet.hasFixedHeight(row)).first;
    return it->second;
}

} // namespace darvela
