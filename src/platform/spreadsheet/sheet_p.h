/*
 * Translates the one-based, inclusive rows and columns used by callers into the office's
 * zero-based ones, and hands out the cells, ranges and property sets found there. The accessors
 * check nothing themselves, so checkPosition or checkRange has to come first. They also let UNO
 * exceptions through, so they belong inside guarded, which turns those into Error.
 */
#pragma once

// Private to this folder's .cpp files: how a sheet handle reaches its cells.

#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/uno_p.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>

namespace darvela::spreadsheet {

inline Reference<css::table::XCellRange> rangeOf(const SheetHandle& s, const CellRange& r) {
    return s.sheet->getCellRangeByPosition(r.firstColumn - 1, r.firstRow - 1, r.lastColumn - 1,
                                           r.lastRow - 1);
}

inline Reference<css::beans::XPropertySet> propertiesOf(const SheetHandle& s, const CellRange& r) {
    return Reference<css::beans::XPropertySet>(rangeOf(s, r), css::uno::UNO_QUERY_THROW);
}

inline Reference<css::table::XCell> cellOf(const SheetHandle& s, int row, int column) {
    return s.sheet->getCellByPosition(column - 1, row - 1);
}

// The limits are those of a sheet with 1048576 rows and columns up to XFD.
inline void checkPosition(int row, int column) {
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw Error(errc::BadAddress,
                    QStringLiteral("Неверная ячейка: строка %1, столбец %2").arg(row).arg(column));
}

// Equal corners pass, so a single cell is a valid range.
inline void checkRange(const CellRange& r) {
    checkPosition(r.firstRow, r.firstColumn);
    checkPosition(r.lastRow, r.lastColumn);
    if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn)
        throw Error(errc::BadAddress, QStringLiteral("Неверный диапазон: %1").arg(address(r)));
}

// The key of a number format given in the spreadsheet's English form ("0.00").
sal_Int32 numberFormatKey(const BookHandle& b, const QString& format);

// Asks the office anew on every call, so the number stays right after sheets are moved or
// inserted.
inline int sheetIndexOf(const Reference<css::sheet::XSpreadsheet>& sheet) {
    Reference<css::sheet::XCellRangeAddressable> a(sheet, css::uno::UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet + 1;
}

} // namespace darvela::spreadsheet
