/*
 * Turns a folder of CSV files into the in-memory bases of products, costing data and dishes. The
 * product base comes first, because nutrients, prices, markups and recipes refer to it by code and
 * are checked against it. Reader does the checks of single cells; a row at fault is reported to
 * Problems with its file and line and left out while reading goes on, so one run can list many
 * faults. A returned base may therefore be incomplete, and Problems is where a caller learns of
 * it.
 */
#include "data/kitchen_source.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <set>

namespace darvela::data {

// Chooses per file, not per folder: with prices.csv in own and units.csv only in fallback, each is
// taken from where it is. The path may still name a missing file: the one in fallback when neither
// folder has it, or the one in own when there is no fallback. That path is what a "no file"
// message shows.
QString SourceFolder::file(const QString& name) const {
    const QString mine = QDir(own).filePath(name);
    if (QFileInfo::exists(mine) || fallback.isEmpty())
        return mine;
    return QDir(fallback).filePath(name);
}

bool SourceFolder::has(const QString& name) const {
    return QFileInfo::exists(file(name));
}

// An unknown code gives null and leaves the map as it was, where products[code] would insert an
// empty product. The pointer refers into this base, so it must not outlive it.
const Product* ProductBase::find(int code) const {
    const auto it = products.find(code);
    return it == products.end() ? nullptr : &it->second;
}

namespace {

// Column headings shared by several files. A product's name may stand under kName or kTitle, and
// Reader::product checks it under both.
const QString kCode = QStringLiteral("Код");
const QString kName = QStringLiteral("Наименование");
const QString kTitle = QStringLiteral("Название");
const QString kKept = QStringLiteral("Сохранность");
const QString kMethod = QStringLiteral("Обработка");
const QString kMarkup = QStringLiteral("Наценка");
const QString kDate = QStringLiteral("Дата");

// Calendar order matters: the position here is the index into a product's months, so «Март» fills
// months[2]. The same strings are the headings required in seasonal.csv.
const std::array<const char16_t*, 12> kMonths = {u"Январь",   u"Февраль", u"Март",   u"Апрель",
                                                 u"Май",      u"Июнь",    u"Июль",   u"Август",
                                                 u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};

// One file and the problems found in it, so that every message names the file and the line.
class Reader {
public:
    // Holds references only, so the file and the problem list must outlive the reader. The callers
    // keep the opened file in a local for as long as they use the reader on it.
    Reader(const CsvFile& f, Problems& p) : f_(f), p_(p) {}

    void fault(const CsvFile::Record& r, const QString& what) { p_.add(f_.path(), r.line, what); }
    QString cell(const CsvFile::Record& r, const QString& column) const {
        return f_.cell(r, column);
    }

    // A number, or nothing when the cell is empty; a cell that is no number is reported.
    std::optional<double> optionalNumber(const CsvFile::Record& r, const QString& column,
                                         bool& ok) {
        // Both an empty cell and a malformed one give nothing; only ok tells them apart. It is set
        // to false and never back to true, so a caller can pass the same flag through several
        // cells and test it once at the end.
        const QString s = cell(r, column);
        if (s.isEmpty())
            return std::nullopt;
        const auto v = numbers::parse(s);
        if (!v) {
            fault(r, QStringLiteral("«%1»: «%2» — не число").arg(column, s));
            ok = false;
        }
        return v;
    }

    // A number that must be there, within [min, max]; minExclusive refuses min itself.
    std::optional<double> number(const CsvFile::Record& r, const QString& column, double min,
                                 bool minExclusive, double max = HUGE_VAL) {
        // A local flag keeps the two kinds of nothing apart: a malformed cell has already been
        // reported by optionalNumber, so only a truly empty one gets the "not filled" message.
        bool ok = true;
        const auto v = optionalNumber(r, column, ok);
        if (!ok)
            return std::nullopt;
        if (!v) {
            fault(r, QStringLiteral("«%1» не заполнен").arg(column));
            return std::nullopt;
        }
        // The upper limit is inclusive. With min 0, minExclusive and max 100, as for a percentage
        // kept, 0.5 and 100 pass while 0 and 100.5 are refused.
        if (*v < min || (minExclusive && *v == min) || *v > max) {
            QString range = minExclusive ? QStringLiteral("больше %1").arg(numbers::plain(min))
                                         : QStringLiteral("не меньше %1").arg(numbers::plain(min));
            if (max != HUGE_VAL)
                range += QStringLiteral(" и не больше %1").arg(numbers::plain(max));
            fault(
                r,
                QStringLiteral("«%1»: %2 — должно быть %3").arg(column, numbers::plain(*v), range));
            return std::nullopt;
        }
        return v;
    }

