// The cells of a sheet: values, texts and formulas, one by one and in blocks, and whole rows.

#include "platform/spreadsheet/book_p.h"
#include "platform/spreadsheet/sheet_p.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>

#include <QMap>
#include <QRegularExpression>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

QString a1Formula(const Cell& cell, int row, int column) {
    return cell.kind() == Cell::Kind::FormulaR1C1 ? r1c1ToA1(cell.string(), row, column)
                                                  : cell.string();
}

// A formula that is one text in quotes, such as ="150/50": its result is that text.
bool isTextLiteral(const QString& formula) {
    static const QRegularExpression literal(QStringLiteral("^=\"([^\"]|\"\")*\"$"));
    return literal.match(formula).hasMatch();
}

bool isFormula(const Cell& c) {
    return c.kind() == Cell::Kind::Formula || c.kind() == Cell::Kind::FormulaR1C1;
}

// Gives the cells the number format, in one call however many they are.
void setFormat(const SheetHandle& s, const QList<CellRange>& cells, sal_Int32 key) {
    const sal_Int16 index = sal_Int16(sheetIndexOf(s.sheet) - 1);
    Sequence<css::table::CellRangeAddress> addresses(cells.size());
    auto* a = addresses.getArray();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        a[i].Sheet = index;
        a[i].StartColumn = a[i].EndColumn = cells[i].firstColumn - 1;
        a[i].StartRow = a[i].EndRow = cells[i].firstRow - 1;
    }
    Reference<css::sheet::XSheetCellRangeContainer> list(
        Reference<css::lang::XMultiServiceFactory>(s.book->document, UNO_QUERY_THROW)
            ->createInstance("com.sun.star.sheet.SheetCellRanges"),
        UNO_QUERY_THROW);
    list->addRangeAddresses(addresses, true);
    Reference<css::beans::XPropertySet>(list, UNO_QUERY_THROW)
        ->setPropertyValue("NumberFormat", Any(key));
}

} // namespace

QString Sheet::name() const {
    return guarded(*h->book->connection, [&] {
        Reference<css::container::XNamed> named(h->sheet, UNO_QUERY_THROW);
        return fromUno(named->getName());
    });
}

void Sheet::setName(const QString& name) {
    guarded(*h->book->connection, [&] {
        Reference<css::container::XNamed> named(h->sheet, UNO_QUERY_THROW);
        named->setName(toUno(name));
    });
}

int Sheet::index() const {
    return guarded(*h->book->connection, [&] { return sheetIndexOf(h->sheet); });
}

void Sheet::set(int row, int column, const Cell& cell) {
    checkPosition(row, column);
    const QString formula = isFormula(cell) ? a1Formula(cell, row, column) : QString();
    guarded(*h->book->connection, [&] {
        auto c = cellOf(*h, row, column);
        switch (cell.kind()) {
        case Cell::Kind::Empty:
            c->setFormula(OUString());
            break;
        case Cell::Kind::Text:
            // A leading apostrophe makes the office take the rest as text, whatever it looks
            // like, and spares the round trip that asking the cell for its text interface costs.
            if (cell.string().isEmpty())
                Reference<css::text::XText>(c, UNO_QUERY_THROW)->setString(OUString());
            else
                c->setFormula(toUno(u'\'' + cell.string()));
            break;
        case Cell::Kind::Number:
            if (!cell.format().isEmpty())
                Reference<css::beans::XPropertySet>(c, UNO_QUERY_THROW)
                    ->setPropertyValue("NumberFormat",
                                       Any(numberFormatKey(*h->book, cell.format())));
            c->setValue(cell.value());
            break;
        case Cell::Kind::Formula:
        case Cell::Kind::FormulaR1C1:
            c->setFormula(toUno(formula));
            keepTextResults(Reference<css::sheet::XCellRangesQuery>(c, UNO_QUERY_THROW), true);
            break;
        }
    });
}

