// How a sheet's cells look: fonts, alignment, merges, frames, number formats and sizes.

#include "platform/spreadsheet/sheet_p.h"

#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/awt/XFont.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <cmath>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

// Kept as float because CharWeight is a float property, and an Any carries the type of what is put
// into it.
constexpr float BoldWeight = 150.0f;   // css::awt::FontWeight::BOLD
constexpr float NormalWeight = 100.0f; // css::awt::FontWeight::NORMAL

// Takes plain ASCII codes, since createFromAscii does no decoding. Variant stays empty.
css::lang::Locale locale(const char* language, const char* country) {
    css::lang::Locale l;
    l.Language = OUString::createFromAscii(language);
    l.Country = OUString::createFromAscii(country);
    return l;
}

// Column widths of .xls files count in characters of the workbook's standard font, each the
// width of its widest digit in whole twips, as the office's .xls filter measures it. The font is
// measured large, so that rounding to pixels does not show.
int characterTwips(BookHandle& b) {
    // Zero means not measured yet. Once set, the value stays with the book handle, so a later
    // change of the standard font does not alter how widths convert, and setColumnWidth and
    // columnWidth keep agreeing with each other.
    if (b.characterTwips > 0)
        return b.characterTwips;
    Reference<css::style::XStyleFamiliesSupplier> families(b.document, UNO_QUERY_THROW);
    Reference<css::container::XNameAccess> cellStyles(
        families->getStyleFamilies()->getByName("CellStyles"), UNO_QUERY_THROW);
    // The API finds the default cell style by this English name, whatever language the user
    // interface has.
    Reference<css::beans::XPropertySet> standard(cellStyles->getByName("Default"), UNO_QUERY_THROW);
    css::awt::FontDescriptor font;
    standard->getPropertyValue("CharFontName") >>= font.Name;
    // A failed >>= leaves its target alone, so 10 points stand if the height cannot be read.
    float points = 10;
    standard->getPropertyValue("CharHeight") >>= points;
    constexpr sal_Int16 MeasuredSize = 1000;
    // Only the proportion of digit width to font height is wanted here; the real size comes back
    // in through points. If the widest digit measures 500 at height 1000, a 10 pt font gives 500 *
    // 10 * 20 / 1000 = 100 twips, 20 being the twips in a point. The fallback gives 110 for the
    // same font.
    font.Height = MeasuredSize;
    const auto device =
        css::awt::Toolkit::create(b.connection->context)->createScreenCompatibleDevice(1, 1);
    // Stays 0 when no widths come back, which selects the fallback below.
    sal_Int16 widest = 0;
    for (sal_Int16 w : device->getFont(font)->getCharWidths(u'0', u'9'))
        widest = std::max(widest, w);
    // Without a font to measure, the office itself takes 11/20 of the font's height.
    b.characterTwips = widest > 0 ? int(std::lround(widest * points * 20.0 / MeasuredSize))
                                  : int(std::lround(points * 11));
    return b.characterTwips;
}

// An inch is 1440 twips or 2540 hundredths of a millimetre, so a twip is about 1.764 of them. UNO
// column widths are in that unit.
constexpr double HundredthsOfMmPerTwip = 2540.0 / 1440;

} // namespace

// Passing false writes the normal weight outright, so the cells turn normal even where their cell
// style is bold. The range is checked before guarded, so a bad one is refused without a call to
// the office.
void Sheet::setBold(const CellRange& range, bool bold) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        propertiesOf(*h, range)->setPropertyValue("CharWeight",
                                                  Any(bold ? BoldWeight : NormalWeight));
    });
}

