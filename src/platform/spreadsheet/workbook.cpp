#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/uno_p.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSelectedSheetsSupplier.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <exception>
#include <filesystem>
#include <functional>
#include <future>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// A piece of work that the office runs on its own main thread. The office calls notify there
// and waits for it, so the calls made inside it run on that thread too. The work holds what it
// needs by value: it may still run after its caller has given up waiting.
class MainThreadWork : public cppu::WeakImplHelper1<css::awt::XCallback> {
public:
    explicit MainThreadWork(std::function<void()> work) : work_(std::move(work)) {}
    void SAL_CALL notify(const Any&) override {
        try {
            work_();
            done_.set_value();
        } catch (...) {
            done_.set_exception(std::current_exception());
        }
    }
    std::future<void> done() { return done_.get_future(); }

private:
    std::function<void()> work_;
    std::promise<void> done_;
};

// The sheet import of the office changes the document without holding the lock that its own
// drawing takes, so a repaint due in between can bring the whole office down. On the office's
// main thread nothing is drawn while it runs. An office that dies meanwhile never runs the
// work; one that does not come to it within a minute is taken as hanging.
void onOfficeMainThread(const Connection& c, std::function<void()> work) {
    rtl::Reference<MainThreadWork> job(new MainThreadWork(std::move(work)));
    std::future<void> done = job->done();
    css::awt::AsyncCallback::create(c.context)->addCallback(
        Reference<css::awt::XCallback>(job.get()), Any());
    for (int waited = 0; done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
         waited += 50) {
        if (!c.alive())
            throw css::lang::DisposedException("office gone");
        if (waited >= 60000)
            throw css::uno::RuntimeException(toUno(QStringLiteral("Офис не ответил за 60 с.")));
    }
    done.get();
}

constexpr float BoldWeight = 150.0f;   // css::awt::FontWeight::BOLD
constexpr float NormalWeight = 100.0f; // css::awt::FontWeight::NORMAL

Reference<css::table::XCellRange> rangeOf(const SheetHandle& s, const CellRange& r) {
    return s.sheet->getCellRangeByPosition(r.firstColumn - 1, r.firstRow - 1, r.lastColumn - 1,
                                           r.lastRow - 1);
}

Reference<css::beans::XPropertySet> propertiesOf(const SheetHandle& s, const CellRange& r) {
    return Reference<css::beans::XPropertySet>(rangeOf(s, r), UNO_QUERY_THROW);
}

Reference<css::table::XCell> cellOf(const SheetHandle& s, int row, int column) {
    return s.sheet->getCellByPosition(column - 1, row - 1);
}

void checkPosition(int row, int column) {
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw Error(errc::BadAddress,
                    QStringLiteral("Неверная ячейка: строка %1, столбец %2").arg(row).arg(column));
}

void checkRange(const CellRange& r) {
    checkPosition(r.firstRow, r.firstColumn);
    checkPosition(r.lastRow, r.lastColumn);
    if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn)
        throw Error(errc::BadAddress, QStringLiteral("Неверный диапазон: %1").arg(address(r)));
}

QString a1Formula(const Cell& cell, int row, int column) {
    return cell.kind() == Cell::Kind::FormulaR1C1 ? r1c1ToA1(cell.string(), row, column)
                                                  : cell.string();
}

bool isFormula(const Cell& c) {
    return c.kind() == Cell::Kind::Formula || c.kind() == Cell::Kind::FormulaR1C1;
}

Reference<css::frame::XModel> modelOf(const BookHandle& b) {
    return Reference<css::frame::XModel>(b.document, UNO_QUERY_THROW);
}

Reference<css::sheet::XSpreadsheetView> viewOf(const BookHandle& b) {
    return Reference<css::sheet::XSpreadsheetView>(modelOf(b)->getCurrentController(),
                                                   UNO_QUERY_THROW);
}

Reference<css::container::XIndexAccess> sheetsOf(const BookHandle& b) {
    return Reference<css::container::XIndexAccess>(b.document->getSheets(), UNO_QUERY_THROW);
}

Reference<css::awt::XWindow2> windowOf(const BookHandle& b) {
    auto controller = modelOf(b)->getCurrentController();
    if (!controller.is() || !controller->getFrame().is())
        return {};
    return Reference<css::awt::XWindow2>(controller->getFrame()->getContainerWindow(), UNO_QUERY);
}