void Sheet::setBlock(int row, int column, const CellBlock& block) {
    if (block.isEmpty())
        return;
    qsizetype width = 0;
    for (const CellRow& r : block)
        width = std::max(width, r.size());
    if (width == 0)
        return;
    const CellRange whole{row, column, row + int(block.size()) - 1, column + int(width) - 1};
    checkRange(whole);

    // Values go in one call, which never evaluates a text; formulas then go in one call for
    // each run of formulas down a column. Empty cells between two formulas join the run as
    // empty formulas, so a sparse column (a price list's markup columns) is one call, not one
    // per cell; a value between them breaks it, since it would be parsed as a formula.
    Sequence<Sequence<Any>> data(block.size());
    auto* rows = data.getArray();
    struct Run {
        int column, firstRow;
        QStringList formulas;
        // The R1C1 text every cell of the run holds, none between: such a run is filled down.
        QString same;
        bool alike = true;
        bool literal = true; // every formula one text in quotes
    };
    QList<Run> runs;
    // The numbers that take a format of their own, by format.
    QMap<QString, QList<CellRange>> formats;
    for (qsizetype i = 0; i < block.size(); ++i) {
        rows[i].realloc(width);
        auto* cells = rows[i].getArray();
        for (qsizetype j = 0; j < width; ++j) {
            const Cell cell = j < block[i].size() ? block[i][j] : Cell();
            if (cell.kind() == Cell::Kind::Number && !cell.format().isEmpty())
                formats[cell.format()] << CellRange::cell(row + int(i), column + int(j));
            if (cell.kind() == Cell::Kind::Number)
                cells[j] <<= cell.value();
            else if (cell.kind() == Cell::Kind::Text)
                cells[j] <<= toUno(cell.string());
            else
                cells[j] <<= OUString();
        }
    }
    for (qsizetype j = 0; j < width; ++j) {
        for (qsizetype i = 0; i < block.size(); ++i) {
            if (j >= block[i].size() || !isFormula(block[i][j]))
                continue;
            const int r = row + int(i);
            const int c = column + int(j);
            const QString f = a1Formula(block[i][j], r, c);
            bool joins = !runs.isEmpty() && runs.back().column == c;
            if (joins)
                for (int k = runs.back().firstRow + int(runs.back().formulas.size()); k < r; ++k) {
                    const qsizetype bi = k - row;
                    if (j < block[bi].size() && block[bi][j].kind() != Cell::Kind::Empty) {
                        joins = false;
                        break;
                    }
                }
            const Cell& cell = block[i][j];
            const bool r1c1 = cell.kind() == Cell::Kind::FormulaR1C1;
            if (joins) {
                Run& run = runs.back();
                if (run.firstRow + run.formulas.size() < r || !r1c1 || cell.string() != run.same)
                    run.alike = false;
                while (run.firstRow + run.formulas.size() < r)
                    run.formulas << QString();
                run.formulas << f;
                run.literal = run.literal && isTextLiteral(f);
            } else {
                runs << Run{c, r, {f}, r1c1 ? cell.string() : QString(), r1c1, isTextLiteral(f)};
            }
        }
    }
    guarded(*h->book->connection, [&] {
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            setFormat(*h, it.value(), numberFormatKey(*h->book, it.key()));
        Reference<css::sheet::XCellRangeData>(rangeOf(*h, whole), UNO_QUERY_THROW)
            ->setDataArray(data);
        bool allLiteral = true;
        for (const Run& run : runs) {
            const CellRange r{run.firstRow, run.column, run.firstRow + int(run.formulas.size()) - 1,
                              run.column};
            // A text in quotes is entered into the standard format at once, which the office
            // stores as text, and needs no asking afterwards.
            if (run.literal)
                propertiesOf(*h, r)->setPropertyValue("NumberFormat", Any(sal_Int32(0)));
            allLiteral = allLiteral && run.literal;
            // Cells given one by one join the formula group above them one at a time, which
            // costs the office a quarter of a millisecond each (a second for a price list's
            // 5,000 rows); filling down from the first cell makes the same formulas at once.
            if (run.alike && run.formulas.size() > 1) {
                cellOf(*h, r.firstRow, r.firstColumn)->setFormula(toUno(run.formulas.front()));
                Reference<css::sheet::XCellSeries>(rangeOf(*h, r), UNO_QUERY_THROW)
                    ->fillAuto(css::sheet::FillDirection_TO_BOTTOM, 1);
                continue;
            }
            Sequence<Sequence<OUString>> f(run.formulas.size());
            auto* fr = f.getArray();
            for (qsizetype i = 0; i < run.formulas.size(); ++i)
                fr[i] = sequence<OUString>({toUno(run.formulas[i])});
            Reference<css::sheet::XCellRangeFormula>(rangeOf(*h, r), UNO_QUERY_THROW)
                ->setFormulaArray(f);
        }
        if (!allLiteral)
            keepTextResults(
                Reference<css::sheet::XCellRangesQuery>(rangeOf(*h, whole), UNO_QUERY_THROW), true);
    });
}

