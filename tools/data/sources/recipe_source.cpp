// The dish bases of the source: groups, recipes and the retention of cooking methods.
#include "data/sources/kitchen_source.h"
#include "data/sources/source_reader.h"
#include "platform/error.h"

#include <QRegularExpression>
#include <set>

namespace darvela::data {

using namespace source;

namespace {

// A yield text: one or more numbers joined by "/" or "\" (150/50); stored with "." as decimal
// point. Nothing when a part is no number.
std::optional<std::pair<QString, double>> yieldText(const QString& s) {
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

QString code4(const QString& prefix, int n) {
    return prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

struct Element {
    QString code;
    QString name;
    int line = 0;
    int children = 0;
};

// The retention profiles: how much of each value a cooking method keeps, in percent. Nothing
// when the file is absent or could not be read.
struct Retention {
    QString file;
    bool absent = false;
    std::optional<std::map<QString, composition::Values>> profiles;
};

Retention readRetention(const SourceFolder& src, Problems& p) {
    Retention retention{
        src.file(QStringLiteral("retention.csv")), !src.has(QStringLiteral("retention.csv")), {}};
    const QStringList keys = {kMethod};
    auto f = openValues(src, QStringLiteral("retention.csv"), keys, p);
    if (!f)
        return retention;
    auto& profiles = retention.profiles.emplace();
    Reader in(*f, p);
    std::map<QString, int> seen;
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kMethod, seen);
        const auto values = rowValues(*f, r, in, keys);
        if (ok && values)
            profiles[text::fold(in.cell(r, kMethod))] = *values;
    }
    return retention;
}

void readRecipes(const CsvFile& f, Group& g, const ProductBase& products, Retention& retention,
                 DishBase& base, Problems& p) {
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
    std::vector<Element> semis;
    int productRows = 0;
    bool skipping = false; // the rows of a dish whose own row was refused
    std::set<int> used(base.usedProducts.begin(), base.usedProducts.end());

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
        const QString method = in.cell(r, kMethod);
        if (method.isEmpty())
            return composition::keptList({});
        if (!retention.profiles) {
            // Said once: the file is missing, not each method.
            if (retention.absent) {
                in.fault(r, QStringLiteral("обработка «%1» названа, а файла %2 нет")
                                .arg(method, retention.file));
                retention.absent = false;
            } else {
                p.unchecked(retention.file, QStringLiteral("обработки"), f.path());
            }
            ok = false;
            return {};
        }
        const auto it = retention.profiles->find(text::fold(method));
        if (it == retention.profiles->end()) {
            in.fault(r, QStringLiteral("обработки «%1» нет в retention.csv%2")
                            .arg(method, oddCharacters(method)));
            ok = false;
            return {};
        }
        return composition::keptList(it->second);
    };

    // The masses of a dish or semi-finished row; when empty the unencoded "0" of none.
    const auto mass = [&](const CsvFile::Record& r, const QString& field, RecipeRow& row,
                          int column, const QString& fallback, bool& ok) {
        const QString s = in.cell(r, field);
        if (s.isEmpty()) {
            row.l(column) = fallback.isEmpty() ? QStringLiteral("0") : fallback;
            row.raw(column) = fallback.isEmpty();
            return;
        }
        const auto v = in.number(r, field, 0, false);
        ok = ok && v;
        row.l(column) = composition::baseNumber(v.value_or(0));
    };