int sheetIndexOf(const BookHandle& b, const Reference<css::sheet::XSpreadsheet>& sheet) {
    Reference<css::sheet::XCellRangeAddressable> a(sheet, UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet + 1;
    Q_UNUSED(b);
}

QString quotedSheetName(const QString& name) {
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

css::lang::Locale locale(const char* language, const char* country) {
    css::lang::Locale l;
    l.Language = OUString::createFromAscii(language);
    l.Country = OUString::createFromAscii(country);
    return l;
}

// Column widths: a character of the standard font is 7 pixels at 96 dpi, and a column adds 5
// pixels of margin, as .xls files count them.
int widthFromCharacters(double characters) {
    return static_cast<int>((characters * 7 + 5) * 2540 / 96 + 0.5);
}

double charactersFromWidth(int width) {
    return (width * 96.0 / 2540 - 5) / 7;
}

} // namespace

// Sheet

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
    return guarded(*h->book->connection, [&] { return sheetIndexOf(*h->book, h->sheet); });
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
            c->setValue(cell.value());
            break;
        case Cell::Kind::Formula:
        case Cell::Kind::FormulaR1C1:
            c->setFormula(toUno(formula));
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
    };
    QList<Run> runs;
    for (qsizetype i = 0; i < block.size(); ++i) {
        rows[i].realloc(width);
        auto* cells = rows[i].getArray();
        for (qsizetype j = 0; j < width; ++j) {
            const Cell cell = j < block[i].size() ? block[i][j] : Cell();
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
            } else {
                runs << Run{c, r, {f}, r1c1 ? cell.string() : QString(), r1c1};
            }
        }
    }
    guarded(*h->book->connection, [&] {
        Reference<css::sheet::XCellRangeData>(rangeOf(*h, whole), UNO_QUERY_THROW)
            ->setDataArray(data);
        for (const Run& run : runs) {
            const CellRange r{run.firstRow, run.column, run.firstRow + int(run.formulas.size()) - 1,
                              run.column};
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
    checkRange(range);
    return guarded(*h->book->connection, [&] {
        namespace flags = css::sheet::CellFlags;
        const auto found =
            Reference<css::sheet::XCellRangesQuery>(rangeOf(*h, range), UNO_QUERY_THROW)
                ->queryContentCells(flags::VALUE | flags::DATETIME | flags::STRING |
                                    flags::ANNOTATION | flags::FORMULA)
                ->getRangeAddresses();
        // The answer may name cells outside the range too (a text formula left of it does):
        // only those inside count.
        for (const css::table::CellRangeAddress& a : found)
            if (a.StartRow + 1 <= range.lastRow && a.EndRow + 1 >= range.firstRow &&
                a.StartColumn + 1 <= range.lastColumn && a.EndColumn + 1 >= range.firstColumn)
                return true;
        return false;
    });
}

void Sheet::setBold(const CellRange& range, bool bold) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        propertiesOf(*h, range)->setPropertyValue("CharWeight",
                                                  Any(bold ? BoldWeight : NormalWeight));
    });
}

void Sheet::setBold(const QList<CellRange>& ranges, bool bold) {
    if (ranges.isEmpty())
        return;
    if (ranges.size() == 1)
        return setBold(ranges.front(), bold);
    for (const CellRange& r : ranges)
        checkRange(r);
    guarded(*h->book->connection, [&] {
        const sal_Int16 index = sal_Int16(sheetIndexOf(*h->book, h->sheet) - 1);
        Sequence<css::table::CellRangeAddress> addresses(ranges.size());
        auto* a = addresses.getArray();
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            a[i].Sheet = index;
            a[i].StartColumn = ranges[i].firstColumn - 1;
            a[i].StartRow = ranges[i].firstRow - 1;
            a[i].EndColumn = ranges[i].lastColumn - 1;
            a[i].EndRow = ranges[i].lastRow - 1;
        }
        Reference<css::sheet::XSheetCellRangeContainer> list(
            Reference<css::lang::XMultiServiceFactory>(h->book->document, UNO_QUERY_THROW)
                ->createInstance("com.sun.star.sheet.SheetCellRanges"),
            UNO_QUERY_THROW);
        list->addRangeAddresses(addresses, false);
        Reference<css::beans::XPropertySet>(list, UNO_QUERY_THROW)
            ->setPropertyValue("CharWeight", Any(bold ? BoldWeight : NormalWeight));
    });
}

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
        Reference<css::util::XMergeable>(rangeOf(*h, range), UNO_QUERY_THROW)->merge(true);
    });
}

