#include "documents/price_list.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "documents/excel.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/text.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>

namespace darvela::documents {

namespace sp = spreadsheet;

namespace {

const QString Module = QStringLiteral("mPRods");
const QString Procedure = QStringLiteral("Show_All_Prod_White_Price");

QString q(const QString& identifier) {
    return Database::quote(identifier);
}

// A code as the join compares it: a number by its value, anything else by its text.
QString joinKey(const QVariant& v) {
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const auto n = numbers::parse(v.toString());
        return n ? numbers::plain(*n) : v.toString();
    }
    return numbers::plain(v.toDouble());
}

// A code compared as a whole number; nothing for no number.
std::optional<qint64> wholeKey(const QVariant& v) {
    if (!v.isValid())
        return std::nullopt;
    const auto n = v.typeId() == QMetaType::QString ? numbers::parse(v.toString())
                                                    : std::optional<double>(v.toDouble());
    if (!n || std::abs(*n) > 2147483647.0)
        return std::nullopt;
    return numbers::toInt32(*n);
}

sp::Cell valueCell(const QVariant& v) {
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString)
        return sp::Cell::typed(v.toString());
    return sp::Cell::number(v.toDouble());
}

// A column as the table writes it: names match without regard to case, Cyrillic too.
QString columnOf(Database& db, const QString& table, const QString& name) {
    for (const auto& [column, type] : db.columns(table))
        if (text::sameName(column, name))
            return column;
    throw Error(errc::NoSuchField,
                QStringLiteral("В таблице ") + table + QStringLiteral(" нет поля ") + name);
}

// On paper every page names its rows and its columns: the headings and the code and name of
// each row print on every page, and the price columns stay together, as does each point's
// pair. The sheet is turned where that puts more of them on a page.
void layOutPages(sp::Sheet& sheet, int columns) {
    sheet.printOnEveryPage(std::pair(9, 9), std::pair(1, 2));
    QList<std::pair<int, int>> together{{3, 8}};
    for (int c = 9; c < columns; c += 2)
        together.append({c, c + 1});
    const auto pagesAcross = [&](bool landscape) {
        sheet.removeManualPageBreaks();
        sheet.setLandscape(landscape);
        sheet.keepColumnsOnOnePage(together);
        return sheet.pageBreakColumns().size();
    };
    const auto upright = pagesAcross(false);
    if (upright > 0 && pagesAcross(true) >= upright)
        pagesAcross(false);
}

} // namespace

