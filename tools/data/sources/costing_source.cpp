// The costing base of the source: suppliers, points of sale, units, prices and markup rules.
#include "data/sources/kitchen_source.h"
#include "data/sources/source_reader.h"
#include "platform/error.h"

namespace darvela::data {

using namespace source;

namespace {

// A markup in percent: the price rule multiplies the price by (100 + markup) / 100, so one below
// −100 % would make it negative, and −100 % makes it nothing, which the cook hears of.
std::optional<double> markupOf(Reader& in, const CsvFile& f, const CsvFile::Record& r, bool& ok,
                               const QString& nothing, std::vector<Note>& notes) {
    // ok is only ever lowered here, never set back to true, so a fault the caller found earlier
    // survives. With −150 the price factor would be (100 − 150) / 100 = −0.5, hence a fault; −100
    // gives 0 and is kept with a note; −99 passes silently.
    const auto markup = in.optionalNumber(r, kMarkup, ok);
    if (markup && *markup < -100) {
        in.fault(r, QStringLiteral("«%1»: %2 — наценка меньше −100 % сделала бы цену "
                                   "отрицательной")
                        .arg(kMarkup, in.cell(r, kMarkup)));
        ok = false;
    } else if (markup && *markup == -100) {
        notes.push_back({f.path(), r.line, QStringLiteral("наценка −100 %: ") + nothing});
    }
    // A refused markup is returned too: callers must look at ok, not at whether a value came back.
    return markup;
}

// A point's markup is applied as a whole number of percent, which it must fit.
std::optional<int> wholePercent(double markup) {
    // toInt32 reports a number that doesn't fit by throwing; here that becomes an empty result, so
    // the caller can name the row and go on reading.
    try {
        return numbers::toInt32(markup);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

// The order of the files matters: suppliers, points and units fill the name lists that prices and
// markup rules are then resolved against. Faults are gathered in p instead of stopping the read,
// so a base is returned even when rows were dropped, and the caller must see that p is empty
// before writing it.
CostingBase readCostingBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    CostingBase base;
    // Names of a file that could not be read stay unknown: rows naming them are not checked.
    std::optional<Names> supplierNames, pointNames, unitNames;
    // Goes through allRecords() to pick up the names on rows marked faulty. They are kept apart
    // from the accepted names, so that a reference to a refused row can be told from one to a name
    // that exists nowhere.
    const auto refused = [](const CsvFile& f, const QString& column, Names& names) {
        for (const auto& r : f.allRecords())
            if (r.faulty)
                names.refused << f.cell(r, column);
    };
    if (auto f = open(src, QStringLiteral("suppliers.csv"), true,
                      {kTitle, QStringLiteral("Комментарий")}, {kTitle}, p)) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        // emplace() marks the file as read, even if it turns out to have no rows. Without it the
        // list stays unset, which means "unknown" and not "empty".
        refused(*f, kTitle, supplierNames.emplace());
        for (const auto& r : f->records())
            if (in.unique(r, kTitle, seen)) {
                base.suppliers.push_back(
                    {in.cell(r, kTitle), in.cell(r, QStringLiteral("Комментарий"))});
                // Must grow in step with base.suppliers: a name's place in this list is later
                // turned into the supplier's key. The same holds for points and units below.
                supplierNames->list << in.cell(r, kTitle);
            }
    }
    if (auto f = open(src, QStringLiteral("points.csv"), true, {kTitle, kMarkup}, {kTitle}, p,
                      {kMarkup})) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        refused(*f, kTitle, pointNames.emplace());
        for (const auto& r : f->records()) {
            bool ok = in.unique(r, kTitle, seen);
            const auto markup = markupOf(
                in, *f, r, ok,
                QStringLiteral("все продукты точки «%1» будут стоить 0").arg(in.cell(r, kTitle)),
                base.notes);
            // An absent markup counts as 0 here, so an empty result can only mean a markup that
            // doesn't fit an int.
            const auto whole = markup ? wholePercent(*markup) : std::optional<int>(0);
            // A row already at fault gets no second message about the same markup.
            if (ok && !whole) {
                in.fault(r, QStringLiteral("«%1»: %2 — программа считает наценку точки целым "
                                           "числом процентов, не больше 2147483647")
                                .arg(kMarkup, in.cell(r, kMarkup)));
                ok = false;
            }
            if (!ok) {
                // The name is remembered as refused, since rows of markups.csv may still refer to
                // this point.
                pointNames->refused << in.cell(r, kTitle);
                continue;
            }
            // The price rule adds the point's markup rounded to a whole percent, half to even.
            if (markup && double(*whole) != *markup)
                base.notes.push_back(
                    {f->path(), r.line,
                     QStringLiteral("наценка точки «%1» %2 %: программа округляет наценку точки "
                                    "до целого процента (половину — к чётному) и считает %3 %")
                         .arg(in.cell(r, kTitle), in.cell(r, kMarkup))
                         .arg(*whole)});
            // The markup is stored as the source writes it. Rounding shows only in the note: 12.5
            // stays 12.5 in the base while the note says 12, and 13.5 is reported as 14.
            base.points.push_back({in.cell(r, kTitle), in.cell(r, kMarkup)});
            pointNames->list << in.cell(r, kTitle);
        }
    }
    // The program composes no menu without a point of sale.
    if (pointNames && pointNames->list.isEmpty() && pointNames->refused.isEmpty())
        base.notes.push_back({src.file(QStringLiteral("points.csv")), 0,
                              QStringLiteral("нет ни одной точки реализации: меню в программе не "
                                             "составить, пока их не добавят в окне «Точки "
                                             "реализации»")});
    const QString kUnit = QStringLiteral("Обозначение");
    const QString kKoef = QStringLiteral("Коэффициент");
    if (auto f = open(src, QStringLiteral("units.csv"), true, {kUnit, kKoef}, {kUnit, kKoef}, p,
                      {kKoef})) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        refused(*f, kUnit, unitNames.emplace());
        for (const auto& r : f->records()) {
            bool ok = in.unique(r, kUnit, seen);
            // Read before the test below, so a repeated unit with a bad coefficient has both
            // faults looked for in one run.
            const auto koef = in.number(r, kKoef, 0, true);
            if (!ok || !koef) {
                unitNames->refused << in.cell(r, kUnit);
                continue;
            }
            base.units.push_back({in.cell(r, kUnit), *koef});
            unitNames->list << in.cell(r, kUnit);
        }
    }
    if (auto f = open(
            src, QStringLiteral("prices.csv"), true,
            {kCode, kName, QStringLiteral("Поставщик"), QStringLiteral("Цена"),
             QStringLiteral("Единица"), kMarkup, QStringLiteral("Количество"), kDate},
            {kCode, QStringLiteral("Поставщик"), QStringLiteral("Цена"), QStringLiteral("Единица")},
            p, {kCode, QStringLiteral("Цена"), kMarkup, QStringLiteral("Количество"), kDate})) {
        Reader in(*f, p);
        // Product code to the line of its accepted price, for the message about a second one.
        std::map<int, int> priced;
        for (const auto& r : f->records()) {
            PriceRow row;
            // The product, supplier, unit and price are all looked up before any of them is
            // judged, so the cook can mend a row in one go instead of fault by fault.
            const Product* prod = in.product(r, products);
            const auto supplier = in.named(r, QStringLiteral("Поставщик"), supplierNames,
                                           QStringLiteral("suppliers.csv"));
            const auto unit =
                in.named(r, QStringLiteral("Единица"), unitNames, QStringLiteral("units.csv"));
            const auto price = in.number(r, QStringLiteral("Цена"), 0, false);
            // Starts from the four values a price can't do without; the markup and quantity below
            // can then only turn it false.
            bool ok = prod && supplier && unit && price;
            row.markup = markupOf(in, *f, r, ok,
                                  QStringLiteral("цена продукта %1 с ней — 0, блюда с ним будут "
                                                 "рассчитаны без него")
                                      .arg(in.cell(r, kCode)),
                                  base.notes);
            row.quantity = in.optionalNumber(r, QStringLiteral("Количество"), ok);
            // A negative quantity is just noted: the row is still written with it.
            if (row.quantity && *row.quantity < 0)
                base.notes.push_back({f->path(), r.line,
                                      QStringLiteral("«Количество» %1 — меньше 0: так и будет "
                                                     "записано; проверьте, не ошибка ли это")
                                          .arg(in.cell(r, QStringLiteral("Количество")))});
            // Also read before the row is dropped, so that its own faults aren't hidden by earlier
            // ones.
            const auto date = in.date(r);
            if (!ok || !date)
                continue;
            const auto [it, fresh] = priced.emplace(prod->code, r.line);
            if (!fresh) {
                // With two price rows the costing finds no single price and counts the product
                // at 0.
                in.fault(r, QStringLiteral("у продукта %1 уже есть цена в строке %2: у продукта "
                                           "должна быть одна цена")
                                .arg(prod->code)
                                .arg(it->second));
                continue;
            }
            row.product = prod->code;
            // named() gives a place counted from 0, while the keys in the base count from 1: the
            // first supplier of the file, place 0, becomes key 1.
            row.supplier = *supplier + 1;
            row.unit = *unit + 1;
            row.price = *price;
            row.date = *date;
            base.prices.push_back(row);
            // A price of 0 is accepted and written; the note is there because its effect on dishes
            // is easy to miss.
            if (*price == 0)
                base.notes.push_back(
                    {f->path(), r.line,
                     QStringLiteral("у продукта %1 «%2» цена 0: блюда с ним будут рассчитаны без "
                                    "него")
                         .arg(prod->code)
                         .arg(prod->fullName)});
        }
    }
    if (auto f = open(src, QStringLiteral("markups.csv"), false,
                      {kCode, kName, QStringLiteral("Точка"), kMarkup, kDate},
                      {kCode, QStringLiteral("Точка"), kMarkup}, p, {kCode, kMarkup, kDate})) {
        Reader in(*f, p);
        // Keyed by product and point together: one product may have a rule at each of several
        // points, but only one at the same point.
        std::map<std::pair<int, int>, int> seen;
        for (const auto& r : f->records()) {
            const Product* prod = in.product(r, products);
            const auto point =
                in.named(r, QStringLiteral("Точка"), pointNames, QStringLiteral("points.csv"));
            bool ok = prod && point;
            const auto markup =
                markupOf(in, *f, r, ok,
                         QStringLiteral("продукт %1 будет стоить в точке «%2» 0")
                             .arg(in.cell(r, kCode), in.cell(r, QStringLiteral("Точка"))),
                         base.notes);
            const auto date = in.date(r);
            if (!ok || !date)
                continue;
            // The point is shifted to its key here as in the stored rule below, so the set and the
            // base speak of the same number.
            const auto [it, fresh] = seen.emplace(std::pair(prod->code, *point + 1), r.line);
            if (!fresh) {
                // The price rule takes the first rule it finds; a second one would be a trap.
                in.fault(r,
                         QStringLiteral("правило для этого продукта и точки уже есть в строке %1")
                             .arg(it->second));
                continue;
            }
            base.markups.push_back({prod->code, *point + 1, markup, *date});
        }
    }
    // Notes travel with the base and don't prevent writing, unlike the faults in p.
    return base;
}

} // namespace darvela::data
