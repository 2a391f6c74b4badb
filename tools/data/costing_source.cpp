// The costing base of the source: suppliers, points of sale, units, prices and markup rules.
#include "data/kitchen_source.h"
#include "data/source_reader.h"

namespace darvela::data {

using namespace source;

// Suppliers, points and units are read first, because price and markup rows refer to them by name
// and are resolved against the name lists gathered on the way. products must be filled already,
// since product codes are looked up in it. A row that fails a check is left out of the result, so
// the caller has to look at p before using the base.
CostingBase readCostingBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    CostingBase base;
    QStringList supplierNames, pointNames, unitNames;
    if (auto f = open(src, QStringLiteral("suppliers.csv"), true,
                      {kTitle, QStringLiteral("Комментарий")}, {kTitle}, p)) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        for (const auto& r : f->records())
            if (in.unique(r, kTitle, seen)) {
                // supplierNames grows in step with base.suppliers, so a position in one is the
                // position in the other. Points and units are paired the same way; adding to one
                // list without the other would shift the references stored in prices and markups.
                base.suppliers.push_back(
                    {in.cell(r, kTitle), in.cell(r, QStringLiteral("Комментарий"))});
                supplierNames << in.cell(r, kTitle);
            }
    }
    if (auto f = open(src, QStringLiteral("points.csv"), true, {kTitle, kMarkup}, {kTitle}, p)) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        for (const auto& r : f->records()) {
            bool ok = in.unique(r, kTitle, seen);
            // Called for the check alone: the returned value is dropped and the point keeps the
            // cell's text, unlike price and markup rows, which keep the returned value.
            in.optionalNumber(r, kMarkup, ok);
            if (!ok)
                continue;
            base.points.push_back({in.cell(r, kTitle), in.cell(r, kMarkup)});
            pointNames << in.cell(r, kTitle);
        }
    }
    const QString kUnit = QStringLiteral("Обозначение");
    const QString kKoef = QStringLiteral("Коэффициент");
    if (auto f = open(src, QStringLiteral("units.csv"), true, {kUnit, kKoef}, {kUnit, kKoef}, p)) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        for (const auto& r : f->records()) {
            // The coefficient is read even when the name has failed, so both cells of a row are
            // checked in one run.
            bool ok = in.unique(r, kUnit, seen);
            const auto koef = in.number(r, kKoef, 0, true);
            if (!ok || !koef)
                continue;
            base.units.push_back({in.cell(r, kUnit), *koef});
            unitNames << in.cell(r, kUnit);
        }
    }
    if (auto f = open(
            src, QStringLiteral("prices.csv"), true,
            {kCode, kName, QStringLiteral("Поставщик"), QStringLiteral("Цена"),
             QStringLiteral("Единица"), kMarkup, QStringLiteral("Количество"), kDate},
            {kCode, QStringLiteral("Поставщик"), QStringLiteral("Цена"), QStringLiteral("Единица")},
            p)) {
        Reader in(*f, p);
        // Maps a product code to the row that gave its price. Rows refused by the checks before
        // the emplace are not entered: with row 5 refused and rows 6 and 7 good for one product,
        // row 7 is reported against row 6.
        std::map<int, int> priced;
        for (const auto& r : f->records()) {
            PriceRow row;
            const Product* prod = in.product(r, products);
            const auto supplier = in.named(r, QStringLiteral("Поставщик"), supplierNames,
                                           QStringLiteral("suppliers.csv"));
            const auto unit =
                in.named(r, QStringLiteral("Единица"), unitNames, QStringLiteral("units.csv"));
            const auto price = in.number(r, QStringLiteral("Цена"), 0, false);
            bool ok = prod && supplier && unit && price;
            row.markup = in.optionalNumber(r, kMarkup, ok);
            row.quantity = in.optionalNumber(r, QStringLiteral("Количество"), ok);
            const auto date = in.date(r);
            if (!ok || !date)
                continue;
            // emplace leaves an existing entry alone, so the iterator still gives the number of
            // the first row for the message.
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
            // Stored references count from 1, positions in the name lists from 0: the first
            // supplier is stored as 1, the third as 3.
            row.supplier = *supplier + 1;
            row.unit = *unit + 1;
            row.price = *price;
            row.date = *date;
            base.prices.push_back(row);
        }
    }
    if (auto f = open(src, QStringLiteral("markups.csv"), false,
                      {kCode, kName, QStringLiteral("Точка"), kMarkup, kDate},
                      {kCode, QStringLiteral("Точка"), kMarkup}, p)) {
        Reader in(*f, p);
        // The key is product and point together: product 12 may have one rule at point 1 and
        // another at point 2, but a second row for 12 at point 1 is reported.
        std::map<std::pair<int, int>, int> seen;
        for (const auto& r : f->records()) {
            const Product* prod = in.product(r, products);
            const auto point =
                in.named(r, QStringLiteral("Точка"), pointNames, QStringLiteral("points.csv"));
            bool ok = prod && point;
            const auto markup = in.optionalNumber(r, kMarkup, ok);
            const auto date = in.date(r);
            if (!ok || !date)
                continue;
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
    return base;
}

} // namespace darvela::data