    for (const auto& r : f.allRecords()) {
        const QString own = in.cell(r, kDish);
        const QString dish = own.isEmpty() ? current : own;
        const QString kind = in.cell(r, kKind).toLower();
        const bool partRow = kind == QStringLiteral("п/ф") ||
                             kind == QStringLiteral("полуфабрикат") ||
                             kind == QStringLiteral("продукт");
        if (r.faulty) {
            // Reported once already. A dish row takes its products with it; a part of a recipe
            // is simply left out.
            if (kind == QStringLiteral("блюдо") || (!partRow && !own.isEmpty())) {
                finish();
                current = own;
                semis.clear();
                productRows = 0;
                skipping = true;
            } else if (kind == QStringLiteral("продукт")) {
                productRows += 1;
            } else if (partRow && !in.cell(r, kTitle).isEmpty()) {
                // The rows below it name it: they add no fault of their own.
                semis.push_back({QString(), in.cell(r, kTitle), r.line, 1});
            }
            continue;
        }
        RecipeRow row;
        row.l(1) = dish;
        row.l(4) = QStringLiteral("0"); // kind code
        row.l(5) = QStringLiteral("0"); // second code: none
        row.l(16) = QStringLiteral("0");
        row.raw(16) = true;
        row.l(22) = QStringLiteral("0"); // full-composition flag
        row.l(25) = QStringLiteral("0"); // expand flag, never encoded
        bool ok = true;

        if (kind == QStringLiteral("блюдо")) {
            finish();
            current.clear();
            semis.clear();
            productRows = 0;
            // An empty name is no repetition of the dish above.
            if (own.isEmpty()) {
                in.fault(r, QStringLiteral("«%1» не заполнено: у строки вида «блюдо» должно быть "
                                           "имя блюда")
                                .arg(kDish));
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
            skipping = false;
            if (!in.cell(r, kParent).isEmpty()) {
                in.fault(r, QStringLiteral("блюдо ни во что не входит: «%1» должно быть пустым")
                                .arg(kParent));
                ok = false;
            }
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
            g.recipes += 1;
            dishCode = code4(QStringLiteral("bld"), g.recipes);
            row.l(2) = y ? y->first : QString();
            row.l(3) = in.cell(r, kCode); // the recipe number
            row.l(13) = QStringLiteral("0");
            row.l(15) = dishCode;
            mass(r, kGross, row, 17, {}, ok);
            mass(r, kNet, row, 18, {}, ok);
            const QString full = in.cell(r, kTitle);
            row.l(20) = dish;
            row.l(21) = full.isEmpty() ? dish : full;
            row.l(23) = kept(r, ok);
            if (ok)
                g.rows.push_back(row);
            continue;
        }

        if (!partRow) {
            in.fault(r, QStringLiteral("«%1»: «%2» — должно быть «блюдо», «п/ф» или «продукт»")
                            .arg(kKind, in.cell(r, kKind)));
            continue;
        }
        if (skipping && (dish.isEmpty() || text::sameName(dish, current)))
            continue;
        if (current.isEmpty() || !text::sameName(dish, current)) {
            in.fault(r, QStringLiteral("строка блюда «%1» должна стоять перед его составом%2")
                            .arg(dish, oddCharacters(dish)));
            continue;
        }
        row.l(1) = current;

        // The parent: the dish, or a semi-finished product named above in the same recipe.
        const QString parentName = in.cell(r, kParent);
        QString parentCode = dishCode;
        Element* parent = nullptr;
        if (!parentName.isEmpty()) {
            for (Element& e : semis)
                if (text::sameName(e.name, parentName))
                    parent = &e;
            if (!parent) {
                in.fault(r, QStringLiteral("неизвестный полуфабрикат «%1»: он должен быть описан "
                                           "выше в этом блюде%2")
                                .arg(parentName, oddCharacters(parentName)));
                continue;
            }
            parentCode = parent->code;
        }
        row.l(13) = parentCode;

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
            const auto gross = in.number(r, kGross, 0, true);
            const auto net = in.number(r, kNet, 0, true);
            if (gross && net && *net > *gross) {
                in.fault(r, QStringLiteral("нетто %1 больше брутто %2")
                                .arg(numbers::plain(*net), numbers::plain(*gross)));
                ok = false;
            }
            // A product row is the recipe's, refused or not: its fault is told once, here or
            // where its product is.
            if (parent)
                parent->children += 1;
            productRows += 1;
            if (!prod || !gross || !net || !ok)
                continue;
            row.l(14) = QString::number(prod->code);
            row.l(15) = code4(QStringLiteral("pro"), prod->code);
            row.l(17) = composition::baseNumber(*gross);
            row.l(18) = composition::baseNumber(*net);
            row.l(20) = prod->shortName;
            row.l(21) = prod->fullName;
            // The values of the line's own mass: the reader scales them with the yield.
            composition::Values values;
            for (const auto& [field, per100] : prod->per100g)
                values[field] = per100 * *net / 100;
            // A huge value per 100 g overflows for the line's mass: the row is at fault.
            try {
                row.l(23) = values.empty() ? QString() : composition::productList(values);
            } catch (const Error& e) {
                in.fault(r, QStringLiteral("состав продукта для этой массы не вычисляется: ") +
                                e.description());
                continue;
            }
            if (used.insert(prod->code).second) {
                base.usedProducts.push_back(prod->code);
                base.firstUseAt[prod->code] = {f.path(), r.line};
            }
            g.rows.push_back(row);
            continue;
        }

        // A semi-finished product.
        const QString name = in.cell(r, kTitle);
        if (name.isEmpty()) {
            in.fault(r, QStringLiteral("у полуфабриката не заполнено «%1»").arg(kTitle));
            continue;
        }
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
        if (!y || *y <= 0) {
            in.fault(r, QStringLiteral("«%1» полуфабриката — одно число больше 0, а здесь «%2»")
                            .arg(kYield, in.cell(r, kYield)));
            ok = false;
        }
        const QString yieldBase = y ? composition::baseNumber(*y) : QString();
        const Element e{code4(QStringLiteral("pfx"), int(semis.size()) + 1), name, r.line, 0};
        row.l(2) = yieldBase;
        row.l(15) = e.code;
        mass(r, kGross, row, 17, yieldBase, ok);
        mass(r, kNet, row, 18, yieldBase, ok);
        row.l(20) = name;
        row.l(21) = name;
        row.l(23) = kept(r, ok);
        // Refused or not, it is known to the rows below it, which add no fault of their own.
        if (parent)
            parent->children += 1;
        semis.push_back(e);
        if (ok)
            g.rows.push_back(row);
    }
    finish();
}

} // namespace

DishBase readDishBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    DishBase base;
    Retention retention = readRetention(src, p);
    const QString kTable = QStringLiteral("Таблица");
    // Groups and recipes belong to this base alone: they never come from the main source.
    const SourceFolder own{src.own, {}};
    auto f = open(own, QStringLiteral("groups.csv"), true, {kTable, kTitle}, {kTable, kTitle}, p);
    if (!f)
        return base;
    Reader in(*f, p);
    std::map<QString, int> tables, names;
    const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kTable, tables);
        ok = in.unique(r, kTitle, names) && ok;
        const QString table = in.cell(r, kTable);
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
        if (!own.has(name)) {
            in.fault(r, QStringLiteral("нет файла %1").arg(own.file(name)));
            continue;
        }
        CsvFile dishes = CsvFile::read(own.file(name), p, [](const QString& column) {
            // The dish's "Код" is its recipe number, a text.
            return text::sameName(column, QStringLiteral("Выход")) ||
                   text::sameName(column, QStringLiteral("Брутто")) ||
                   text::sameName(column, QStringLiteral("Нетто"));
        });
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
        readRecipes(dishes, g, products, retention, base, p);
        if (g.recipes == 0)
            p.add(dishes.path(), QStringLiteral("в группе нет ни одного блюда"));
        base.groups.push_back(std::move(g));
    }
    if (base.groups.empty() && f->records().empty())
        p.add(f->path(), QStringLiteral("нет ни одной группы блюд"));
    return base;
}

} // namespace darvela::data
