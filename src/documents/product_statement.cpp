/*
 * Totals the products that the composed menus need and writes them into a spreadsheet template.
 * CalcVedProd walks menus, dishes and product lines, and AddProdInVed merges each line into
 * model.aVedProd, the state that joins calculation and export. ExportSvodVedToExcel prints
 * whatever rows stand there, so a current statement needs the calculation first, as
 * productStatementCommand does. A single row without a code stands for an empty statement.
 */
#include "documents/product_statement.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/helpers.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>

namespace darvela::documents {

namespace sp = spreadsheet;

namespace {

const QString Module = QStringLiteral("frmMenu");
const QString Title = QStringLiteral("Дарвела");

// A product code as a whole number, as the piece conversion and the warehouse know it.
std::optional<int> wholeCode(const QString& code) {
    // The range test comes before the cast because a double outside int has no defined conversion.
    // "12" gives 12, while "12.5" gives nothing.
    const auto n = numbers::parse(code);
    if (!n || *n != std::trunc(*n) || std::abs(*n) > 2147483647.0)
        return std::nullopt;
    return int(*n);
}

// The columns of one statement row, written as runs of adjacent columns so that no template
// cell between them is touched.
void writeRuns(sp::Sheet& sheet, int firstRow, const std::map<int, sp::CellRow>& columns,
               int rows) {
    // The map is ordered, so one pass finds neighbours: columns 1, 2, 4 and 5 become two blocks,
    // 1-2 and 4-5. Each column must hold at least rows cells, since every run reads at(r) up to
    // that count.
    auto it = columns.begin();
    while (it != columns.end()) {
        const int first = it->first;
        std::vector<const sp::CellRow*> run;
        int next = first;
        while (it != columns.end() && it->first == next) {
            run.push_back(&it->second);
            ++next;
            ++it;
        }
        sp::CellBlock block;
        block.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            sp::CellRow row;
            for (const sp::CellRow* c : run)
                row.append(c->at(r));
            block.append(row);
        }
        sheet.setBlock(firstRow, first, block);
    }
}

} // namespace

bool statementEmpty(const MenuModel& model) {
    return model.aVedProd.empty() ||
           (model.aVedProd.size() == 1 && model.aVedProd[0].code.isEmpty());
}

void AddProdInVed(MenuModel& model, int lIdDishe, int lIdProd, double dCol) {
    const clsProds& line = model.dishProds(lIdDishe).Item(lIdProd);
    const QString code = line.kodText();
    auto& ved = model.aVedProd;
    VedProdRow* row = nullptr;
    for (VedProdRow& r : ved)
        if (r.code == code) {
            row = &r;
            break;
        }
    if (!row) {
        // The blank starting row is filled by the first new product instead of staying above it.
        // The row is added before its address is taken, since growing the vector can move the
        // rows.
        if (ved.empty() || !statementEmpty(model))
            ved.emplace_back();
        row = &ved.back();
        row->code = code;
        row->fullName = line.FullName;
    }
    // Line quantities count per portion: 0.2 gross in a dish of 10 portions adds 2, and another
    // dish with 0.1 and 5 portions brings the same code to 2.5.
    row->gross = numbers::checked(row->gross + line.Brutto * dCol);
    row->net = numbers::checked(row->net + line.Netto * dCol);
}

void CalcVedProd(MenuModel& model) {
    // Starting over from one blank row keeps a second calculation from adding to the totals of the
    // first.
    model.aVedProd.assign(1, VedProdRow{});
    for (int k = 1; k <= model.menuCount(); ++k) {
        colBludo& menu = model.menu(k);
        for (int j = 1; j <= menu.Count(); ++j) {
            clsProds& dish = menu.Item(j);
            // The dish's ID serves as the 1-based number of its product list; a dish whose ID is
            // no number or lies outside the lists adds nothing.
            const auto n = numbers::parse(dish.ID);
            if (!n || *n < 1 || *n > model.dishProdsCount())
                continue;
            const int list = numbers::toInt32(*n);
            const int lines = model.dishProds(list).Count();
            for (int p = 1; p <= lines; ++p) {
                // This runs inside the product loop, so a dish whose list has no lines keeps its
                // text as entered.
                if (!numbers::parse(dish.Num_Norm))
                    dish.Num_Norm = QStringLiteral("0");
                AddProdInVed(model, list, p, numbers::parseOr0(dish.Num_Norm));
            }
        }
    }
}

