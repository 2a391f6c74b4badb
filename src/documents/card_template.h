#pragma once

// What a costing card writes in one go, and what it knows of its template's sheet.

#include "platform/spreadsheet/cell.h"
#include "platform/spreadsheet/sheet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace darvela {

// The cells of a card's body by place; a later put replaces an earlier one.
class CardCells {
public:
    void put(int row, int column, const spreadsheet::Cell& cell) { cells_[{column, row}] = cell; }

    // Where nothing occupies the rectangle that the cells span, as is usual
    // below its heading, they go in one call and the office fits the rows' heights once: a
    // card then costs little more than its template. Else each column's runs go on their own,
    // and the template's cells between them stay as they are.
    void write(spreadsheet::Sheet& sheet,
               const std::function<bool(const spreadsheet::CellRange&)>& occupied) const;

private:
    std::map<std::pair<int, int>, spreadsheet::Cell> cells_; // by column, then row
};

// What a card needs to know of its template's sheet before writing on it: where the template
// holds something of its own and how wide its columns are. That is the same for every card of
// an export, so it is read once, from the first card's workbook as the template made it.
class CardTemplate {
public:
    // Starts anew when the template is another, or has changed since.
    void use(const QString& path);
    // Reads where the template holds something, before the card writes on the sheet.
    void learn(spreadsheet::Sheet& sheet);
    // Whether the template holds something within the range; so it is taken when learn()
    // failed.
    bool holds(const spreadsheet::CellRange& range) const;
    // Whether the template's cell shows what the cell would hold: nothing, or that text.
    bool shows(spreadsheet::Sheet& sheet, const spreadsheet::CellRange& at,
               const spreadsheet::Cell& cell);
    // The width of the columns, in characters of the standard font.
    double width(spreadsheet::Sheet& sheet, int firstColumn, int lastColumn);
    // Whether the template's row keeps a height of its own.
    bool fixedHeight(spreadsheet::Sheet& sheet, int row);
    // The merged area that holds the cell, as the template has it.
    spreadsheet::CellRange mergedArea(spreadsheet::Sheet& sheet, int row, int column);

private:
    QString path_;
    QDateTime modified_;
    std::optional<QList<spreadsheet::CellRange>> content_;
    std::map<int, double> widths_;
    std::map<std::pair<int, int>, spreadsheet::CellRange> merged_;
    std::map<int, bool> fixedHeights_;
    std::map<std::pair<int, int>, QString> texts_; // plain texts of cells, "" for others
};

} // namespace darvela
