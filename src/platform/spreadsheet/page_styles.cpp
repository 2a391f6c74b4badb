// How sheets print: their page styles, the rows and columns on every page, and the page breaks.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"
#include "platform/spreadsheet/sheet_p.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/TablePageBreakData.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetPageBreak.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/view/XRenderable.hpp>

#include <QList>

#include <algorithm>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

Reference<css::container::XNameContainer>
pageStylesOf(const Reference<css::sheet::XSpreadsheetDocument>& document) {
    Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    return Reference<css::container::XNameContainer>(
        families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
}

Reference<css::beans::XPropertySet>
pageStyleOf(const Reference<css::sheet::XSpreadsheetDocument>& document,
            const Reference<css::sheet::XSpreadsheet>& sheet) {
    OUString styleName;
    Reference<css::beans::XPropertySet>(sheet, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        styleName;
    return Reference<css::beans::XPropertySet>(pageStylesOf(document)->getByName(styleName),
                                               UNO_QUERY_THROW);
}

// A4, upright or turned.
void setA4(const Reference<css::beans::XPropertySet>& style, bool landscape) {
    style->setPropertyValue("IsLandscape", Any(landscape));
    style->setPropertyValue("Width", Any(sal_Int32(landscape ? 29700 : 21000)));
    style->setPropertyValue("Height", Any(sal_Int32(landscape ? 21000 : 29700)));
}

} // namespace

void carryPageStyle(const Reference<css::sheet::XSpreadsheetDocument>& sourceDocument,
                    const Reference<css::sheet::XSpreadsheet>& source,
                    const Reference<css::sheet::XSpreadsheetDocument>& targetDocument,
                    const Reference<css::sheet::XSpreadsheet>& copy) {
    OUString name;
    Reference<css::beans::XPropertySet>(source, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        name;
    Reference<css::beans::XMultiPropertySet> from(pageStylesOf(sourceDocument)->getByName(name),
                                                  UNO_QUERY_THROW);
    // What can be set, without the objects that belong to the source document (the texts of
    // headers and footers, which are switched off or on by flags all the same).
    QList<OUString> settable;
    for (const css::beans::Property& p : from->getPropertySetInfo()->getProperties())
        if (!(p.Attributes & css::beans::PropertyAttribute::READONLY) &&
            p.Type.getTypeClass() != css::uno::TypeClass_INTERFACE)
            settable << p.Name;
    const Sequence<OUString> names(settable.constData(), sal_Int32(settable.size()));
    const Sequence<Any> values = from->getPropertyValues(names);

    const auto targetStyles = pageStylesOf(targetDocument);
    OUString chosen = name;
    for (int n = 2; targetStyles->hasByName(chosen); ++n) {
        Reference<css::beans::XMultiPropertySet> existing(targetStyles->getByName(chosen),
                                                          UNO_QUERY_THROW);
        if (existing->getPropertyValues(names) == values)
            break;
        chosen = name + toUno(QStringLiteral(" (%1)").arg(n));
    }
    if (!targetStyles->hasByName(chosen)) {
        Reference<css::beans::XPropertySet> style(
            Reference<css::lang::XMultiServiceFactory>(targetDocument, UNO_QUERY_THROW)
                ->createInstance("com.sun.star.style.PageStyle"),
            UNO_QUERY_THROW);
        targetStyles->insertByName(chosen, Any(style));
        for (sal_Int32 i = 0; i < names.getLength(); ++i) {
            try {
                style->setPropertyValue(names[i], values[i]);
            } catch (const css::uno::Exception&) {
                // A property that this kind of document does not take.
            }
        }
    }
    Reference<css::beans::XPropertySet>(copy, UNO_QUERY_THROW)
        ->setPropertyValue("PageStyle", Any(chosen));
}

void Sheet::printWithoutHeaderAndFooter() {
    guarded(*h->book->connection, [&] {
        const auto style = pageStyleOf(h->book->document, h->sheet);
        style->setPropertyValue("HeaderIsOn", Any(false));
        style->setPropertyValue("FooterIsOn", Any(false));
    });
}

void Workbook::fitToPageWidth(int sheetIndex) {
    const Sheet s = sheet(sheetIndex);
    guarded(*h->connection, [&] {
        const auto style = pageStyleOf(h->document, s.h->sheet);
        setA4(style, false);
        style->setPropertyValue("ScaleToPagesX", Any(sal_Int16(1)));
        style->setPropertyValue("ScaleToPagesY", Any(sal_Int16(0)));
        // What is printed is the document alone, without the sheet name and page number.
        style->setPropertyValue("HeaderIsOn", Any(false));
        style->setPropertyValue("FooterIsOn", Any(false));
    });
}

void Sheet::printOnEveryPage(std::optional<std::pair<int, int>> rows,
                             std::optional<std::pair<int, int>> columns) {
    if (rows)
        checkRange({rows->first, 1, rows->second, 1});
    if (columns)
        checkRange({1, columns->first, 1, columns->second});
    guarded(*h->book->connection, [&] {
        Reference<css::sheet::XPrintAreas> areas(h->sheet, UNO_QUERY_THROW);
        css::table::CellRangeAddress a;
        a.Sheet = sal_Int16(sheetIndexOf(h->sheet) - 1);
        if (rows) {
            a.StartRow = rows->first - 1;
            a.EndRow = rows->second - 1;
            areas->setTitleRows(a);
        }
        areas->setPrintTitleRows(bool(rows));
        if (columns) {
            a.StartRow = a.EndRow = 0;
            a.StartColumn = columns->first - 1;
            a.EndColumn = columns->second - 1;
            areas->setTitleColumns(a);
        }
        areas->setPrintTitleColumns(bool(columns));
    });
}

void Sheet::setLandscape(bool landscape) {
    guarded(*h->book->connection,
            [&] { setA4(pageStyleOf(h->book->document, h->sheet), landscape); });
}

bool Sheet::isLandscape() const {
    return guarded(*h->book->connection, [&] {
        bool landscape = false;
        pageStyleOf(h->book->document, h->sheet)->getPropertyValue("IsLandscape") >>= landscape;
        return landscape;
    });
}

namespace {

// The column breaks as the office lays out the pages now: it lays them out anew for every
// question. Its interface is marked as old, but nothing else gives the breaks that it sets by
// itself.
QList<int> columnBreaks(const SheetHandle& s) {
    Reference<css::sheet::XSheetPageBreak> pages(s.sheet, UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const Sequence<css::sheet::TablePageBreakData> breaks = pages->getColumnPageBreaks();
#pragma GCC diagnostic pop
    QList<int> out;
    for (const auto& b : breaks)
        if (b.Position > 0)
            out << b.Position + 1;
    return out;
}

// Sets or clears the manual break before a column or row.
void setBreak(const SheetHandle& s, bool column, int index, bool on) {
    Reference<css::table::XColumnRowRange> cr(s.sheet, UNO_QUERY_THROW);
    const Any line =
        column ? cr->getColumns()->getByIndex(index - 1) : cr->getRows()->getByIndex(index - 1);
    Reference<css::beans::XPropertySet>(line, UNO_QUERY_THROW)
        ->setPropertyValue("IsStartOfNewPage", Any(on));
}

bool breaksInside(const QList<int>& at, const std::pair<int, int>& run) {
    return std::any_of(at.begin(), at.end(),
                       [&](int b) { return b > run.first && b <= run.second; });
}

// The pages that the rows from the first to `row` print on, counted as the office prints them:
// its own breaks, the rows on every page and the scale included. (The breaks it tells for a
// sheet are laid out at a scale of its own, which a page fitted to its width does not print.)
class RowPages {
public:
    explicit RowPages(const SheetHandle& s)
        : sheet_(s.sheet), document_(s.book->document, UNO_QUERY_THROW) {
        Reference<css::sheet::XSheetCellCursor> cursor = sheet_->createCursor();
        Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
        lastColumn_ = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)
                          ->getRangeAddress()
                          .EndColumn;
    }
    int through(int row) const {
        const Any rows(sheet_->getCellRangeByPosition(0, 0, lastColumn_, row - 1));
        return int(document_->getRendererCount(rows, {}));
    }

private:
    Reference<css::sheet::XSpreadsheet> sheet_;
    Reference<css::view::XRenderable> document_;
    sal_Int32 lastColumn_ = 0;
};

} // namespace

QList<int> Sheet::pageBreakColumns() const {
    return guarded(*h->book->connection, [&] { return columnBreaks(*h); });
}

void Sheet::keepColumnsOnOnePage(const QList<std::pair<int, int>>& runs) {
    guarded(*h->book->connection, [&] {
        QList<int> at = columnBreaks(*h);
        for (const auto& run : runs) {
            if (!breaksInside(at, run) || at.contains(run.first))
                continue;
            setBreak(*h, true, run.first, true);
            at = columnBreaks(*h);
            if (breaksInside(at, run)) {
                // Wider than a page: the office's own breaks serve it as well as any.
                setBreak(*h, true, run.first, false);
                at = columnBreaks(*h);
            }
        }
    });
}

void Sheet::keepRowsOnOnePage(const QList<std::pair<int, int>>& runs) {
    guarded(*h->book->connection, [&] {
        const RowPages pages(*h);
        for (const auto& run : runs) {
            if (pages.through(run.first) == pages.through(run.second))
                continue;
            setBreak(*h, false, run.first, true);
            if (pages.through(run.first) != pages.through(run.second))
                setBreak(*h, false, run.first, false); // taller than a page
        }
    });
}

void Sheet::removeManualPageBreaks() {
    guarded(*h->book->connection, [&] {
        Reference<css::sheet::XSheetPageBreak> pages(h->sheet, UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        pages->removeAllManualPageBreaks();
#pragma GCC diagnostic pop
    });
}

} // namespace darvela::spreadsheet