namespace {

// The ranges as one object, so that a property is set on all of them in one call.
Reference<css::beans::XPropertySet> propertiesOf(const SheetHandle& h,
                                                 const QList<CellRange>& ranges) {
    // sheetIndexOf counts from 1 and the address from 0, in a 16-bit field.
    const sal_Int16 index = sal_Int16(sheetIndexOf(h.sheet) - 1);
    Sequence<css::table::CellRangeAddress> addresses(ranges.size());
    // getArray gives write access to the sequence's own storage, so filling a fills addresses.
    auto* a = addresses.getArray();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        a[i].Sheet = index;
        // Both ends are inclusive on either side, so only the base shifts: B3:D7 becomes columns 1
        // to 3 and rows 2 to 6.
        a[i].StartColumn = ranges[i].firstColumn - 1;
        a[i].StartRow = ranges[i].firstRow - 1;
        a[i].EndColumn = ranges[i].lastColumn - 1;
        a[i].EndRow = ranges[i].lastRow - 1;
    }
    // The document itself is the factory, which ties the new, still empty, collection to this
    // workbook.
    Reference<css::sheet::XSheetCellRangeContainer> list(
        Reference<css::lang::XMultiServiceFactory>(h.book->document, UNO_QUERY_THROW)
            ->createInstance("com.sun.star.sheet.SheetCellRanges"),
        UNO_QUERY_THROW);
    // With false the ranges are not merged into larger ones. Adjoining or overlapping ranges do no
    // harm, as they all receive the same value.
    list->addRangeAddresses(addresses, false);
    return Reference<css::beans::XPropertySet>(list, UNO_QUERY_THROW);
}

} // namespace

// An empty list does nothing. A single range takes the plain overload, which needs no collection
// object and does its own check.
void Sheet::setBold(const QList<CellRange>& ranges, bool bold) {
    if (ranges.isEmpty())
        return;
    if (ranges.size() == 1)
        return setBold(ranges.front(), bold);
    // The whole list is checked before the office is called, so one bad range throws with none of
    // the others formatted yet.
    for (const CellRange& r : ranges)
        checkRange(r);
    guarded(*h->book->connection, [&] {
        propertiesOf(*h, ranges)
            ->setPropertyValue("CharWeight", Any(bold ? BoldWeight : NormalWeight));
    });
}

// Whatever is heavier than normal counts as bold, so a semi-bold 110 gives true as well as 150. An
// unreadable weight stays 0 and gives false.
bool Sheet::isBold(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        float weight = 0;
        propertiesOf(*h, CellRange::cell(row, column))->getPropertyValue("CharWeight") >>= weight;
        return weight > NormalWeight;
    });
}

void Sheet::setItalic(const CellRange& range, bool italic) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        propertiesOf(*h, range)->setPropertyValue(
            "CharPosture", Any(italic ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE));
    });
}

void Sheet::setFontSize(const CellRange& range, double points) {
    checkRange(range);
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, range)->setPropertyValue("CharHeight", Any(float(points))); });
}

// The size passes through float both here and in setFontSize: 10.5 is exact, but 10.1 becomes
// about 10.1000004. Compare results with a tolerance.
double Sheet::fontSize(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        float size = 0;
        propertiesOf(*h, CellRange::cell(row, column))->getPropertyValue("CharHeight") >>= size;
        return double(size);
    });
}

void Sheet::merge(const CellRange& range) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        // The argument chooses the direction: true merges, false would split the cells again.
        Reference<css::util::XMergeable>(rangeOf(*h, range), UNO_QUERY_THROW)->merge(true);
    });
}

// Starts a cursor on the one cell and lets the office widen it to the merged area around it. The
// cell need not be the top left one: for C2 inside a merged B2:D2 the result is rows 2 to 2,
// columns 2 to 4. A cell outside a merge gives just itself.
CellRange Sheet::mergedArea(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        Reference<css::sheet::XSheetCellCursor> cursor =
            h->sheet->createCursorByRange(Reference<css::sheet::XSheetCellRange>(
                rangeOf(*h, CellRange::cell(row, column)), UNO_QUERY_THROW));
        cursor->collapseToMergedArea();
        const auto a = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)
                           ->getRangeAddress();
        // CellRange takes the row before the column at both ends, while the office counts from 0.
        return CellRange{a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
    });
}

bool Sheet::isMerged(const CellRange& range) const {
    checkRange(range);
    return guarded(*h->book->connection, [&] {
        return Reference<css::util::XMergeable>(rangeOf(*h, range), UNO_QUERY_THROW)->getIsMerged();
    });
}

// Not a full inverse of setAlignment: justifications with no counterpart in Alignment, such as
// block, come back as General. Writing that result back would replace them with the standard one.
Alignment Sheet::alignment(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        css::table::CellHoriJustify j = css::table::CellHoriJustify_STANDARD;
        propertiesOf(*h, CellRange::cell(row, column))->getPropertyValue("HoriJustify") >>= j;
        switch (j) {
        case css::table::CellHoriJustify_LEFT:
            return Alignment::Left;
        case css::table::CellHoriJustify_CENTER:
            return Alignment::Center;
        case css::table::CellHoriJustify_RIGHT:
            return Alignment::Right;
        default:
            return Alignment::General;
        }
    });
}

