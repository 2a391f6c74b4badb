#pragma once

#include "platform/spreadsheet/cell.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace darvela::spreadsheet {

enum class Alignment { General, Left, Center, Right };

enum class Edge {
    Left = 0x01,
    Top = 0x02,
    Bottom = 0x04,
    Right = 0x08,
    InsideHorizontal = 0x10,
    InsideVertical = 0x20,
};
Q_DECLARE_FLAGS(Edges, Edge)
Q_DECLARE_OPERATORS_FOR_FLAGS(Edges)
inline constexpr Edges OuterEdges = Edges(0x0f);

enum class LineWeight { Thin, Medium };

struct SheetHandle;

// One sheet of a workbook. Rows and columns count from 1. Each call is one round trip to the
// office (a few hundred microseconds): write runs of cells with setBlock().
class Sheet {
public:
    QString name() const;
    void setName(const QString& name);
    int index() const; // 1-based

    void set(int row, int column, const Cell& cell);
    void setText(int row, int column, const QString& text) { set(row, column, Cell::text(text)); }
    void setNumber(int row, int column, double value) { set(row, column, Cell::number(value)); }
    void setFormula(int row, int column, const QString& a1) { set(row, column, Cell::formula(a1)); }
    void setFormulaR1C1(int row, int column, const QString& r1c1) {
        set(row, column, Cell::formulaR1C1(r1c1));
    }
    // Writes the rows of cells from (row, column) on, in one call for the values and one per
    // column run of formulas. Every cell of the rectangle is written; a short row leaves the
    // rest of its line empty. A run of one R1C1 formula down a column is filled down from its
    // first cell, so its cells take that cell's format too: format such a column alike.
    void setBlock(int row, int column, const CellBlock& block);

    // What the cell shows, its number and its formula ("" for none).
    QString text(int row, int column) const;
    double value(int row, int column) const;
    QString formula(int row, int column) const;
    // Whether a cell of the range holds a value, a text, a formula or a comment: what writing
    // a block over the range would wipe.
    bool hasContent(const CellRange& range) const;
    // The parts of the range that hold any of these, in one call.
    QList<CellRange> contentRanges(const CellRange& range) const;

    void setBold(const CellRange& range, bool bold);
    // Several ranges in one call.
    void setBold(const QList<CellRange>& ranges, bool bold);
    void setItalic(const CellRange& range, bool italic);
    void setFontSize(const CellRange& range, double points);
    double fontSize(int row, int column) const;
    bool isBold(int row, int column) const;
    void merge(const CellRange& range);
    // The merged area that holds the cell; the cell itself when it is not merged.
    CellRange mergedArea(int row, int column) const;
    // Whether a merged area begins within the range.
    bool isMerged(const CellRange& range) const;
    void setAlignment(const CellRange& range, Alignment alignment);
    Alignment alignment(int row, int column) const;
    // Continuous lines on the chosen edges; the others keep what they had.
    void setBorders(const CellRange& range, Edges edges, LineWeight weight);
    // Two weights in one call: a frame round the range and other lines inside it.
    void setBorders(const CellRange& range, Edges edges, LineWeight weight, Edges otherEdges,
                    LineWeight otherWeight);
    // A number format in the spreadsheet's English form ("0.000", "0.00", "#,##0"); the sheet
    // shows it with a decimal comma.
    void setNumberFormat(const CellRange& range, const QString& format);
    QString numberFormat(int row, int column) const;
    void setWrap(const CellRange& range, bool wrap);
    // Several ranges in one call.
    void setWrap(const QList<CellRange>& ranges, bool wrap);
    void setRowHeight(int row, double points);
    // Makes the row as high as the office needs for what it holds, wrapped text of a merged
    // cell included, and never lower than it is.
    void growRowToFit(int row);
    // Whether the row keeps a height of its own, which the office does not fit to what it holds.
    bool hasFixedHeight(int row) const;
    // Inserts count empty rows before row; the rows below move down with their formats.
    void insertRows(int row, int count);
    // Copies a whole row (values, formulas, formats) onto another row.
    void copyRow(int fromRow, int toRow);
    // Width in characters of the standard font, as column widths of .xls files are counted.
    void setColumnWidth(int column, double characters);
    double columnWidth(int column) const;
    // Prints the sheet without the sheet name over it and the page number under it, which a
    // new workbook's page style puts there.
    void printWithoutHeaderAndFooter();
    // Rows printed at the top of every page and columns at the left of every page, such as the
    // headings of a table and the columns that name its rows; an empty range for none.
    void printOnEveryPage(std::optional<std::pair<int, int>> rows,
                          std::optional<std::pair<int, int>> columns);
    // A4 paper, turned or upright.
    void setLandscape(bool landscape);
    bool isLandscape() const;
    // The first column of each page after the first: where the office breaks the pages, by
    // itself or as asked, of a sheet printed at its page style's scale (not fitted to pages).
    QList<int> pageBreakColumns() const;
    // Keeps each run of columns (first, last) on one page where it fits on one, by a break
    // before it where the office would break inside it; a run wider than a page is left to the
    // office. The runs come in order from the left; likewise rows from the top, for a sheet at
    // any scale.
    void keepColumnsOnOnePage(const QList<std::pair<int, int>>& runs);
    void keepRowsOnOnePage(const QList<std::pair<int, int>>& runs);
    void removeManualPageBreaks();

private:
    friend class Workbook;
    explicit Sheet(std::shared_ptr<SheetHandle> handle) : h(std::move(handle)) {}
    std::shared_ptr<SheetHandle> h;
};

} // namespace darvela::spreadsheet