std::optional<sp::Workbook> ExportSvodVedToExcel(Context& ctx, Excel& excel, MenuModel& model,
                                                 const QDate& date) {
    const QString path = templatePath(ctx.paths, QStringLiteral("svod_calc.xlt"));
    if (!QFileInfo(path).isFile()) {
        ctx.prompts.message(QStringLiteral("Не найден шаблон ведомости: ") + path,
                            Prompts::Icon::Critical, Title);
        return std::nullopt;
    }
    if (statementEmpty(model)) {
        ctx.prompts.message(QStringLiteral("Ведомость продуктов не заполнена!"),
                            Prompts::Icon::Critical, Title);
        return std::nullopt;
    }
    // Every code must be a product code before the office is troubled with it.
    for (const VedProdRow& r : model.aVedProd)
        if (!wholeCode(r.code)) {
            Show_Err(ctx.prompts,
                     QStringLiteral("Код продукта не является целым числом: ") + r.code + CR +
                         QStringLiteral("продукт: ") + r.fullName,
                     Module, QStringLiteral("ExportSvodVedToExcel"), 0);
            return std::nullopt;
        }

    Hourglass wait(ctx.prompts);
    std::optional<sp::Workbook> book;
    try {
        ctx.prompts.status(QStringLiteral("Формирование ведомости продуктов..."));
        excel.Excel_Start();
        book = excel.openTemplate(path);
        // The template's named ranges decide the layout. The four column names must lie in
        // different columns, since the cells are gathered by column number below.
        const sp::NamedRange start = book->namedRange(QStringLiteral("Старт_Табл"));
        const int codeCol = book->namedRange(QStringLiteral("Код_Кол")).range.firstColumn;
        const int nameCol = book->namedRange(QStringLiteral("Имя_Кол")).range.firstColumn;
        const int grossCol = book->namedRange(QStringLiteral("Брутто_Кол")).range.firstColumn;
        const int netCol = book->namedRange(QStringLiteral("Нетто_Кол")).range.firstColumn;
        const sp::NamedRange enterprise = book->namedRange(QStringLiteral("Предпр_Имя"));
        const sp::NamedRange dateCell = book->namedRange(QStringLiteral("Дата_Яч"));

        // Writes the same cell over the whole named range: a range of one row and three columns
        // gets three copies.
        auto fill = [&](const sp::NamedRange& where, const sp::Cell& cell) {
            sp::Sheet s = book->sheet(where.sheet);
            const sp::CellRange& r = where.range;
            s.setBlock(r.firstRow, r.firstColumn,
                       sp::CellBlock(r.rows(), sp::CellRow(r.columns(), cell)));
        };
        fill(enterprise,
             sp::Cell::text(ctx.settings.Get_Reg(Settings::User, QStringLiteral("Name_Pop"), {})));
        fill(dateCell, sp::Cell::text(numbers::formatDate(date)));

        const int rows = int(model.aVedProd.size());
        std::map<int, sp::CellRow> columns;
        for (const VedProdRow& r : model.aVedProd) {
            // The check before the try has already returned on a code that is no whole number, so
            // the optional holds a value.
            const int code = *wholeCode(r.code);
            columns[codeCol].append(sp::Cell::typed(r.code));
            columns[nameCol].append(sp::Cell::text(r.fullName));
            // Only gross is turned into pieces; net stays as summed. A result that is not a double
            // goes in as text.
            if (Is_Perevod(ctx.settings, code)) {
                const QVariant pieces = Perevod_Sht(ctx.settings, r.gross, code);
                columns[grossCol].append(pieces.typeId() == QMetaType::Double
                                             ? sp::Cell::number(pieces.toDouble())
                                             : sp::Cell::text(pieces.toString()));
            } else {
                columns[grossCol].append(sp::Cell::number(r.gross));
            }
            columns[netCol].append(sp::Cell::number(r.net));
        }
        sp::Sheet sheet = book->sheet(start.sheet);
        const int firstRow = start.range.firstRow;
        // A long name wraps within its column, and its row grows as the name goes in, rather
        // than being cut at the next column.
        sheet.setWrap({firstRow, nameCol, firstRow + rows - 1, nameCol}, true);
        writeRuns(sheet, firstRow, columns, rows);
        // Rows that keep a height of their own, in a kitchen's template, grow one by one.
        if (sheet.hasFixedHeight(firstRow))
            for (int r = firstRow; r < firstRow + rows; ++r)
                sheet.growRowToFit(r);
        // The borders span from the leftmost to the rightmost of the four, so template columns
        // between them are framed too: 2, 3, 5 and 6 give 2 to 6.
        const int left = std::min({codeCol, nameCol, grossCol, netCol});
        const int right = std::max({codeCol, nameCol, grossCol, netCol});
        sheet.setBorders({firstRow, left, firstRow + rows - 1, right},
                         sp::OuterEdges | sp::Edge::InsideHorizontal | sp::Edge::InsideVertical,
                         sp::LineWeight::Thin);
        book->show();
        ctx.prompts.status(QStringLiteral("Ведомость продуктов сформирована"));
        return book;
    } catch (const Error& e) {
        // A half-filled statement would be taken for a whole one: it goes.
        if (book)
            try {
                // A failure to close is swallowed so that the first error, e, is the one reported.
                book->close();
            } catch (const Error&) {
            }
        Show_Err(ctx.prompts, e, Module, QStringLiteral("ExportSvodVedToExcel"));
        ctx.prompts.status(QString());
        return std::nullopt;
    }
}

std::optional<sp::Workbook> productStatementCommand(Context& ctx, Excel& excel, MenuModel& model,
                                                    const QDate& date) {
    // Rebuilding first makes the export follow the menus as they stand, not the rows of an earlier
    // run.
    CalcVedProd(model);
    return ExportSvodVedToExcel(ctx, excel, model, date);
}

} // namespace darvela::documents