void Sheet::setAlignment(const CellRange& range, Alignment alignment) {
    checkRange(range);
    // General keeps this starting value, so setting it actively removes an earlier left, center or
    // right.
    css::table::CellHoriJustify j = css::table::CellHoriJustify_STANDARD;
    switch (alignment) {
    case Alignment::General:
        break;
    case Alignment::Left:
        j = css::table::CellHoriJustify_LEFT;
        break;
    case Alignment::Center:
        j = css::table::CellHoriJustify_CENTER;
        break;
    case Alignment::Right:
        j = css::table::CellHoriJustify_RIGHT;
        break;
    }
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, range)->setPropertyValue("HoriJustify", Any(j)); });
}

namespace {
// Adds lines to b without clearing what it holds, so it can be called repeatedly on one border,
// and the last call wins on a shared edge. The widths are rounded: 0.75 * 2540 / 72 = 26.5 is cut
// to 26, and 2 * 2540 / 72 = 70.6 becomes 71.
void addBorders(css::table::TableBorder2& b, Edges edges, LineWeight weight) {
    css::table::BorderLine2 line;
    line.Color = 0;
    line.LineStyle = css::table::BorderLineStyle::SOLID;
    // 0.75 pt and 2 pt, in hundredths of a millimetre. The .xls filter keeps a line up to
    // 1.75 pt as thin, and one of up to 2.5 pt as medium.
    line.OuterLineWidth = weight == LineWeight::Medium ? 71 : 26;
    // BorderLine2 has its own width besides the older outer one; both are given the same value so
    // that they cannot disagree.
    line.LineWidth = line.OuterLineWidth;
    // A line counts only when its valid flag is set with it; the office leaves an unflagged side
    // as it was.
    if (edges & Edge::Left) {
        b.LeftLine = line;
        b.IsLeftLineValid = true;
    }
    if (edges & Edge::Top) {
        b.TopLine = line;
        b.IsTopLineValid = true;
    }
    if (edges & Edge::Bottom) {
        b.BottomLine = line;
        b.IsBottomLineValid = true;
    }
    if (edges & Edge::Right) {
        b.RightLine = line;
        b.IsRightLineValid = true;
    }
    // The inside lines run between the cells of the range, so a single row has no place for a
    // horizontal one, nor a single column for a vertical one.
    if (edges & Edge::InsideHorizontal) {
        b.HorizontalLine = line;
        b.IsHorizontalLineValid = true;
    }
    if (edges & Edge::InsideVertical) {
        b.VerticalLine = line;
        b.IsVerticalLineValid = true;
    }
}
} // namespace

// The empty second set is skipped by the loop in the overload, so its weight has no effect.
void Sheet::setBorders(const CellRange& range, Edges edges, LineWeight weight) {
    setBorders(range, edges, weight, {}, weight);
}

void Sheet::setBorders(const CellRange& range, Edges edges, LineWeight weight, Edges otherEdges,
                       LineWeight otherWeight) {
    checkRange(range);
    // Starts with no side marked valid, so edges named in neither set keep their present lines.
    // TableBorder2 treats the range as one block: left, top, right and bottom are its outer sides,
    // not those of the single cells.
    css::table::TableBorder2 b;
    // The second set is applied last. With Left and Top as medium and Top again in otherEdges with
    // another weight, Left gets 71 and Top ends at 26.
    for (const auto& [on, w] : {std::pair{edges, weight}, std::pair{otherEdges, otherWeight}}) {
        if (on)
            addBorders(b, on, w);
    }
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, range)->setPropertyValue("TableBorder2", Any(b)); });
}

// The key belongs to this workbook's own table of formats and must not be used in another one.
// Call it inside guarded, as setNumberFormat does, because a format the office cannot parse makes
// it throw.
sal_Int32 numberFormatKey(const BookHandle& b, const QString& format) {
    Reference<css::util::XNumberFormatsSupplier> supplier(b.document, UNO_QUERY_THROW);
    // Given in the English form; kept in the workbook's Russian one, with its decimal comma.
    return supplier->getNumberFormats()->addNewConverted(toUno(format), locale("en", "US"),
                                                         locale("ru", "RU"));
}