    // A product code: a whole number above 0.
    std::optional<int> code(const CsvFile::Record& r, const QString& column = kCode) {
        const QString s = cell(r, column);
        const auto v = numbers::parse(s);
        // The range is checked before the cast, since converting a double outside the range of int
        // is undefined. So 12 passes, while 12.5, 0 and 2147483648 are refused; a NaN fails too,
        // as it never equals its own floor.
        if (!v || *v != std::floor(*v) || *v < 1 || *v > 2147483647.0) {
            fault(
                r,
                s.isEmpty()
                    ? QStringLiteral("«%1» не заполнен").arg(column)
                    : QStringLiteral("«%1»: «%2» — не код (целое число больше 0)").arg(column, s));
            return std::nullopt;
        }
        return int(*v);
    }

    // A known product; a name given beside the code must be that product's name.
    const Product* product(const CsvFile::Record& r, const ProductBase& base,
                           const QString& column = kCode) {
        // Null means that the row has already been reported, here or in code(), so callers just
        // skip it without a message of their own.
        const auto c = code(r, column);
        if (!c)
            return nullptr;
        const Product* p = base.find(*c);
        if (!p) {
            fault(r, QStringLiteral("неизвестный продукт: кода %1 нет в products.csv").arg(*c));
            return nullptr;
        }
        for (const QString& col : {kName, kTitle}) {
            const QString given = cell(r, col);
            // The name is a cross-check against a mistyped code. It is optional: an absent column
            // or an empty cell passes, and either the full or the short name is accepted.
            if (f_.column(col) >= 0 && !given.isEmpty() && !text::sameName(given, p->fullName) &&
                !text::sameName(given, p->shortName)) {
                fault(r, QStringLiteral("код %1 — это «%2», а в строке «%3»")
                             .arg(*c)
                             .arg(p->fullName, given));
                return nullptr;
            }
        }
        return p;
    }

    // A date dd.mm.yyyy, or "" when the cell is empty.
    std::optional<QString> date(const CsvFile::Record& r, const QString& column = kDate) {
        // There are three outcomes: an empty string for an empty cell, a formatted date, and no
        // value at all for a bad date. Callers test the optional itself, so a row without a date
        // is still good.
        const QString s = cell(r, column);
        if (s.isEmpty())
            return QString();
        const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) {
            fault(r, QStringLiteral("«%1»: «%2» — не дата вида дд.мм.гггг").arg(column, s));
            return std::nullopt;
        }
        return numbers::formatDate(d);
    }

    // The position (from 0) of a name in a list of names, reported when absent.
    std::optional<int> named(const CsvFile::Record& r, const QString& column,
                             const QStringList& names, const QString& where) {
        // The position counts from 0, while the bases store suppliers, units and points from 1;
        // the callers add the 1.
        const QString s = cell(r, column);
        for (int i = 0; i < names.size(); ++i)
            if (text::sameName(names[i], s))
                return i;
        fault(r, s.isEmpty() ? QStringLiteral("«%1» не заполнен").arg(column)
                             : QStringLiteral("«%1»: «%2» нет в %3").arg(column, s, where));
        return std::nullopt;
    }

