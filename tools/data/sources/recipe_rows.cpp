// The rows of one recipe file: a dish row opens a recipe, the rows below it are its semi-finished
// products and products.
#include "data/sources/recipe_rows.h"

#include "data/sources/source_reader.h"
#include "platform/error.h"

#include <QRegularExpression>
#include <set>
#include <vector>

namespace darvela::data::source {

namespace {

const QString kDish = QStringLiteral("Блюдо");
const QString kKind = QStringLiteral("Вид");
const QString kParent = QStringLiteral("Входит в");
const QString kYield = QStringLiteral("Выход");
const QString kGross = QStringLiteral("Брутто");
const QString kNet = QStringLiteral("Нетто");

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

// One file read row by row; the recipe being read is the state between rows.
class RecipeFile {
public:
    RecipeFile(const CsvFile& f, Group& g, const ProductBase& products, Retention& retention,
               DishBase& base, Problems& p)
        : f_(f), g_(g), products_(products), retention_(retention), base_(base), p_(p), in_(f, p),
          used_(base.usedProducts.begin(), base.usedProducts.end()) {}

    void read() {
        for (const auto& r : f_.allRecords())
            row(r);
        finish();
    }

private:
    void row(const CsvFile::Record& r);
    void faultyRow(const CsvFile::Record& r, const QString& own, const QString& kind, bool partRow);
    void dishRow(const CsvFile::Record& r, const QString& own, RecipeRow& row);
    void productRow(const CsvFile::Record& r, Element* parent, RecipeRow& row);
    void semiRow(const CsvFile::Record& r, Element* parent, RecipeRow& row);
    void finish();
    QString kept(const CsvFile::Record& r, bool& ok);
    void mass(const CsvFile::Record& r, const QString& field, RecipeRow& row, int column,
              const QString& fallback, bool& ok);
    void startRecipe(const QString& name, bool skip) {
        finish();
        current_ = name;
        semis_.clear();
        productRows_ = 0;
        skipping_ = skip;
    }

    const CsvFile& f_;
    Group& g_;
    const ProductBase& products_;
    Retention& retention_;
    DishBase& base_;
    Problems& p_;
    Reader in_;

