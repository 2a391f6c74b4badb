#pragma once

#include <QList>
#include <QString>

// What a sheet cell receives, and how cells are addressed. Nothing here talks to the office.
namespace darvela::spreadsheet {

namespace errc {
inline constexpr int CannotStart = 429;      // the office could not be started or reached
inline constexpr int Gone = 462;             // the office, or the workbook, no longer answers
inline constexpr int FileNotFound = 53;      // a workbook or template file is missing
inline constexpr int Refused = 1004;         // the office refused a call
inline constexpr int BadAddress = 1005;      // a cell address or formula reference we cannot read
inline constexpr int NoSuchName = 1006;      // a workbook lacks a named range
inline constexpr int SaveFailed = 1007;      // the workbook could not be stored under its name
inline constexpr int DamagedTemplate = 1008; // a template that gives no new workbook
} // namespace errc

// A rectangle of cells, rows and columns counted from 1 as on the sheet's margins.
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    static CellRange cell(int row, int column) { return {row, column, row, column}; }
    int rows() const { return lastRow - firstRow + 1; }
    int columns() const { return lastColumn - firstColumn + 1; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// "A" is 1, "Z" 26, "AA" 27; letters in either case. 0 for anything else.
int columnNumber(const QString& letters);
QString columnLetters(int column);
// "C5"; a range of one cell is its cell's address, any other "A8:L10".
QString address(int row, int column);
QString address(const CellRange& range);
// "C5", "$C$5", "a8:l10". darvela::Error (BadAddress) for any other text.
CellRange parseAddress(const QString& address);

// A formula in R1C1 references ("=RC[-5]*(100+RC[-1])/100") as the same formula in A1
// references for the cell at (row, column), which the office reads in every locale. Texts in
// double quotes are left alone. A reference outside the sheet, or to a whole row or column, is
// darvela::Error (BadAddress).
QString r1c1ToA1(const QString& formula, int row, int column);

// One cell's value. Text stays text whatever it looks like ("=1+1", "150/50", "12/3"): the
// office never evaluates it. Only formula() makes a formula.
class Cell {
public:
    enum class Kind { Empty, Text, Number, Formula, FormulaR1C1 };

    Cell() = default;
    static Cell text(QString text);
    static Cell number(double value);
    // A number shown in a number format of its own, in the spreadsheet's English form
    // ("0.00\" р.\"", "#,##0.00", "General"), which the cell takes when it is written.
    static Cell number(double value, QString format);
    // A formula in A1 references, English function names: "=\"150/50\"", "=C10*2".
    static Cell formula(QString formula);
    static Cell formulaR1C1(QString formula);
    // A value as a person would type it: a text that reads as a number ("12,5", "-3", "2.68")
    // becomes that number; a leading apostrophe keeps the rest as text ("'руб." is "руб.");
    // everything else stays text, so "150/50" and "12/3" never turn into dates.
    static Cell typed(const QString& value);

    Kind kind() const { return kind_; }
    const QString& string() const { return text_; }
    double value() const { return number_; }
    // The number format the cell takes; empty: the one it has.
    const QString& format() const { return format_; }
    friend bool operator==(const Cell&, const Cell&) = default;

private:
    Kind kind_ = Kind::Empty;
    QString text_;
    double number_ = 0;
    QString format_;
};

using CellRow = QList<Cell>;
using CellBlock = QList<CellRow>;

} // namespace darvela::spreadsheet