    // Names that must be unique within the file.
    bool unique(const CsvFile::Record& r, const QString& column, std::map<QString, int>& seen) {
        // The row claims its name at once, even if another cell of it is refused later. A second
        // row with that name is then still reported as a repeat.
        const QString s = cell(r, column);
        if (s.isEmpty()) {
            fault(r, QStringLiteral("«%1» не заполнен").arg(column));
            return false;
        }
        // Names are compared folded, and emplace leaves the first entry in place, so the message
        // points at the line where the name first stood.
        const auto [it, fresh] = seen.emplace(text::fold(s), r.line);
        if (!fresh) {
            fault(r, QStringLiteral("«%1» уже есть в строке %2").arg(s).arg(it->second));
            return false;
        }
        return true;
    }

private:
    const CsvFile& f_;
    Problems& p_;
};

// Reads a file of the source; a missing required file is reported, a missing optional one is
// simply absent.
std::optional<CsvFile> open(const SourceFolder& src, const QString& name, bool required,
                            const QStringList& known, const QStringList& needed, Problems& p) {
    // The caller gets the same empty result for a missing file and for one that cannot be used.
    // Only the message in Problems tells them apart, and a missing optional file leaves none.
    if (!src.has(name)) {
        if (required)
            p.add(src.file(name), QStringLiteral("нет файла"));
        return std::nullopt;
    }
    CsvFile f = CsvFile::read(src.file(name), p);
    if (!f.ok() || !f.checkColumns(known, needed, p))
        return std::nullopt;
    return f;
}

// The header of a nutrient or retention file: the key column, then one column per value.
std::optional<CsvFile> openValues(const SourceFolder& src, const QString& name,
                                  const QStringList& keys, Problems& p) {
    // These files are optional: without one the products simply have no nutrient values, or there
    // are no cooking profiles, and nothing is reported.
    if (!src.has(name))
        return std::nullopt;
    CsvFile f = CsvFile::read(src.file(name), p);
    if (!f.ok())
        return std::nullopt;
    bool good = true;
    std::set<QString> seen;
    // Goes through the whole header before giving up, so that each bad column gets its message in
    // one run.
    for (const QString& h : f.header()) {
        bool key = false;
        for (const QString& k : keys)
            if (text::sameName(h, k))
                key = true;
        if (key)
            continue;
        // Repeats are looked for by field and not by heading, so two different headings that stand
        // for the same value also count as a repeat. One would otherwise silently overwrite the
        // other in rowValues.
        const QString field = composition::fieldForHeader(h);
        if (field.isEmpty()) {
            p.add(f.path(), f.headerLine(),
                  QStringLiteral("неизвестный столбец «%1»: ни одно из значений состава так не "
                                 "называется")
                      .arg(h));
            good = false;
        } else if (!seen.insert(field).second) {
            p.add(f.path(), f.headerLine(), QStringLiteral("столбец «%1» повторяется").arg(h));
            good = false;
        }
    }
    // Only the first key is required, because the rows are looked up by it. The other keys, such
    // as the product's name, may be left out.
    if (f.column(keys.first()) < 0) {
        p.add(f.path(), f.headerLine(), QStringLiteral("нет столбца «%1»").arg(keys.first()));
        good = false;
    }
    if (!good)
        return std::nullopt;
    return f;
}

// The values of one row of a nutrient or retention file, by field.
std::optional<composition::Values> rowValues(const CsvFile& f, const CsvFile::Record& r, Reader& in,
                                             const QStringList& keys) {
    composition::Values values;
    bool ok = true;
    // Walks the columns by position and resolves each heading again, so it relies on openValues
    // having refused unknown and repeated ones.
    for (int c = 0; c < f.header().size(); ++c) {
        const QString field = composition::fieldForHeader(f.header()[c]);
        bool key = false;
        for (const QString& k : keys)
            if (text::sameName(f.header()[c], k))
                key = true;
        if (key || field.isEmpty())
            continue;
        // A row may have fewer cells than the header. The missing ones count as empty, and an
        // empty cell leaves its field out of the map instead of storing 0.
        const QString s = c < r.cells.size() ? r.cells[c].trimmed() : QString();
        if (s.isEmpty())
            continue;
        const auto v = numbers::parse(s);
        if (!v || *v < 0) {
            in.fault(r, QStringLiteral("«%1»: «%2» — не число не меньше 0").arg(f.header()[c], s));
            ok = false;
            // Goes on to the next cell, so that every bad value of the row is reported; the row as
            // a whole is then refused.
            continue;
        }
        values[field] = *v;
    }
    if (!ok)
        return std::nullopt;
    return values;
}

} // namespace