PriceList readPriceList(Context& ctx, bool hideNull,
                        const std::function<void(const QVariant&)>& progress) {
    Database& costing = ctx.connections.db(1);
    Database& products = ctx.connections.db(2);
    const BasePaths& p = ctx.paths;

    QHash<QString, QVariantList> names;
    const QString productTable = products.tableName(p.tbProd);
    if (productTable.isEmpty())
        throw Error(errc::NoSuchTable,
                    QStringLiteral("Запрашиваемая таблица не существует! ") + p.tbProd);
    for (const Row& r :
         products.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                            .arg(q(columnOf(products, productTable, QStringLiteral("Код"))),
                                 q(columnOf(products, productTable, QStringLiteral("Имя2"))),
                                 q(productTable))))
        names[joinKey(r.value(0))].append(r.value(1));

    PriceList list;
    // Rows with a supplier are price rows; markup rules carry a point of sale instead, and a
    // supplier of 0 marks no supplier at all.
    const Rows prices = costing.query(
        QStringLiteral("SELECT K.%1, K.%2, K.%3, E.%4 FROM %5 K JOIN %6 E ON K.%7 = E.%8 "
                       "WHERE K.%9 > 0 ORDER BY K.rowid")
            .arg(q(QStringLiteral("KodProd")), q(QStringLiteral("Price")), q(QStringLiteral("Nac")),
                 q(QStringLiteral("Pref")), q(p.tbProdCalc), q(p.tbEDI), q(QStringLiteral("EdI")),
                 q(QStringLiteral("ID")), q(QStringLiteral("ID_Sel"))));
    for (const Row& r : prices) {
        const QVariant code = r.value(0);
        const auto found = names.constFind(joinKey(code));
        if (found == names.constEnd())
            continue;
        list.found = true;
        for (const QVariant& name : *found) {
            if (progress)
                progress(name);
            const QVariant price = r.value(1);
            const double value = price.typeId() == QMetaType::QString
                                     ? numbers::parseOr0(price.toString())
                                     : price.toDouble();
            if (hideNull && (!price.isValid() || value == 0))
                continue;
            list.rows.push_back(
                {code, name.toString(), price, r.text(QStringLiteral("Pref")), r.value(2), {}});
        }
    }
    if (!list.found)
        return list;

    for (const Row& r :
         costing.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
                           .arg(q(QStringLiteral("ID")), q(QStringLiteral("l1")), q(p.tbReal))))
        list.points.push_back({r.value(0).toLongLong(), r.text(QStringLiteral("l1"))});
    for (auto& row : list.rows)
        row.rules.assign(list.points.size(), std::nullopt);

    QHash<qint64, std::vector<size_t>> rowsOfProduct;
    for (size_t i = 0; i < list.rows.size(); ++i)
        if (const auto k = wholeKey(list.rows[i].KodProd))
            rowsOfProduct[*k].push_back(i);
    QHash<qint64, std::vector<size_t>> pointsOfId;
    for (size_t i = 0; i < list.points.size(); ++i)
        pointsOfId[list.points[i].ID].push_back(i);

    const Rows rules =
        costing.query(QStringLiteral("SELECT K.%1, K.%2, K.%3 FROM %4 K JOIN %5 P ON K.%3 = P.%6 "
                                     "WHERE K.%3 IS NOT NULL ORDER BY K.rowid")
                          .arg(q(QStringLiteral("KodProd")), q(QStringLiteral("Nac")),
                               q(QStringLiteral("ID_Real")), q(p.tbProdCalc), q(p.tbReal),
                               q(QStringLiteral("ID"))));
    for (const Row& r : rules) {
        const auto product = wholeKey(r.value(0));
        const auto point = wholeKey(r.value(2));
        if (!product || !point)
            continue;
        const auto rows = rowsOfProduct.constFind(*product);
        const auto points = pointsOfId.constFind(*point);
        if (rows == rowsOfProduct.constEnd() || points == pointsOfId.constEnd())
            continue;
        const double nac = r.number(QStringLiteral("Nac"));
        for (const size_t i : *rows)
            for (const size_t k : *points)
                list.rows[i].rules[k] = nac;
    }
    return list;
}

void writePriceList(sp::Sheet& sheet, const PriceList& list) {
    const int columns = 8 + 2 * int(list.points.size());
    sp::CellRow header(columns);
    header[0] = sp::Cell::text(QStringLiteral("Код продукта"));
    header[1] = sp::Cell::text(QStringLiteral("Наименование"));
    header[2] = sp::Cell::text(QStringLiteral("Цена"));
    header[5] = sp::Cell::text(QStringLiteral("Ед.изм."));
    header[6] = sp::Cell::text(QStringLiteral("Наценка, %"));
    header[7] = sp::Cell::text(QStringLiteral("Цена с наценкой"));
    for (size_t k = 0; k < list.points.size(); ++k)
        header[8 + 2 * int(k)] = sp::Cell::text(list.points[k].name);
    sheet.setBlock(9, 1, {header});
    // The headings wrap within the columns' widths rather than being cut at the next one; a
    // point's name stands over both of its columns.
    sheet.setWrap({9, 1, 9, columns}, true);
    for (int c = 9; c < columns; c += 2)
        sheet.merge({9, c, 9, c + 1});
    sheet.growRowToFit(9);
    sheet.printWithoutHeaderAndFooter();

    const int lastRow = 9 + int(list.rows.size());
    // Widths that hold their figures and headings, so that more points go on a page.
    const double widths[] = {9, 30, 10, 4.5, 3.5, 9, 9, 10};
    for (int c = 1; c <= 8; ++c)
        sheet.setColumnWidth(c, widths[c - 1]);
    for (int c = 9; c < columns; c += 2) {
        sheet.setColumnWidth(c, 8);
        sheet.setColumnWidth(c + 1, 10);
    }
    const auto format = [&](int column) {
        sheet.setNumberFormat({9, column, std::max(lastRow, 10), column}, QStringLiteral("0.000"));
    };
    for (int c : {3, 7, 8})
        format(c);
    for (int c = 9; c <= columns; ++c)
        format(c);
    // The pages across are laid out before the rows come: they follow the widths alone, and
    // the office lays out a few rows faster than thousands.
    layOutPages(sheet, columns);
    if (list.rows.empty())
        return;

    sp::CellBlock block;
    block.reserve(qsizetype(list.rows.size()));
    for (const PriceList::Row& r : list.rows) {
        sp::CellRow cells(columns);
        cells[0] = valueCell(r.KodProd);
        cells[1] = sp::Cell::text(r.name);
        cells[2] = valueCell(r.Price);
        cells[3] = sp::Cell::typed(QStringLiteral("'руб."));
        cells[4] = sp::Cell::typed(QStringLiteral("'за"));
        cells[5] = sp::Cell::text(r.Pref);
        cells[6] = valueCell(r.Nac);
        cells[7] = sp::Cell::formulaR1C1(QStringLiteral("=RC[-5]*(100+RC[-1])/100"));
        for (size_t k = 0; k < r.rules.size(); ++k) {
            if (!r.rules[k])
                continue;
            const int c = 8 + 2 * int(k); // 0-based column of the rule
            cells[c] = sp::Cell::number(*r.rules[k]);
            // Back from the point's price column to column 8, the price with markup.
            cells[c + 1] = sp::Cell::formulaR1C1(
                QStringLiteral("=RC[%1]*(100+RC[-1])/100").arg(-2 * (int(k) + 1)));
        }
        block.append(cells);
    }
    // Long names and units wrap, and their rows grow, where the next column would cut them.
    for (int c : {2, 6})
        sheet.setWrap({10, c, lastRow, c}, true);
    sheet.setBlock(10, 1, block);
}