QString Sheet::text(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        return fromUno(
            Reference<css::text::XText>(cellOf(*h, row, column), UNO_QUERY_THROW)->getString());
    });
}

double Sheet::value(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] { return cellOf(*h, row, column)->getValue(); });
}

QString Sheet::formula(int row, int column) const {
    checkPosition(row, column);
    return guarded(*h->book->connection, [&] {
        auto c = cellOf(*h, row, column);
        if (c->getType() != css::table::CellContentType_FORMULA)
            return QString();
        return fromUno(c->getFormula());
    });
}

bool Sheet::hasContent(const CellRange& range) const {
    return !contentRanges(range).isEmpty();
}

QList<CellRange> Sheet::contentRanges(const CellRange& range) const {
    checkRange(range);
    return guarded(*h->book->connection, [&] {
        namespace flags = css::sheet::CellFlags;
        const auto found =
            Reference<css::sheet::XCellRangesQuery>(rangeOf(*h, range), UNO_QUERY_THROW)
                ->queryContentCells(flags::VALUE | flags::DATETIME | flags::STRING |
                                    flags::ANNOTATION | flags::FORMULA)
                ->getRangeAddresses();
        // The answer may name cells outside the range too (a text formula left of it does):
        // only what lies inside counts.
        QList<CellRange> out;
        for (const css::table::CellRangeAddress& a : found) {
            const CellRange r{std::max(a.StartRow + 1, range.firstRow),
                              std::max(a.StartColumn + 1, range.firstColumn),
                              std::min(a.EndRow + 1, range.lastRow),
                              std::min(a.EndColumn + 1, range.lastColumn)};
            if (r.firstRow <= r.lastRow && r.firstColumn <= r.lastColumn)
                out << r;
        }
        return out;
    });
}

void Sheet::insertRows(int row, int count) {
    checkPosition(row, 1);
    if (count <= 0)
        return;
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        cr->getRows()->insertByIndex(row - 1, count);
    });
}

void Sheet::copyRow(int fromRow, int toRow) {
    checkPosition(fromRow, 1);
    checkPosition(toRow, 1);
    guarded(*h->book->connection, [&] {
        const sal_Int16 index = sal_Int16(sheetIndexOf(h->sheet) - 1);
        css::table::CellRangeAddress source;
        source.Sheet = index;
        source.StartRow = source.EndRow = fromRow - 1;
        source.StartColumn = 0;
        source.EndColumn = 1023;
        css::table::CellAddress target;
        target.Sheet = index;
        target.Row = toRow - 1;
        target.Column = 0;
        Reference<css::sheet::XCellRangeMovement>(h->sheet, UNO_QUERY_THROW)
            ->copyRange(target, source);
    });
}

} // namespace darvela::spreadsheet
