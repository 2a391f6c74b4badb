// What a file stores of a formula's result.

#include "platform/spreadsheet/book_p.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace darvela::spreadsheet {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr sal_Int32 StandardFormat = 0; // the number format "General"

// Whether a format key is the standard format of its language, as a new cell has it.
bool isStandard(const Reference<css::util::XNumberFormatsSupplier>& supplier, sal_Int32 key) {
    if (key == StandardFormat)
        return true;
    css::lang::Locale locale;
    supplier->getNumberFormats()->getByKey(key)->getPropertyValue("Locale") >>= locale;
    return Reference<css::util::XNumberFormatTypes>(supplier->getNumberFormats(), UNO_QUERY_THROW)
               ->getStandardIndex(locale) == key;
}

} // namespace

void keepTextResults(const Reference<css::sheet::XSpreadsheetDocument>& document,
                     const Reference<css::sheet::XCellRangesQuery>& where, bool justEntered) {
    const auto texts = where->queryFormulaCells(css::sheet::FormulaResult::STRING);
    const auto cells = texts->getCells()->createEnumeration();
    if (!cells->hasMoreElements())
        return;
    const Reference<css::util::XNumberFormatsSupplier> supplier(document, UNO_QUERY_THROW);
    while (cells->hasMoreElements()) {
        Reference<css::table::XCell> cell(cells->nextElement(), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> properties(cell, UNO_QUERY_THROW);
        sal_Int32 format = StandardFormat;
        properties->getPropertyValue("NumberFormat") >>= format;
        const bool standard = isStandard(supplier, format);
        if (justEntered && standard)
            continue;
        try {
            if (!standard)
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
            document,
            Reference<css::sheet::XCellRangesQuery>(sheets->getByIndex(i), UNO_QUERY_THROW), false);
}

} // namespace darvela::spreadsheet
