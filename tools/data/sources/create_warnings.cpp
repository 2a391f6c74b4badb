// The warnings of create: nothing is refused for them, but the cook should know what the kitchen
// lacks.
#include "data/sources/create_plan.h"

#include "core/base_paths.h"
#include "data/sources/folder_bases.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <set>

namespace darvela::data {

namespace {

// Only the folder name Shablon_Folder is taken from it here. The same name is looked up under both
// the source and the target, and its files are passed over in the search for unread ones.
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
    // One missing dish base is enough to set this. If all the dish bases already exist it stays
    // false, and the two rows below that depend on it are silent.
    bool newDishBase = false;
    for (const auto& [file, d] : plan.dishOutputs)
        newDishBase = newDishBase || !QFileInfo::exists(file);
    // Each row is tied to the base its file feeds. With a product base on disk and no costing base
    // yet, a missing markups.csv is told of but a missing processing.csv is not.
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
    // Unlike the tables above, templates are checked whichever bases are new. A copy in either the
    // source or the target is enough; the warning names the source's path.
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
    // A costing base already on disk decides what is priced, and the source's own prices are then
    // not consulted. If pricedProducts gives no value the set stays empty, so each product used in
    // a new dish base is told of.
    std::set<int> priced;
    if (QFileInfo::exists(plan.costingFile)) {
        priced = pricedProducts(plan.costingFile).value_or(std::set<int>{});
    } else {
        // plan.costing must be set whenever the costing file does not exist yet.
        for (const PriceRow& r : plan.costing->prices)
            priced.insert(r.product);
    }
    // Shared by all the dish bases: a product that two new bases use without a price is told of
    // once, at its place in the first of them.
    std::set<int> told;
    for (const auto& [file, d] : plan.dishOutputs) {
        if (QFileInfo::exists(file))
            continue;
        for (const int code : d->usedProducts) {
            if (priced.count(code) || !told.insert(code).second)
                continue;
            // at() throws for a missing key, so each code in usedProducts needs its entry in
            // firstUseAt.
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

// A file of the source that no reader took would be left out without a word: a group's
// recipes that groups.csv does not list, a file saved under another name or in another format.
void warnOfUnreadFiles(const CreatePlan& plan, const Problems& problems, QTextStream& err) {
    const QDir source(plan.source);
    QDirIterator it(plan.source, QDir::Files, QDirIterator::Subdirectories);
    QStringList unread;
    while (it.hasNext()) {
        const QString file = it.next();
        // The slash after the folder name keeps a folder whose name merely begins the same from
        // being skipped. README.md is passed over only at the top of the source; one in a
        // subfolder is still reported.
        const QString relative = source.relativeFilePath(file);
        // The templates are copied; the sample's own description is for the cook.
        if (relative.startsWith(kDefaults.Shablon_Folder + QLatin1Char('/')) ||
            relative == QLatin1String("README.md") || problems.wasRead(file))
            continue;
        unread << file;
    }
    // QDirIterator promises no order, so sorting keeps the warnings the same from run to run.
    unread.sort();
    for (const QString& file : unread) {
        const QFileInfo info(file);
        // The folder's name must match exactly, the suffix in any case: dishes/soups.CSV is
        // reported as the table «soups», while dishes/soups.txt gets the general message.
        const bool recipes = info.dir().dirName() == QLatin1String("dishes") &&
                             info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
        warn(err, file,
             recipes ? QStringLiteral("файл не прочитан: таблицы «%1» нет в groups.csv, и её "
                                      "блюда в базу не войдут")
                           .arg(info.completeBaseName())
                     : QStringLiteral("файл не прочитан: create не знает такого файла (какие "
                                      "файлы он читает, сказано в README.md образца)"));
    }
}

} // namespace

// Call this before any output is written: a base counts as new only while its file is not on disk,
// so afterwards the warnings tied to new bases would vanish. The problems passed in must already
// hold the files that were read, or those would be listed as unread.
void warnOfGaps(const CreatePlan& plan, const Problems& problems, QTextStream& err) {
    for (const auto& [file, c] : plan.costingOutputs)
        if (!QFileInfo::exists(file))
            for (const Note& n : c->notes)
                warn(err, n.line > 0 ? QStringLiteral("%1:%2").arg(n.file).arg(n.line) : n.file,
                     n.what);
    for (const auto& [file, d] : plan.dishOutputs)
        if (!QFileInfo::exists(file))
            for (const Note& n : d->notes)
                warn(err, QStringLiteral("%1:%2").arg(n.file).arg(n.line), n.what);
    warnOfOptionalFiles(plan, err);
    warnOfUnpricedProducts(plan, err);
    warnOfUnreadFiles(plan, problems, err);
}

} // namespace darvela::data