void Sheet::setNumberFormat(const CellRange& range, const QString& format) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        propertiesOf(*h, range)->setPropertyValue("NumberFormat",
                                                  Any(numberFormatKey(*h->book, format)));
    });
}

// Looks up the cell's key in the workbook's formats and returns the code stored there. That is the
// converted form, so a format set as "0.00" reads back as "0,00"; do not compare it with the text
// given to setNumberFormat.
QString Sheet::numberFormat(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        sal_Int32 key = 0;
        propertiesOf(*h, CellRange::cell(row, column))->getPropertyValue("NumberFormat") >>= key;
        Reference<css::util::XNumberFormatsSupplier> supplier(h->book->document, UNO_QUERY_THROW);
        OUString code;
        supplier->getNumberFormats()->getByKey(key)->getPropertyValue("FormatString") >>= code;
        return fromUno(code);
    });
}

void Sheet::setWrap(const CellRange& range, bool wrap) {
    checkRange(range);
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, range)->setPropertyValue("IsTextWrapped", Any(wrap)); });
}

// Checks the whole list before changing a cell, as the list form of setBold does, but sends a
// single range through the collection too.
void Sheet::setWrap(const QList<CellRange>& ranges, bool wrap) {
    if (ranges.isEmpty())
        return;
    for (const CellRange& r : ranges)
        checkRange(r);
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, ranges)->setPropertyValue("IsTextWrapped", Any(wrap)); });
}

void Sheet::setRowHeight(int row, double points) {
    // Column 1 only fills the argument; the row is what gets checked.
    checkPosition(row, 1);
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> r(cr->getRows()->getByIndex(row - 1), UNO_QUERY_THROW);
        // Points to hundredths of a millimetre, where adding 0.5 makes the cast round instead of
        // cut: 12.75 pt is 449.8 and becomes 450. Writing a height also ends the row's automatic
        // one, which hasFixedHeight then reports.
        r->setPropertyValue("Height", Any(sal_Int32(points * 2540 / 72 + 0.5)));
    });
}

// Lets the office fit the row to its contents, but never leaves it lower than it was. From 450, a
// fitted 900 stays and the height remains automatic; from 900, a fitted 450 is undone by writing
// 900 back, which fixes the height.
void Sheet::growRowToFit(int row) {
    checkPosition(row, 1);
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> r(cr->getRows()->getByIndex(row - 1), UNO_QUERY_THROW);
        // Must be read before OptimalHeight is set, because that changes Height at once.
        sal_Int32 before = 0;
        r->getPropertyValue("Height") >>= before;
        r->setPropertyValue("OptimalHeight", Any(true));
        sal_Int32 fitted = 0;
        r->getPropertyValue("Height") >>= fitted;
        if (fitted < before)
            r->setPropertyValue("Height", Any(before));
    });
}

bool Sheet::hasFixedHeight(int row) const {
    checkPosition(row, 1);
    return guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> r(cr->getRows()->getByIndex(row - 1), UNO_QUERY_THROW);
        // If the property cannot be read, the row counts as automatic.
        bool optimal = true;
        r->getPropertyValue("OptimalHeight") >>= optimal;
        return !optimal;
    });
}

void Sheet::setColumnWidth(int column, double characters) {
    checkPosition(1, column);
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> col(cr->getColumns()->getByIndex(column - 1),
                                                UNO_QUERY_THROW);
        // Has to stay inside guarded, since the first call for a book measures the font through
        // the office. At 100 twips a character, 10 characters are 1000 twips, written as 1764
        // hundredths of a millimetre.
        const double twips = characters * characterTwips(*h->book);
        col->setPropertyValue("Width", Any(sal_Int32(std::lround(twips * HundredthsOfMmPerTwip))));
    });
}

// Undoes the conversion of setColumnWidth, but not its rounding: a width of 1764 at 100 twips a
// character gives about 10.0006, not 10. Compare with a tolerance.
double Sheet::columnWidth(int column) const {
    checkPosition(1, column);
    return guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> col(cr->getColumns()->getByIndex(column - 1),
                                                UNO_QUERY_THROW);
        sal_Int32 width = 0;
        col->getPropertyValue("Width") >>= width;
        return width / HundredthsOfMmPerTwip / characterTwips(*h->book);
    });
}

} // namespace darvela::spreadsheet