    std::map<QString, int> dishLines_;                 // name → line of its header row
    std::map<QString, std::pair<QString, int>> looks_; // look of a name → that name and line
    QString current_;                                  // the recipe being read
    QString dishCode_;
    int dishLine_ = 0;
    std::vector<Element> semis_;
    int productRows_ = 0;
    bool skipping_ = false; // the rows of a dish whose own row was refused
    std::set<int> used_;
};

void RecipeFile::finish() {
    if (current_.isEmpty() || skipping_)
        return;
    if (productRows_ == 0)
        p_.add(f_.path(), dishLine_,
               QStringLiteral("в блюде «%1» нет ни одного продукта").arg(current_));
    for (const Element& e : semis_)
        if (e.children == 0)
            p_.add(f_.path(), e.line,
                   QStringLiteral("в полуфабрикате «%1» ничего нет").arg(e.name));
}

// The cooking method of a dish or semi-finished row.
QString RecipeFile::kept(const CsvFile::Record& r, bool& ok) {
    const QString method = in_.cell(r, kMethod);
    if (method.isEmpty())
        return composition::keptList({});
    if (!retention_.profiles) {
        // Said once: the file is missing, not each method.
        if (retention_.absent) {
            in_.fault(r, QStringLiteral("обработка «%1» названа, а файла %2 нет")
                             .arg(method, retention_.file));
            retention_.absent = false;
        } else {
            p_.unchecked(retention_.file, QStringLiteral("обработки"), f_.path());
        }
        ok = false;
        return {};
    }
    const auto it = retention_.profiles->find(text::fold(method));
    if (it == retention_.profiles->end()) {
        in_.fault(r, QStringLiteral("обработки «%1» нет в retention.csv%2")
                         .arg(method, oddCharacters(method)));
        ok = false;
        return {};
    }
    return composition::keptList(it->second);
}

// The masses of a dish or semi-finished row; when empty the unencoded "0" of none.
void RecipeFile::mass(const CsvFile::Record& r, const QString& field, RecipeRow& row, int column,
                      const QString& fallback, bool& ok) {
    const QString s = in_.cell(r, field);
    if (s.isEmpty()) {
        row.l(column) = fallback.isEmpty() ? QStringLiteral("0") : fallback;
        row.raw(column) = fallback.isEmpty();
        return;
    }
    const auto v = in_.number(r, field, 0, false);
    ok = ok && v;
    row.l(column) = composition::baseNumber(v.value_or(0));
}

void RecipeFile::row(const CsvFile::Record& r) {
    const QString own = in_.cell(r, kDish);
    const QString dish = own.isEmpty() ? current_ : own;
    const QString kind = in_.cell(r, kKind).toLower();
    const bool partRow = kind == QStringLiteral("п/ф") || kind == QStringLiteral("полуфабрикат") ||
                         kind == QStringLiteral("продукт");
    if (r.faulty) {
        faultyRow(r, own, kind, partRow);
        return;
    }
    RecipeRow row;
    row.l(1) = dish;
    row.l(4) = QStringLiteral("0"); // kind code
    row.l(5) = QStringLiteral("0"); // second code: none
    row.l(16) = QStringLiteral("0");
    row.raw(16) = true;
    row.l(22) = QStringLiteral("0"); // full-composition flag
    row.l(25) = QStringLiteral("0"); // expand flag, never encoded

    if (kind == QStringLiteral("блюдо")) {
        dishRow(r, own, row);
        return;
    }
    if (!partRow) {
        in_.fault(r, QStringLiteral("«%1»: «%2» — должно быть «блюдо», «п/ф» или «продукт»")
                         .arg(kKind, in_.cell(r, kKind)));
        return;
    }
    if (skipping_ && (dish.isEmpty() || dish == current_))
        return;
    if (current_.isEmpty() || dish != current_) {
        // Names that differ in letter case are two recipes: the row names another one.
        const QString other =
            !current_.isEmpty() && text::sameName(dish, current_)
                ? QStringLiteral("; блюдо выше — «%1»: имена, различающиеся регистром букв, — "
                                 "разные блюда")
                      .arg(current_)
                : QString();
        in_.fault(r, QStringLiteral("строка блюда «%1» должна стоять перед его составом%2%3")
                         .arg(dish, oddCharacters(dish), other));
        return;
    }
    row.l(1) = current_;

    // The parent: the dish, or a semi-finished product named above in the same recipe.
    const QString parentName = in_.cell(r, kParent);
    QString parentCode = dishCode_;
    Element* parent = nullptr;
    if (!parentName.isEmpty()) {
        for (Element& e : semis_)
            if (text::sameName(e.name, parentName))
                parent = &e;
        if (!parent) {
            in_.fault(r, QStringLiteral("неизвестный полуфабрикат «%1»: он должен быть описан "
                                        "выше в этом блюде%2")
                             .arg(parentName, oddCharacters(parentName)));
            return;
        }
        parentCode = parent->code;
    }
    row.l(13) = parentCode;
    if (kind == QStringLiteral("продукт"))
        productRow(r, parent, row);
    else
        semiRow(r, parent, row);
}

// Reported once already. A dish row takes its products with it; a part of a recipe is simply
// left out.
void RecipeFile::faultyRow(const CsvFile::Record& r, const QString& own, const QString& kind,
                           bool partRow) {
    if (kind == QStringLiteral("блюдо") || (!partRow && !own.isEmpty())) {
        startRecipe(own, true);
    } else if (kind == QStringLiteral("продукт")) {
        productRows_ += 1;
    } else if (partRow && !in_.cell(r, kTitle).isEmpty()) {
        // The rows below it name it: they add no fault of their own.
        semis_.push_back({QString(), in_.cell(r, kTitle), r.line, 1});
    }
}

void RecipeFile::dishRow(const CsvFile::Record& r, const QString& own, RecipeRow& row) {
    startRecipe({}, skipping_);
    // An empty name is no repetition of the dish above.
    if (own.isEmpty()) {
        in_.fault(r, QStringLiteral("«%1» не заполнено: у строки вида «блюдо» должно быть "
                                    "имя блюда")
                         .arg(kDish));
        skipping_ = true;
        return;
    }
    const QString& dish = own;
    // Recipes are told apart by their encoded names, so names that differ in letter case are
    // two recipes; names that only look alike are two as well, which the cook should hear of.
    const auto [it, fresh] = dishLines_.emplace(dish, r.line);
    if (fresh) {
        const auto [look, first] = looks_.emplace(lookOf(dish), std::pair(dish, r.line));
        if (!first && text::fold(look->second.first) != text::fold(dish))
            base_.notes.push_back(
                {f_.path(), r.line,
                 QStringLiteral("блюдо «%1» выглядит так же, как «%2» из строки %3, но это другое "
                                "имя%4%5: в программе будут два блюда, на вид одинаковых")
                     .arg(dish, look->second.first)
                     .arg(look->second.second)
                     .arg(oddCharacters(dish), oddCharacters(look->second.first))});
    }
    if (!fresh) {
        in_.fault(r,
                  QStringLiteral("блюдо «%1» уже описано в строке %2").arg(dish).arg(it->second));
        // Its rows are left out without a message of their own each.
        current_ = dish;
        skipping_ = true;
        return;
    }
    skipping_ = false;
    bool ok = true;
    if (!in_.cell(r, kParent).isEmpty()) {
        in_.fault(
            r, QStringLiteral("блюдо ни во что не входит: «%1» должно быть пустым").arg(kParent));
        ok = false;
    }
    const auto y = yieldText(in_.cell(r, kYield));
    if (!y || y->second <= 0) {
        in_.fault(r, in_.cell(r, kYield).isEmpty()
                         ? QStringLiteral("у блюда не указан выход")
                         : QStringLiteral("«%1»: «%2» — не выход (число или части через "
                                          "«/», например 150/50)")
                               .arg(kYield, in_.cell(r, kYield)));
        ok = false;
    }
    current_ = dish;
    dishLine_ = r.line;
    g_.recipes += 1;
    dishCode_ = code4(QStringLiteral("bld"), g_.recipes);
    row.l(2) = y ? y->first : QString();
    row.l(3) = in_.cell(r, kCode); // the recipe number
    row.l(13) = QStringLiteral("0");
    row.l(15) = dishCode_;
    mass(r, kGross, row, 17, {}, ok);
    mass(r, kNet, row, 18, {}, ok);
    const QString full = in_.cell(r, kTitle);
    row.l(20) = dish;
    row.l(21) = full.isEmpty() ? dish : full;
    row.l(23) = kept(r, ok);
    if (ok)
        g_.rows.push_back(row);
}

void RecipeFile::productRow(const CsvFile::Record& r, Element* parent, RecipeRow& row) {
    bool ok = true;
    const Product* prod = in_.product(r, products_);
    if (!in_.cell(r, kYield).isEmpty()) {
        in_.fault(r, QStringLiteral("у продукта выход не указывают: его масса — брутто и нетто"));
        ok = false;
    }
    if (!in_.cell(r, kMethod).isEmpty()) {
        in_.fault(r, QStringLiteral("обработку указывают у блюда и полуфабриката, не у продукта"));
        ok = false;
    }
    const auto gross = in_.number(r, kGross, 0, true);
    const auto net = in_.number(r, kNet, 0, true);
    if (gross && net && *net > *gross) {
        in_.fault(r, QStringLiteral("нетто %1 больше брутто %2")
                         .arg(numbers::plain(*net), numbers::plain(*gross)));
        ok = false;
    }
    // A product row is the recipe's, refused or not: its fault is told once, here or where its
    // product is.
    if (parent)
        parent->children += 1;
    productRows_ += 1;
    if (!prod || !gross || !net || !ok)
        return;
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
        in_.fault(r, QStringLiteral("состав продукта для этой массы не вычисляется: ") +
                         e.description());
        return;
    }
    if (used_.insert(prod->code).second) {
        base_.usedProducts.push_back(prod->code);
        base_.firstUseAt[prod->code] = {f_.path(), r.line};
    }
    g_.rows.push_back(row);
}

void RecipeFile::semiRow(const CsvFile::Record& r, Element* parent, RecipeRow& row) {
    bool ok = true;
    const QString name = in_.cell(r, kTitle);
    if (name.isEmpty()) {
        in_.fault(r, QStringLiteral("у полуфабриката не заполнено «%1»").arg(kTitle));
        return;
    }
    bool twice = false;
    for (const Element& e : semis_)
        if (text::sameName(e.name, name)) {
            in_.fault(
                r, QStringLiteral("полуфабрикат «%1» уже есть в строке %2").arg(name).arg(e.line));
            twice = true;
        }
    if (twice)
        return;
    if (!in_.cell(r, kCode).isEmpty()) {
        in_.fault(r, QStringLiteral("у полуфабриката «%1» не заполняют").arg(kCode));
        ok = false;
    }
    // Its yield is added into its parent as one plain number: a composite one would fail.
    const auto y = numbers::parse(in_.cell(r, kYield));
    if (!y || *y <= 0) {
        in_.fault(r, QStringLiteral("«%1» полуфабриката — одно число больше 0, а здесь «%2»")
                         .arg(kYield, in_.cell(r, kYield)));
        ok = false;
    }
    const QString yieldBase = y ? composition::baseNumber(*y) : QString();
    const Element e{code4(QStringLiteral("pfx"), int(semis_.size()) + 1), name, r.line, 0};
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
    semis_.push_back(e);
    if (ok)
        g_.rows.push_back(row);
}

} // namespace

void readRecipes(const CsvFile& f, Group& g, const ProductBase& products, Retention& retention,
                 DishBase& base, Problems& p) {
    RecipeFile(f, g, products, retention, base, p).read();
}

} // namespace darvela::data::source