bool Sheet::isMerged(const CellRange& range) const {
    checkRange(range);
    return guarded(*h->book->connection, [&] {
        return Reference<css::util::XMergeable>(rangeOf(*h, range), UNO_QUERY_THROW)->getIsMerged();
    });
}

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
void addBorders(css::table::TableBorder2& b, Edges edges, LineWeight weight) {
    css::table::BorderLine2 line;
    line.Color = 0;
    line.LineStyle = css::table::BorderLineStyle::SOLID;
    // 0.75 pt and 1.5 pt: what the .xls format keeps as its thin and medium lines.
    line.OuterLineWidth = weight == LineWeight::Medium ? 53 : 26;
    line.LineWidth = line.OuterLineWidth;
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

void Sheet::setBorders(const CellRange& range, Edges edges, LineWeight weight) {
    setBorders(range, edges, weight, {}, weight);
}

void Sheet::setBorders(const CellRange& range, Edges edges, LineWeight weight, Edges otherEdges,
                       LineWeight otherWeight) {
    checkRange(range);
    css::table::TableBorder2 b;
    for (const auto& [on, w] : {std::pair{edges, weight}, std::pair{otherEdges, otherWeight}}) {
        if (on)
            addBorders(b, on, w);
    }
    guarded(*h->book->connection,
            [&] { propertiesOf(*h, range)->setPropertyValue("TableBorder2", Any(b)); });
}

void Sheet::setNumberFormat(const CellRange& range, const QString& format) {
    checkRange(range);
    guarded(*h->book->connection, [&] {
        Reference<css::util::XNumberFormatsSupplier> supplier(h->book->document, UNO_QUERY_THROW);
        auto formats = supplier->getNumberFormats();
        // Given in the English form; kept in the workbook's Russian one, with its decimal comma.
        const sal_Int32 key =
            formats->addNewConverted(toUno(format), locale("en", "US"), locale("ru", "RU"));
        propertiesOf(*h, range)->setPropertyValue("NumberFormat", Any(key));
    });
}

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

void Sheet::setRowHeight(int row, double points) {
    checkPosition(row, 1);
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> r(cr->getRows()->getByIndex(row - 1), UNO_QUERY_THROW);
        r->setPropertyValue("Height", Any(sal_Int32(points * 2540 / 72 + 0.5)));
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
        const sal_Int16 index = sal_Int16(sheetIndexOf(*h->book, h->sheet) - 1);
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

void Sheet::setColumnWidth(int column, double characters) {
    checkPosition(1, column);
    guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> col(cr->getColumns()->getByIndex(column - 1),
                                                UNO_QUERY_THROW);
        col->setPropertyValue("Width", Any(sal_Int32(widthFromCharacters(characters))));
    });
}