std::optional<sp::Workbook> Show_All_Prod_White_Price(Context& ctx, Excel& excel) {
    Hourglass wait(ctx.prompts);
    ctx.prompts.status(QStringLiteral("Формирование сводной ведомости цен на продукты..."));
    const QString option =
        ctx.settings.Get_Reg(Settings::Calc, QStringLiteral("bHideNullProds"), QStringLiteral("0"));
    const auto n = numbers::parse(option);
    if (!n)
        Show_Err(ctx.prompts,
                 QStringLiteral("Ошибка выполнения функции: значение bHideNullProds (") + option +
                     QStringLiteral(") не является числом"),
                 Module, Procedure, errc::TypeMismatch);
    const bool hideNull = !n || (std::abs(*n) < 1e9 && numbers::toInt32(*n) == 1);

    std::optional<sp::Workbook> shown;
    try {
        QElapsedTimer since;
        since.start();
        const PriceList list = readPriceList(ctx, hideNull, [&](const QVariant& name) {
            // A null name cannot stand in the status line; the row is listed all the same.
            if (!name.isValid()) {
                Show_Err(
                    ctx.prompts,
                    QStringLiteral("Ошибка выполнения функции: Недопустимое использование Null"),
                    Module, Procedure, errc::InvalidUseOfNull);
                return;
            }
            // The status line repaints: every name of thousands would cost more than the list.
            if (since.elapsed() >= 100) {
                ctx.prompts.status(name.toString());
                since.restart();
            }
        });
        // Price rows that the option left out still make a list, of headers only.
        if (!list.found) {
            ctx.prompts.message(QStringLiteral("Не удалось составить таблицу!"),
                                Prompts::Icon::None, QStringLiteral("Дарвела"));
        } else {
            ctx.prompts.status(QStringLiteral("Формирование ведомости дополнительных наценок..."));
            excel.Excel_Start();
            sp::Workbook book = excel.addWorkbook();
            try {
                sp::Sheet sheet = book.activeSheet();
                writePriceList(sheet, list);
                book.show();
                shown = book;
            } catch (const Error&) {
                try {
                    book.close();
                } catch (const Error&) {
                }
                throw;
            }
        }
    } catch (const Error& e) {
        Show_Err(ctx.prompts, QStringLiteral("Ошибка выполнения функции: ") + e.description(),
                 Module, Procedure, e.number());
    }
    ctx.prompts.status(QStringLiteral("Формирование ведомости окончено"));
    return shown;
}

} // namespace darvela::documents
