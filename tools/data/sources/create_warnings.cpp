// The warnings of create: nothing is refused for them, but the cook should know what the kitchen
// lacks.
#include "data/sources/create_plan.h"

#include "core/base_paths.h"
#include "data/sources/folder_bases.h"

#include <QDir>
#include <QFileInfo>
#include <set>

namespace darvela::data {

namespace {

const BasePaths kDefaults;

QString in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

void warn(QTextStream& err, const QString& where, const QString& what) {
    err << "Предупреждение: " << where << ": " << what << "\n";
}

// An optional file left out takes something from the kitchen, which the cook should hear of for
// each base that is made now.
void warnOfOptionalFiles(const CreatePlan& plan, QTextStream& err) {
    const SourceFolder main{plan.source, {}};
    bool newDishBase = false;
    for (const auto& [file, d] : plan.dishOutputs)
        newDishBase = newDishBase || !QFileInfo::exists(file);
    const struct {
        const char* file;
        bool matters;
        const char* lacks;
    } optional[] = {
        {"processing.csv", !QFileInfo::exists(plan.productFile),
         "у продуктов не будет вариантов механической обработки: нетто считается по "
         "«Сохранности» products.csv"},
        {"seasonal.csv", !QFileInfo::exists(plan.productFile),
         "у продуктов не будет сохранности по месяцам: брутто сезонных овощей не "
         "пересчитывается"},
        {"markups.csv", !QFileInfo::exists(plan.costingFile),
         "не будет правил наценки продуктов по точкам реализации"},
        {"nutrients.csv", newDishBase,
         "у блюд не будет химического состава и калорийности: в меню они выйдут пустыми"},
        {"retention.csv", newDishBase, "состав блюд считается без потерь при тепловой обработке"},
    };
    for (const auto& o : optional)
        if (o.matters && !main.has(QString::fromUtf8(o.file)))
            warn(err, main.file(QString::fromUtf8(o.file)),
                 QStringLiteral("нет файла: ") + QString::fromUtf8(o.lacks));
    const struct {
        const char* file;
        const char* lacks;
    } shipped[] = {{"calc.xlt", "калькуляционных карт"},
                   {"menucalc.xlt", "меню"},
                   {"svod_calc.xlt", "ведомости продуктов"}};
    for (const auto& t : shipped) {
        const QString name = QString::fromUtf8(t.file);
        if (!QFileInfo::exists(in(in(plan.source, kDefaults.Shablon_Folder), name)) &&
            !QFileInfo::exists(in(in(plan.target, kDefaults.Shablon_Folder), name)))
            warn(err, QDir::toNativeSeparators(in(in(plan.source, kDefaults.Shablon_Folder), name)),
                 QStringLiteral("нет шаблона: программа не напечатает %1, пока его нет в "
                                "папке шаблонов данных")
                     .arg(QString::fromUtf8(t.lacks)));
    }
}

// Products of the new dish bases without a price row would be costed at nothing.
void warnOfUnpricedProducts(const CreatePlan& plan, QTextStream& err) {
    std::set<int> priced;
    if (QFileInfo::exists(plan.costingFile)) {
        priced = pricedProducts(plan.costingFile).value_or(std::set<int>{});
    } else {
        for (const PriceRow& r : plan.costing->prices)
            priced.insert(r.product);
    }
    std::set<int> told;
    for (const auto& [file, d] : plan.dishOutputs) {
        if (QFileInfo::exists(file))
            continue;
        for (const int code : d->usedProducts) {
            if (priced.count(code) || !told.insert(code).second)
                continue;
            const auto& [at, line] = d->firstUseAt.at(code);
            const Product* p = plan.known->find(code);
            err << "Предупреждение: " << at << ":" << line << ": у продукта " << code << " «"
                << (p ? p->fullName : QString()) << "» нет цены в "
                << (QFileInfo::exists(plan.costingFile)
                        ? QStringLiteral("базе калькуляций ") +
                              QDir::toNativeSeparators(plan.costingFile)
                        : QStringLiteral("prices.csv"))
                << ": блюда с ним будут рассчитаны без него. Цену вводят в окне продуктов "
                   "программы.\n";
        }
    }
}

} // namespace

void warnOfGaps(const CreatePlan& plan, QTextStream& err) {
    for (const auto& [file, c] : plan.costingOutputs)
        if (!QFileInfo::exists(file))
            for (const Note& n : c->notes)
                warn(err, QStringLiteral("%1:%2").arg(n.file).arg(n.line), n.what);
    warnOfOptionalFiles(plan, err);
    warnOfUnpricedProducts(plan, err);
}

} // namespace darvela::data