double Sheet::columnWidth(int column) const {
    checkPosition(1, column);
    return guarded(*h->book->connection, [&] {
        Reference<css::table::XColumnRowRange> cr(h->sheet, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> col(cr->getColumns()->getByIndex(column - 1),
                                                UNO_QUERY_THROW);
        sal_Int32 width = 0;
        col->getPropertyValue("Width") >>= width;
        return charactersFromWidth(width);
    });
}

// Workbook

int Workbook::sheetCount() const {
    return guarded(*h->connection, [&] { return int(sheetsOf(*h)->getCount()); });
}

Sheet Workbook::sheet(int index) const {
    return guarded(*h->connection, [&] {
        auto sheets = sheetsOf(*h);
        if (index < 1 || index > sheets->getCount())
            throw Error(errc::Refused, QStringLiteral("В книге нет листа %1").arg(index));
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        sheets->getByIndex(index - 1) >>= s->sheet;
        return Sheet(s);
    });
}

Sheet Workbook::sheet(const QString& name) const {
    return guarded(*h->connection, [&] {
        auto sheets = h->document->getSheets();
        if (!sheets->hasByName(toUno(name)))
            throw Error(errc::Refused, QStringLiteral("В книге нет листа \"%1\"").arg(name));
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        sheets->getByName(toUno(name)) >>= s->sheet;
        return Sheet(s);
    });
}

Sheet Workbook::activeSheet() const {
    return guarded(*h->connection, [&] {
        auto s = std::make_shared<SheetHandle>();
        s->book = h;
        s->sheet = viewOf(*h)->getActiveSheet();
        return Sheet(s);
    });
}

void Workbook::activateSheet(int index) {
    const Sheet s = sheet(index);
    guarded(*h->connection, [&] { viewOf(*h)->setActiveSheet(s.h->sheet); });
}

Sheet Workbook::copySheet(const Workbook& from, int fromIndex, int beforeIndex) {
    const QString name = from.sheet(fromIndex).name();
    const int index = guarded(*h->connection, [&] {
        auto imported = std::make_shared<int>(0);
        Reference<css::sheet::XSpreadsheets2> sheets(h->document->getSheets(), UNO_QUERY_THROW);
        const Reference<css::sheet::XSpreadsheetDocument> source = from.h->document;
        const OUString sheetName = toUno(name);
        const sal_Int32 position = beforeIndex - 1;
        onOfficeMainThread(*h->connection, [=] {
            *imported = int(sheets->importSheet(source, sheetName, position)) + 1;
        });
        return *imported;
    });
    // The copy comes in marked together with the sheet that was active: moving to another
    // sheet and back leaves it marked alone.
    if (sheetCount() > 1)
        activateSheet(index == 1 ? 2 : 1);
    activateSheet(index);
    return sheet(index);
}

QList<int> Workbook::selectedSheets() const {
    return guarded(*h->connection, [&] {
        Reference<css::sheet::XSelectedSheetsSupplier> s(modelOf(*h)->getCurrentController(),
                                                         UNO_QUERY_THROW);
        QList<int> out;
        for (sal_Int32 i : s->getSelectedSheets())
            out << int(i) + 1;
        return out;
    });
}

NamedRange Workbook::namedRange(const QString& name) const {
    return guarded(*h->connection, [&] {
        Reference<css::beans::XPropertySet> props(h->document, UNO_QUERY_THROW);
        Reference<css::container::XNameAccess> names(props->getPropertyValue("NamedRanges"),
                                                     UNO_QUERY_THROW);
        // Workbook names match without regard to case.
        OUString found;
        for (const OUString& n : names->getElementNames())
            if (text::sameName(fromUno(n), name))
                found = n;
        if (found.isEmpty())
            throw Error(errc::NoSuchName, QStringLiteral("В книге нет имени \"%1\"").arg(name));
        Reference<css::sheet::XCellRangeReferrer> ref(names->getByName(found), UNO_QUERY_THROW);
        auto cells = ref->getReferredCells();
        if (!cells.is())
            throw Error(errc::NoSuchName,
                        QStringLiteral("Имя \"%1\" не указывает на ячейки").arg(name));
        const auto a =
            Reference<css::sheet::XCellRangeAddressable>(cells, UNO_QUERY_THROW)->getRangeAddress();
        return NamedRange{a.Sheet + 1,
                          {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1}};
    });
}

bool Workbook::hasName(const QString& name) const {
    try {
        namedRange(name);
        return true;
    } catch (const Error& e) {
        if (e.number() == errc::NoSuchName)
            return false;
        throw;
    }
}

void Workbook::addName(const QString& name, int sheetIndex, const CellRange& range) {
    checkRange(range);
    const QString sheetName = sheet(sheetIndex).name();
    guarded(*h->connection, [&] {
        Reference<css::beans::XPropertySet> props(h->document, UNO_QUERY_THROW);
        Reference<css::sheet::XNamedRanges> names(props->getPropertyValue("NamedRanges"),
                                                  UNO_QUERY_THROW);
        auto absolute = [](int row, int column) {
            return u'$' + columnLetters(column) + u'$' + QString::number(row);
        };
        QString content =
            u'$' + quotedSheetName(sheetName) + u'.' + absolute(range.firstRow, range.firstColumn);
        if (range.rows() > 1 || range.columns() > 1)
            content += u':' + absolute(range.lastRow, range.lastColumn);
        css::table::CellAddress origin;
        origin.Sheet = sal_Int16(sheetIndex - 1);
        if (names->hasByName(toUno(name)))
            names->removeByName(toUno(name));
        names->addNewByName(toUno(name), toUno(content), origin, 0);
    });
}

void Workbook::saveAs(const QString& path, FileFormat format) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString temporary = folder + QStringLiteral("/.~") +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) +
                              QStringLiteral(".tmp");
    const char* filter =
        format == FileFormat::Excel97 ? "MS Excel 97" : "MS Excel 97 Vorlage/Template";
    auto failed = [&](const QString& detail) {
        QFile::remove(temporary);
        QString text = QStringLiteral("Не удалось сохранить файл: %1")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!detail.isEmpty())
            text += u'\n' + detail;
        return Error(errc::SaveFailed, text);
    };
    try {
        guarded(*h->connection, [&] {
            Reference<css::frame::XStorable> storable(h->document, UNO_QUERY_THROW);
            css::beans::PropertyValue f;
            f.Name = "FilterName";
            f.Value <<= OUString::createFromAscii(filter);
            css::beans::PropertyValue o;
            o.Name = "Overwrite";
            o.Value <<= true;
            storable->storeToURL(toUno(QUrl::fromLocalFile(temporary).toString(QUrl::FullyEncoded)),
                                 sequence<css::beans::PropertyValue>({f, o}));
        });
    } catch (const Error& e) {
        if (e.number() == errc::Gone)
            throw;
        throw failed(e.description());
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        throw failed(QString::fromLocal8Bit(ec.message()));
}

