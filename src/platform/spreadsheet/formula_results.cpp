// What a file stores of a formula's result.

#include "platform/spreadsheet/book_p.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>

namespace darvela::spreadsheet {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr sal_Int32 StandardFormat = 0; // the number format "General"

} // namespace

void keepTextResults(const Reference<css::sheet::XCellRangesQuery>& where, bool justEntered) {
    // Most writes hold no text formula: one question tells.
    const auto texts = where->queryFormulaCells(css::sheet::FormulaResult::STRING);
    if (Reference<css::container::XIndexAccess>(texts, UNO_QUERY_THROW)->getCount() == 0)
        return;
    const auto cells = texts->getCells()->createEnumeration();
    while (cells->hasMoreElements()) {
        Reference<css::table::XCell> cell(cells->nextElement(), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> properties(cell, UNO_QUERY_THROW);
        sal_Int32 format = StandardFormat;
        properties->getPropertyValue("NumberFormat") >>= format;
        // The standard format of another language (a template's Russian "General") is taken
        // for one of its own too: a text shows alike in either, and asking costs more calls
        // than entering the formula again.
        if (justEntered && format == StandardFormat)
            continue;
        try {
            if (format != StandardFormat)
                properties->setPropertyValue("NumberFormat", Any(StandardFormat));
            cell->setFormula(cell->getFormula());
        } catch (const css::uno::RuntimeException&) {
            // A cell of an array formula, which is written as a whole or not at all: it keeps
            // what it has.
        }
    }
}

void keepTextResults(const Reference<css::sheet::XSpreadsheetDocument>& document) {
    const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i)
        keepTextResults(
            Reference<css::sheet::XCellRangesQuery>(sheets->getByIndex(i), UNO_QUERY_THROW), false);
}

} // namespace darvela::spreadsheet