// The three files must be read in this order. The rows of processing.csv and seasonal.csv need the
// products to be known, and the seasonal part refuses products that already have processing
// variants.
ProductBase readProductBase(const SourceFolder& src, Problems& p) {
    ProductBase base;
    if (auto f = open(src, QStringLiteral("products.csv"), true,
                      {kCode, kName, QStringLiteral("Краткое наименование"), kKept}, {kCode, kName},
                      p)) {
        Reader in(*f, p);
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
            // The percentage kept may be left empty, and the product then keeps its default. Once
            // filled it must be above 0 and at most 100.
            if (!in.cell(r, kKept).isEmpty()) {
                const auto out = in.number(r, kKept, 0, true, 100);
                ok = ok && out;
                prod.out = out.value_or(100);
            }
            if (!ok)
                continue;
            prod.code = *code;
            // The first product with a code stays. Assigning without this test would replace it
            // with the later row, name and all.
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
                      {kCode, kMethod, kKept}, p)) {
        Reader in(*f, p);
        for (const auto& r : f->records()) {
            // The checks of product, method and percentage all run before the row is dropped, so
            // one row can give several messages.
            const Product* prod = in.product(r, base);
            const QString name = in.cell(r, kMethod);
            const auto kept = in.number(r, kKept, 0, true, 100);
            if (name.isEmpty())
                in.fault(r, QStringLiteral("«%1» не заполнена").arg(kMethod));
            if (!prod || name.isEmpty() || !kept)
                continue;
            // Indexing inserts nothing here, since product() has just found this code. A
            // thirteenth variant is reported and dropped, and the first twelve stay in file order.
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
    if (auto f =
            open(src, QStringLiteral("seasonal.csv"), false,
                 QStringList{kCode, kName} + monthColumns, QStringList{kCode} + monthColumns, p)) {
        Reader in(*f, p);
        for (const auto& r : f->records()) {
            const Product* prod = in.product(r, base);
            std::array<double, 12> months{};
            bool ok = prod != nullptr;
            // All twelve months are needed. The loop does not stop at a bad one, so each gets its
            // message; the 0 put in its place is not stored, because ok is then false.
            for (int m = 0; m < 12; ++m) {
                // The costing divides by the month's percentage: 0 has no meaning.
                const auto v = in.number(r, monthColumns[m], 0, true, 100);
                ok = ok && v;
                months[size_t(m)] = v.value_or(0);
            }
            if (!ok)
                continue;
            // The row is stored only for a product with neither months nor variants, so a repeated
            // row cannot overwrite the first one.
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

// Fills in products that are already there, so it has to run after readProductBase and before
// readDishBase, which copies these values into the recipe lines.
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
        // Only a row that passed its checks claims the product. A faulty first row therefore does
        // not turn a good second one into a repeat.
        const auto [it, fresh] = seen.emplace(prod->code, r.line);
        if (!fresh) {
            in.fault(
                r,
                QStringLiteral("продукт %1 уже есть в строке %2").arg(prod->code).arg(it->second));
            continue;
        }
        // Replaces the whole set of values for the product; fields whose cells were empty are
        // absent from it.
        base.products[prod->code].per100g = *values;
    }
}

// Suppliers, points and units are read before prices and markups, whose rows name them. The rows
// are resolved against the lists gathered here, so the order of the blocks matters.
CostingBase readCostingBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    CostingBase base;
    // Each list runs parallel to its vector in base: an accepted row is added to both. If one were
    // extended without the other, the numbers stored in prices and markups would point at the
    // wrong entry.
    QStringList supplierNames, pointNames, unitNames;
    if (auto f = open(src, QStringLiteral("suppliers.csv"), true,
                      {kTitle, QStringLiteral("Комментарий")}, {kTitle}, p)) {
        Reader in(*f, p);
        std::map<QString, int> seen;
        for (const auto& r : f->records())
            if (in.unique(r, kTitle, seen)) {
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
            // The number itself is not used: the call only checks the cell and clears ok if it is
            // malformed. The markup is stored below as the text of the cell, which may be empty.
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
            bool ok = in.unique(r, kUnit, seen);
            // Read even when the unit's name was refused, so that both faults are reported. A
            // coefficient of 0 is not accepted.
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
        std::map<int, int> priced;
        for (const auto& r : f->records()) {
            PriceRow row;
            const Product* prod = in.product(r, products);
            const auto supplier = in.named(r, QStringLiteral("Поставщик"), supplierNames,
                                           QStringLiteral("suppliers.csv"));
            const auto unit =
                in.named(r, QStringLiteral("Единица"), unitNames, QStringLiteral("units.csv"));
            // Unlike a unit's coefficient, a price of 0 is allowed; a negative or empty one is
            // not.
            const auto price = in.number(r, QStringLiteral("Цена"), 0, false);
            // Set only after the four required cells have been read, so that each has had its
            // chance to report. The optional markup and quantity can still clear it if they are
            // malformed.
            bool ok = prod && supplier && unit && price;
            row.markup = in.optionalNumber(r, kMarkup, ok);
            row.quantity = in.optionalNumber(r, QStringLiteral("Количество"), ok);
            const auto date = in.date(r);
            if (!ok || !date)
                continue;
            // Done after the other checks, so a refused row does not count as the product's price.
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
            // Stored numbers start at 1: with suppliers A, B and C in the file, a row naming B
            // finds position 1 and stores 2.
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
        // Keyed by product and point together: a product may have a rule for each point, but not
        // two for the same one.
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
            // The markup may be absent here: an empty cell is accepted and passed on as no value,
            // which is not the same as 0.
            base.markups.push_back({prod->code, *point + 1, markup, *date});
        }
    }
    return base;
}

namespace {

// A yield text: one or more numbers joined by "/" or "\" (150/50); stored with "." as decimal
// point. Nothing when a part is no number.
std::optional<std::pair<QString, double>> yieldText(const QString& s) {
    // Gives the cleaned text and the sum of its parts: "150\50" becomes "150/50" and 200. The sum
    // lets the caller refuse a yield that comes to nothing, such as "0/0", while "150/0" passes.
    if (s.isEmpty())
        return std::nullopt;
    const QStringList parts = s.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    QStringList out;
    double total = 0;
    for (const QString& part : parts) {
        const auto v = numbers::parse(part);
        if (!v || *v < 0)
            return std::nullopt;
        out << composition::baseNumber(*v);
        total += *v;
    }
    return std::pair(out.join(QLatin1Char('/')), total);
}

// Four digits are the least and not the most: 7 gives "bld0007" and 12345 gives "bld12345".
QString code4(const QString& prefix, int n) {
    return prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A semi-finished product of the dish being read. Later rows find it by name to hang under it, and
// finish uses line to report it if children, the count of accepted rows directly inside it, is
// still 0.
struct Element {
    QString code;
    QString name;
    int line = 0;
    int children = 0;
};

// The retention profiles: how much of each value a cooking method keeps, in percent.
std::map<QString, composition::Values> readRetention(const SourceFolder& src, Problems& p) {
    // Keyed by the folded name of the method, the same form in which readRecipes looks it up. If
    // the file is absent the map is empty, and a dish that names a method is then reported.
    std::map<QString, composition::Values> profiles;
    const QStringList keys = {kMethod};
    auto f = openValues(src, QStringLiteral("retention.csv"), keys, p);
    if (!f)
        return profiles;
    Reader in(*f, p);
    std::map<QString, int> seen;
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kMethod, seen);
        const auto values = rowValues(*f, r, in, keys);
        if (ok && values)
            profiles[text::fold(in.cell(r, kMethod))] = *values;
    }
    return profiles;
}

// Reads one group in a single pass, where order carries meaning: a dish row opens a recipe and the
// rows after it belong to that recipe until the next dish row. Accepted rows go to g.rows in file
// order, so parents come before their parts. Values are placed by position in row.l: 1 is the
// yield, 12 the parent's code, 14 the row's own code, 16 and 17 gross and net, 19 and 20 the
// names, 22 the composition.
void readRecipes(const CsvFile& f, Group& g, const ProductBase& products,
                 const std::map<QString, composition::Values>& profiles, DishBase& base,
                 Problems& p) {
    Reader in(f, p);
    const QString kDish = QStringLiteral("Блюдо");
    const QString kKind = QStringLiteral("Вид");
    const QString kParent = QStringLiteral("Входит в");
    const QString kYield = QStringLiteral("Выход");
    const QString kGross = QStringLiteral("Брутто");
    const QString kNet = QStringLiteral("Нетто");

    std::map<QString, int> dishLines; // folded name → line of its header row
    QString current;                  // the recipe being read
    QString dishCode;
    int dishLine = 0;
    // Cleared at each dish row, so a recipe can refer only to its own semi-finished products, and
    // their codes start again at pfx0001 in each dish.
    std::vector<Element> semis;
    int productRows = 0;
    bool skipping = false; // the rows of a dish whose own row was refused
    // Starts from what earlier groups have used, since the same base is passed for each group.
    // usedProducts thus gets a code once, in order of first use.
    std::set<int> used(base.usedProducts.begin(), base.usedProducts.end());

    // Checks that need the whole recipe, so they can run only when it has ended: at the next dish
    // row and once more after the last record. A skipped dish is left out, as its rows were not
    // counted.
    const auto finish = [&] {
        if (current.isEmpty() || skipping)
            return;
        if (productRows == 0)
            p.add(f.path(), dishLine,
                  QStringLiteral("в блюде «%1» нет ни одного продукта").arg(current));
        for (const Element& e : semis)
            if (e.children == 0)
                p.add(f.path(), e.line,
                      QStringLiteral("в полуфабрикате «%1» ничего нет").arg(e.name));
    };

    // The cooking method of a dish or semi-finished row.
    const auto kept = [&](const CsvFile::Record& r, bool& ok) -> QString {
        // No method is a valid choice and gives the list for an empty profile. An unknown method
        // clears ok, and the empty text returned then goes nowhere because the row is dropped.
        const QString method = in.cell(r, kMethod);
        if (method.isEmpty())
            return composition::keptList({});
        const auto it = profiles.find(text::fold(method));
        if (it == profiles.end()) {
            in.fault(r, QStringLiteral("обработки «%1» нет в retention.csv").arg(method));
            ok = false;
            return {};
        }
        return composition::keptList(it->second);
    };

    // The masses of a dish or semi-finished row; when empty the unencoded "0" of none.
    const auto mass = [&](const CsvFile::Record& r, const QString& column, RecipeRow& row, int l,
                          const QString& fallback, bool& ok) {
        // An empty cell takes the fallback, or "0" marked raw if there is none. Semi-finished rows
        // pass their yield as the fallback; dish rows pass nothing.
        const QString s = in.cell(r, column);
        if (s.isEmpty()) {
            row.l[size_t(l)] = fallback.isEmpty() ? QStringLiteral("0") : fallback;
            row.raw[size_t(l)] = fallback.isEmpty();
            return;
        }
        const auto v = in.number(r, column, 0, false);
        ok = ok && v;
        row.l[size_t(l)] = composition::baseNumber(v.value_or(0));
    };

    for (const auto& r : f.records()) {
        // The dish may be written on its first row only: an empty cell means the dish above.
        QString dish = in.cell(r, kDish);
        if (dish.isEmpty())
            dish = current;
        const QString kind = in.cell(r, kKind).toLower();
        RecipeRow row;
        // Starts from empty texts, so a position that no branch below sets stays empty.
        for (auto& v : row.l)
            v.clear();
        row.l[0] = dish;
        row.l[3] = QStringLiteral("0"); // kind code
        row.l[4] = QStringLiteral("0"); // second code: none
        row.l[15] = QStringLiteral("0");
        row.raw[15] = true;
        row.l[21] = QStringLiteral("0"); // full-composition flag
        row.l[24] = QStringLiteral("0"); // expand flag, never encoded
        bool ok = true;

        if (kind == QStringLiteral("блюдо")) {
            // Must come before the lines that clear the state, since it reports on the recipe
            // those variables still describe.
            finish();
            current.clear();
            semis.clear();
            productRows = 0;
            if (dish.isEmpty()) {
                in.fault(r, QStringLiteral("«%1» не заполнено").arg(kDish));
                skipping = true;
                continue;
            }
            const auto [it, fresh] = dishLines.emplace(text::fold(dish), r.line);
            if (!fresh) {
                in.fault(
                    r,
                    QStringLiteral("блюдо «%1» уже описано в строке %2").arg(dish).arg(it->second));
                // Its rows are left out without a message of their own each.
                current = dish;
                skipping = true;
                continue;
            }
            // From here on a fault holds back only the dish's own row. The dish still becomes
            // current, so the rows below are checked against it and not reported as standing
            // without a dish.
            skipping = false;
            if (!in.cell(r, kParent).isEmpty()) {
                in.fault(r, QStringLiteral("блюдо ни во что не входит: «%1» должно быть пустым")
                                .arg(kParent));
                ok = false;
            }
            // A dish may have a yield in parts, such as 150/50; what has to be above 0 is their
            // sum.
            const auto y = yieldText(in.cell(r, kYield));
            if (!y || y->second <= 0) {
                in.fault(r, in.cell(r, kYield).isEmpty()
                                ? QStringLiteral("у блюда не указан выход")
                                : QStringLiteral("«%1»: «%2» — не выход (число или части через "
                                                 "«/», например 150/50)")
                                      .arg(kYield, in.cell(r, kYield)));
                ok = false;
            }
            current = dish;
            dishLine = r.line;
            // Counted even when the row has a fault, so a group whose dishes were all refused is
            // not also reported as having none. The count gives the code: the third dish of a
            // group is bld0003.
            g.recipes += 1;
            dishCode = code4(QStringLiteral("bld"), g.recipes);
            row.l[1] = y ? y->first : QString();
            row.l[2] = in.cell(r, kCode); // the recipe number
            // "0" stands for no parent; the rows of the composition have a code here instead.
            row.l[12] = QStringLiteral("0");
            row.l[14] = dishCode;
            mass(r, kGross, row, 16, {}, ok);
            mass(r, kNet, row, 17, {}, ok);
            const QString full = in.cell(r, kTitle);
            row.l[19] = dish;
            row.l[20] = full.isEmpty() ? dish : full;
            row.l[22] = kept(r, ok);
            if (ok)
                g.rows.push_back(row);
            continue;
        }

        if (kind != QStringLiteral("п/ф") && kind != QStringLiteral("полуфабрикат") &&
            kind != QStringLiteral("продукт")) {
            in.fault(r, QStringLiteral("«%1»: «%2» — должно быть «блюдо», «п/ф» или «продукт»")
                            .arg(kKind, in.cell(r, kKind)));
            continue;
        }
        // Covers both ways a dish is refused: without a name, where dish is empty, and as a
        // repeat, where it equals current. A row naming some other dish goes on to the next check
        // and is reported.
        if (skipping && (dish.isEmpty() || text::sameName(dish, current)))
            continue;
        // Rows of a dish must stand together below its dish row. A row that returns to an earlier
        // dish is refused, even though that dish is known.
        if (current.isEmpty() || !text::sameName(dish, current)) {
            in.fault(
                r, QStringLiteral("строка блюда «%1» должна стоять перед его составом").arg(dish));
            continue;
        }
        row.l[0] = current;

        // The parent: the dish, or a semi-finished product named above in the same recipe.
        const QString parentName = in.cell(r, kParent);
        // With no parent named, the row hangs directly under the dish.
        QString parentCode = dishCode;
        Element* parent = nullptr;
        // Only products already read can be found, so a semi-finished product cannot contain
        // itself, directly or through another. The pointer goes into semis and holds only until
        // that vector next grows.
        if (!parentName.isEmpty()) {
            for (Element& e : semis)
                if (text::sameName(e.name, parentName))
                    parent = &e;
            if (!parent) {
                in.fault(r, QStringLiteral("неизвестный полуфабрикат «%1»: он должен быть описан "
                                           "выше в этом блюде")
                                .arg(parentName));
                continue;
            }
            parentCode = parent->code;
        }
        row.l[12] = parentCode;

        if (kind == QStringLiteral("продукт")) {
            const Product* prod = in.product(r, products);
            if (!in.cell(r, kYield).isEmpty()) {
                in.fault(
                    r, QStringLiteral("у продукта выход не указывают: его масса — брутто и нетто"));
                ok = false;
            }
            if (!in.cell(r, kMethod).isEmpty()) {
                in.fault(r, QStringLiteral(
                                "обработку указывают у блюда и полуфабриката, не у продукта"));
                ok = false;
            }
            // Both masses must be above 0, and they are compared only if both could be read. A net
            // mass equal to the gross one is accepted.
            const auto gross = in.number(r, kGross, 0, true);
            const auto net = in.number(r, kNet, 0, true);
            if (gross && net && *net > *gross) {
                in.fault(r, QStringLiteral("нетто %1 больше брутто %2")
                                .arg(numbers::plain(*net), numbers::plain(*gross)));
                ok = false;
            }
            // Nothing shared has been changed up to here, so a refused row leaves no trace in the
            // counts or in the used products.
            if (!prod || !gross || !net || !ok)
                continue;
            row.l[13] = QString::number(prod->code);
            row.l[14] = code4(QStringLiteral("pro"), prod->code);
            row.l[16] = composition::baseNumber(*gross);
            row.l[17] = composition::baseNumber(*net);
            row.l[19] = prod->shortName;
            row.l[20] = prod->fullName;
            // The values of the line's own mass: the reader scales them with the yield.
            composition::Values values;
            // Scales from 100 g to the net mass: 12 per 100 g in a line of 50 g net gives 12 * 50
            // / 100 = 6.
            for (const auto& [field, per100] : prod->per100g)
                values[field] = per100 * *net / 100;
            // A huge value per 100 g overflows for the line's mass: the row is at fault.
            try {
                // Calculated before the counters below are touched, so a row dropped by the
                // exception does not count as content of its parent or of the dish.
                row.l[22] = values.empty() ? QString() : composition::productList(values);
            } catch (const Error& e) {
                in.fault(r, QStringLiteral("состав продукта для этой массы не вычисляется: ") +
                                e.description());
                continue;
            }
            if (parent)
                parent->children += 1;
            productRows += 1;
            // insert tells whether the code is new, which keeps the vector free of repeats without
            // searching it.
            if (used.insert(prod->code).second)
                base.usedProducts.push_back(prod->code);
            g.rows.push_back(row);
            continue;
        }

        // A semi-finished product.
        const QString name = in.cell(r, kTitle);
        if (name.isEmpty()) {
            in.fault(r, QStringLiteral("у полуфабриката не заполнено «%1»").arg(kTitle));
            continue;
        }
        // The inner loop cannot skip the outer record with continue, so the result is carried out
        // in a flag. Names have to be unique within the dish because the parts refer to them.
        bool twice = false;
        for (const Element& e : semis)
            if (text::sameName(e.name, name)) {
                in.fault(
                    r,
                    QStringLiteral("полуфабрикат «%1» уже есть в строке %2").arg(name).arg(e.line));
                twice = true;
            }
        if (twice)
            continue;
        if (!in.cell(r, kCode).isEmpty()) {
            in.fault(r, QStringLiteral("у полуфабриката «%1» не заполняют").arg(kCode));
            ok = false;
        }
        // Its yield is added into its parent as one plain number: a composite one would fail.
        const auto y = numbers::parse(in.cell(r, kYield));
        // Plain parse and not yieldText: "150/50" is fine for a dish but is refused here.
        if (!y || *y <= 0) {
            in.fault(r, QStringLiteral("«%1» полуфабриката — одно число больше 0, а здесь «%2»")
                            .arg(kYield, in.cell(r, kYield)));
            ok = false;
        }
        const QString yieldBase = y ? composition::baseNumber(*y) : QString();
        // Numbered from the products accepted so far: after two, the next is pfx0003. A refused
        // row uses up no number, but rows that name it as their parent are then reported as having
        // an unknown one.
        const Element e{code4(QStringLiteral("pfx"), int(semis.size()) + 1), name, r.line, 0};
        row.l[1] = yieldBase;
        row.l[14] = e.code;
        // Gross and net default to the yield: with a yield of 120 and both cells empty, both
        // become the text for 120.
        mass(r, kGross, row, 16, yieldBase, ok);
        mass(r, kNet, row, 17, yieldBase, ok);
        row.l[19] = name;
        row.l[20] = name;
        row.l[22] = kept(r, ok);
        if (!ok)
            continue;
        // Has to come before push_back, which may move the vector's elements and leave parent
        // dangling.
        if (parent)
            parent->children += 1;
        semis.push_back(e);
        g.rows.push_back(row);
    }
    // The last dish has no dish row after it, so its checks run here.
    finish();
}

} // namespace

// Reads the catalogue of groups and, for each accepted row, the file dishes/<table>.csv named
// after its table. The products should already have their nutrients, since the recipe lines take
// the values from them.
DishBase readDishBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    DishBase base;
    // Read through src, so the profiles may come from the fallback folder, unlike the groups and
    // recipes below.
    const auto profiles = readRetention(src, p);
    const QString kTable = QStringLiteral("Таблица");
    // Groups and recipes belong to this base alone: they never come from the main source.
    const SourceFolder own{src.own, {}};
    auto f = open(own, QStringLiteral("groups.csv"), true, {kTable, kTitle}, {kTable, kTitle}, p);
    if (!f)
        return base;
    Reader in(*f, p);
    std::map<QString, int> tables, names;
    // Anchored at both ends, so the whole name has to fit: a Latin letter first, then letters,
    // digits or "_". The name also becomes part of a file name below.
    const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kTable, tables);
        // The call stands to the left of && on purpose: the other way round, a bad table name
        // would skip it, and the title would be neither checked nor remembered.
        ok = in.unique(r, kTitle, names) && ok;
        const QString table = in.cell(r, kTable);
        // Looks at the form of the name only if both names were filled and unique, so a row that
        // has been reported gets no second message here.
        if (ok &&
            (!plain.match(table).hasMatch() || text::sameName(table, QStringLiteral("Base_ID")) ||
             table.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))) {
            in.fault(r,
                     QStringLiteral("«%1»: «%2» — имя таблицы пишут латинскими буквами, цифрами и "
                                    "«_», с буквы; Base_ID занято каталогом")
                         .arg(kTable, table));
            ok = false;
        }
        if (!ok)
            continue;
        const QString name = QStringLiteral("dishes/%1.csv").arg(table);
        // A missing recipe file is a fault of this row in groups.csv, so it is reported there with
        // the line, and the other groups are still read.
        if (!own.has(name)) {
            in.fault(r, QStringLiteral("нет файла %1").arg(own.file(name)));
            continue;
        }
        CsvFile dishes = CsvFile::read(own.file(name), p);
        if (!dishes.ok() ||
            !dishes.checkColumns({QStringLiteral("Блюдо"), QStringLiteral("Вид"), kTitle,
                                  QStringLiteral("Входит в"), kCode, QStringLiteral("Выход"),
                                  QStringLiteral("Брутто"), QStringLiteral("Нетто"), kMethod},
                                 {QStringLiteral("Блюдо"), QStringLiteral("Вид"), kCode,
                                  QStringLiteral("Выход"), QStringLiteral("Брутто"),
                                  QStringLiteral("Нетто")},
                                 p))
            continue;
        Group g{table, in.cell(r, kTitle), 0, {}};
        readRecipes(dishes, g, products, profiles, base, p);
        // recipes counts the dish rows that were named and not repeated, even if they had other
        // faults, so this message is for a file with no such row.
        if (g.recipes == 0)
            p.add(dishes.path(), QStringLiteral("в группе нет ни одного блюда"));
        // The group is added even if it has faults or no dishes; its presence here does not mean
        // that its file was in order. g is moved from and must not be used after this.
        base.groups.push_back(std::move(g));
    }
    // Reported only if the file has no rows at all. If there were rows and each was refused, they
    // already have their own messages.
    if (base.groups.empty() && f->records().empty())
        p.add(f->path(), QStringLiteral("нет ни одной группы блюд"));
    return base;
}

} // namespace darvela::data
