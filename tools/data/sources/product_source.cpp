// The product base of the source: products, processing variants, seasonal percentages and
// nutrients.
#include "data/sources/kitchen_source.h"
#include "data/sources/source_reader.h"

#include <array>

namespace darvela::data {

using namespace source;

namespace {

const std::array<const char16_t*, 12> kMonths = {u"Январь",   u"Февраль", u"Март",   u"Апрель",
                                                 u"Май",      u"Июнь",    u"Июль",   u"Август",
                                                 u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};

} // namespace

ProductBase readProductBase(const SourceFolder& src, Problems& p) {
    ProductBase base;
    auto products = open(src, QStringLiteral("products.csv"), true,
                         {kCode, kName, QStringLiteral("Краткое наименование"), kKept},
                         {kCode, kName}, p, {kCode, kKept});
    base.readable = products.has_value();
    if (auto& f = products) {
        Reader in(*f, p);
        for (const auto& r : f->allRecords())
            if (const auto code = numbers::parse(in.cell(r, kCode)); r.faulty && code)
                base.refused.insert(int(*code));
        for (const auto& r : f->records()) {
            const auto code = in.code(r);
            Product prod;
            prod.fullName = in.cell(r, kName);
            prod.shortName = in.cell(r, QStringLiteral("Краткое наименование"));
            if (prod.shortName.isEmpty())
                prod.shortName = prod.fullName;
            bool ok = code.has_value();
            if (prod.fullName.isEmpty()) {
                in.fault(r, QStringLiteral("«%1» не заполнено").arg(kName));
                ok = false;
            }
            if (!in.cell(r, kKept).isEmpty()) {
                const auto out = in.number(r, kKept, 0, true, 100);
                ok = ok && out;
                prod.out = out.value_or(100);
            }
            if (!ok) {
                if (code)
                    base.refused.insert(*code);
                continue;
            }
            prod.code = *code;
            prod.file = f->path();
            prod.line = r.line;
            if (base.products.count(*code)) {
                in.fault(r, QStringLiteral("код %1 уже занят продуктом «%2»")
                                .arg(*code)
                                .arg(base.products[*code].fullName));
                continue;
            }
            base.products[*code] = prod;
        }
    }
    if (auto f = open(src, QStringLiteral("processing.csv"), false, {kCode, kName, kMethod, kKept},
                      {kCode, kMethod, kKept}, p, {kCode, kKept})) {
        Reader in(*f, p);
        for (const auto& r : f->records()) {
            const Product* prod = in.product(r, base);
            const QString name = in.cell(r, kMethod);
            const auto kept = in.number(r, kKept, 0, true, 100);
            if (name.isEmpty())
                in.fault(r, QStringLiteral("«%1» не заполнена").arg(kMethod));
            if (!prod || name.isEmpty() || !kept)
                continue;
            auto& variants = base.products[prod->code].variants;
            if (variants.size() == 12) {
                in.fault(r,
                         QStringLiteral("у продукта может быть не больше 12 вариантов обработки"));
                continue;
            }
            variants.emplace_back(name, *kept);
        }
    }
    QStringList monthColumns;
    for (const char16_t* m : kMonths)
        monthColumns << QString::fromUtf16(m);
    if (auto f = open(src, QStringLiteral("seasonal.csv"), false,
                      QStringList{kCode, kName} + monthColumns, QStringList{kCode} + monthColumns,
                      p, QStringList{kCode} + monthColumns)) {
        Reader in(*f, p);
        for (const auto& r : f->records()) {
            const Product* prod = in.product(r, base);
            std::array<double, 12> months{};
            bool ok = prod != nullptr;
            for (int m = 0; m < 12; ++m) {
                // The costing divides by the month's percentage: 0 has no meaning.
                const auto v = in.number(r, monthColumns[m], 0, true, 100);
                ok = ok && v;
                months[size_t(m)] = v.value_or(0);
            }
            if (!ok)
                continue;
            Product& target = base.products[prod->code];
            if (target.months) {
                in.fault(r, QStringLiteral("продукт %1 уже есть в этом файле").arg(prod->code));
            } else if (!target.variants.empty()) {
                // Both would be kept in the same twelve columns.
                in.fault(r,
                         QStringLiteral("у продукта %1 есть варианты обработки в processing.csv; "
                                        "у сезонного продукта вместо них сохранность по месяцам")
                             .arg(prod->code));
            } else {
                target.months = months;
            }
        }
    }
    return base;
}

void readNutrients(const SourceFolder& src, ProductBase& base, Problems& p) {
    const QStringList keys = {kCode, kName};
    auto f = openValues(src, QStringLiteral("nutrients.csv"), keys, p);
    if (!f)
        return;
    Reader in(*f, p);
    std::map<int, int> seen;
    for (const auto& r : f->records()) {
        const Product* prod = in.product(r, base);
        const auto values = rowValues(*f, r, in, keys);
        if (!prod || !values)
            continue;
        const auto [it, fresh] = seen.emplace(prod->code, r.line);
        if (!fresh) {
            in.fault(
                r,
                QStringLiteral("продукт %1 уже есть в строке %2").arg(prod->code).arg(it->second));
            continue;
        }
        base.products[prod->code].per100g = *values;
    }
}

} // namespace darvela::data