void Workbook::save() {
    guarded(*h->connection,
            [&] { Reference<css::frame::XStorable>(h->document, UNO_QUERY_THROW)->store(); });
}

void Workbook::show() {
    guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        if (!window.is())
            throw goneError();
        window->setVisible(true);
        modelOf(*h)->getCurrentController()->getFrame()->activate();
        if (Reference<css::awt::XTopWindow> top{window, UNO_QUERY}; top.is())
            top->toFront();
    });
}

bool Workbook::isVisible() const {
    return guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        return window.is() && window->isVisible();
    });
}

QString Workbook::title() const {
    return guarded(*h->connection, [&] {
        return fromUno(Reference<css::frame::XTitle>(h->document, UNO_QUERY_THROW)->getTitle());
    });
}

void Workbook::close() {
    if (h->closed)
        return;
    h->closed = true;
    try {
        Reference<css::util::XCloseable>(h->document, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception&) {
        // Closed by the user already, or its office has gone: closed either way.
    }
}

bool Workbook::isOpen() const {
    if (h->closed)
        return false;
    try {
        return h->document->getSheets().is();
    } catch (const css::uno::Exception&) {
        return false;
    }
}

void Workbook::fitToPageWidth(int sheetIndex) {
    const Sheet s = sheet(sheetIndex);
    guarded(*h->connection, [&] {
        OUString styleName;
        Reference<css::beans::XPropertySet>(s.h->sheet, UNO_QUERY_THROW)
            ->getPropertyValue("PageStyle") >>= styleName;
        Reference<css::style::XStyleFamiliesSupplier> families(h->document, UNO_QUERY_THROW);
        Reference<css::container::XNameAccess> pageStyles(
            families->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> style(pageStyles->getByName(styleName),
                                                  UNO_QUERY_THROW);
        style->setPropertyValue("IsLandscape", Any(false));
        style->setPropertyValue("Width", Any(sal_Int32(21000)));
        style->setPropertyValue("Height", Any(sal_Int32(29700)));
        style->setPropertyValue("ScaleToPagesX", Any(sal_Int16(1)));
        style->setPropertyValue("ScaleToPagesY", Any(sal_Int16(0)));
        // What is printed is the document alone, without the sheet name and page number.
        style->setPropertyValue("HeaderIsOn", Any(false));
        style->setPropertyValue("FooterIsOn", Any(false));
    });
}

} // namespace darvela::spreadsheet
