#include "data/sources/create.h"

#include "core/base_paths.h"
#include "core/instance_lock.h"
#include "core/value_codec.h"
#include "data/sources/base_writer.h"
#include "data/sources/folder_bases.h"
#include "data/sources/kitchen_source.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <set>
#include <vector>

namespace darvela::data {

namespace {

// The names the program looks for when its settings are untouched.
const BasePaths kDefaults;
const QString& kBases = kDefaults.Dir_of_Base;
const QString& kTemplates = kDefaults.Shablon_Folder;
const QString& kCostingFile = kDefaults.dbWS;
const QString& kProductFile = kDefaults.dbProd;
const QString& kDishFile = kDefaults.NameBlBase;
const QString& kExtraDish = kDefaults.dop_bb;
const QString& kExtraProduct = kDefaults.dop_bp;
const QString& kExtraCosting = kDefaults.dop_calc;

struct Arguments {
    QString source, target;
    int key = ValueCodec::DefaultKey;
};

std::optional<Arguments> parse(QStringList args, QTextStream& err) {
    Arguments a;
    QStringList positional;
    while (!args.isEmpty()) {
        QString arg = args.takeFirst();
        QString value;
        if (arg == QLatin1String("--key")) {
            if (args.isEmpty()) {
                err << "create: после --key нужен ключ\n";
                return std::nullopt;
            }
            value = args.takeFirst();
        } else if (arg.startsWith(QLatin1String("--key="))) {
            value = arg.mid(6);
        } else if (arg.startsWith(QLatin1String("--"))) {
            err << "create: неизвестный параметр " << arg << "\n";
            return std::nullopt;
        } else {
            positional << arg;
            continue;
        }
        bool ok = false;
        a.key = value.toInt(&ok);
        if (!ok || !ValueCodec::validKey(a.key)) {
            err << "create: ключ кодирования «" << value
                << "» должен быть целым числом от 0 до 999\n";
            return std::nullopt;
        }
    }
    if (positional.size() != 2) {
        err << "Использование: darvela-data create [--key N] ИСТОЧНИК ПАПКА_ДАННЫХ\n";
        return std::nullopt;
    }
    a.source = QDir(positional[0]).absolutePath();
    a.target = QDir(positional[1]).absolutePath();
    return a;
}

// One file to make: where it goes, and how.
struct Output {
    QString path;
    std::function<void(const QString&)> write;
};

// The subfolders of an additional-base source folder, by name.
QStringList extraFolders(const QString& source, const QString& kind) {
    QDir dir(QDir(source).filePath(kind));
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

int runCreate(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto a = parse(args, err);
    if (!a)
        return 2;
    if (!QFileInfo(a->source).isDir()) {
        err << "create: нет папки источника " << QDir::toNativeSeparators(a->source) << "\n";
        return 1;
    }
    const ValueCodec codec(a->key);
    const QString bases = QDir(a->target).filePath(kBases);
    const auto in = [](const QString& folder, const QString& name) {
        return QDir(folder).filePath(name);
    };

    // A program open on the folder keeps costing the base it opened, deleted or not, until it is
    // started again: a base made now would go unseen, and the program would seem to work.
    if (const QStringList held = InstanceLock::holders(bases); !held.isEmpty()) {
        err << "create: папка данных " << QDir::toNativeSeparators(a->target)
            << " открыта в программе (" << held.join(QStringLiteral(", "))
            << "). Закройте программу и запустите create снова: пока она открыта, она считает "
               "по базам, которые открыла при запуске. Ничего не записано.\n";
        return 1;
    }

    // Everything is read and checked before anything is written.
    Problems problems(a->source);
    std::vector<Output> outputs;
    const SourceFolder main{a->source, {}};
    const QString productFile = in(bases, kProductFile);
    const QString costingFile = in(bases, kCostingFile);
    auto products = std::make_shared<ProductBase>(readProductBase(main, problems));

    // A product base that the folder holds stays as it is, and it is the one the program costs
    // the recipes against: they are checked against it, with the names it gives. A product of
    // the source that it lacks would exist nowhere, and its dishes would be costed without it.
    auto known = products;
    if (QFileInfo::exists(productFile) && !isEmptyFile(productFile)) {
        if (auto folder = readFolderProducts(productFile, problems)) {
            known = std::make_shared<ProductBase>(*folder);
            for (const auto& [code, p] : products->products) {
                if (known->find(code))
                    continue;
                problems.add(
                    p.file, p.line,
                    QStringLiteral("продукта %1 «%2» нет в базе продуктов папки данных %3, а она "
                                   "остаётся как есть. Добавьте его в окне продуктов программы, с "
                                   "ценой; или, чтобы сделать базы продуктов и калькуляций заново "
                                   "из источника, удалите %3 и %4 (цены, наценки, сохранённые "
                                   "меню и реестр карт, введённые в программе, пропадут с ними)")
                        .arg(code)
                        .arg(p.fullName, QDir::toNativeSeparators(productFile),
                             QDir::toNativeSeparators(costingFile)));
                // Its recipe rows add nothing to that message.
                known->products[code] = p;
            }
        }
    }
    readNutrients(main, *known, problems);
    auto costing = std::make_shared<CostingBase>(readCostingBase(main, *known, problems));
    auto dishes = std::make_shared<DishBase>(readDishBase(main, *known, problems));
    outputs.push_back(
        {costingFile, [costing](const QString& p) { writeCostingBase(p, *costing); }});
    outputs.push_back(
        {productFile, [products](const QString& p) { writeProductBase(p, *products); }});
    const QString mainDishFile = in(bases, kDishFile);
    outputs.push_back(
        {mainDishFile, [dishes, &codec](const QString& p) { writeDishBase(p, *dishes, codec); }});
    std::vector<std::pair<QString, std::shared_ptr<DishBase>>> dishOutputs{{mainDishFile, dishes}};
    std::vector<std::pair<QString, std::shared_ptr<CostingBase>>> costingOutputs{
        {costingFile, costing}};

    // An additional base keeps the files of its own kind in its folder. A dish base takes the
    // products, their nutrients and the cooking methods of the main source, since the program
    // costs it against the product base in use; a costing base checks its prices against the
    // main products for the same reason.
    for (const QString& name : extraFolders(a->source, kExtraDish)) {
        const SourceFolder own{in(in(a->source, kExtraDish), name), a->source};
        auto d = std::make_shared<DishBase>(readDishBase(own, *known, problems));
        const QString file = in(in(bases, kExtraDish), name + QStringLiteral(".mdb"));
        outputs.push_back({file, [d, &codec](const QString& p) { writeDishBase(p, *d, codec); }});
        dishOutputs.emplace_back(file, d);
    }
    for (const QString& name : extraFolders(a->source, kExtraProduct)) {
        const SourceFolder own{in(in(a->source, kExtraProduct), name), {}};
        auto pb = std::make_shared<ProductBase>(readProductBase(own, problems));
        outputs.push_back({in(in(bases, kExtraProduct), name + QStringLiteral(".mdb")),
                           [pb](const QString& p) { writeProductBase(p, *pb); }});
    }
    for (const QString& name : extraFolders(a->source, kExtraCosting)) {
        const SourceFolder own{in(in(a->source, kExtraCosting), name), {}};
        auto cb = std::make_shared<CostingBase>(readCostingBase(own, *known, problems));
        const QString file = in(in(bases, kExtraCosting), name + QStringLiteral(".mdb"));
        outputs.push_back({file, [cb](const QString& p) { writeCostingBase(p, *cb); }});
        costingOutputs.emplace_back(file, cb);
    }

    // The program reads every dish base of the folder with one key: a base made with another
    // key than those already there would read as empty groups.
    bool makesDishBase = false;
    for (const auto& [file, d] : dishOutputs)
        makesDishBase = makesDishBase || !QFileInfo::exists(file);
    if (makesDishBase) {
        QStringList existing;
        if (QFileInfo::exists(mainDishFile))
            existing << mainDishFile;
        const QDir extra(in(bases, kExtraDish));
        for (const QString& f : extra.entryList(QDir::Files, QDir::Name))
            existing << extra.filePath(f);
        for (const QString& file : existing) {
            const auto key = dishBaseKey(file);
            if (key && *key != a->key)
                problems.add(
                    QDir::toNativeSeparators(file),
                    QStringLiteral("эта база блюд папки данных закодирована ключом %1, а новая "
                                   "была бы закодирована ключом %2, и программа, читая все базы "
                                   "блюд одним ключом, показала бы её группы пустыми. Запустите "
                                   "create с --key %1; тот же ключ должен стоять в настройке "
                                   "Code_Key раздела Bl")
                        .arg(*key)
                        .arg(a->key));
        }
    }

    // Products of the new dish bases without a price row would be costed at nothing.
    if (problems.empty()) {
        const auto warn = [&](const QString& where, const QString& what) {
            err << "Предупреждение: " << where << ": " << what << "\n";
        };
        for (const auto& [file, c] : costingOutputs)
            if (!QFileInfo::exists(file))
                for (const Note& n : c->notes)
                    warn(QStringLiteral("%1:%2").arg(n.file).arg(n.line), n.what);
        // An optional file left out takes something from the kitchen, which the cook should
        // hear of for each base that is made now.
        bool newDishBase = false;
        for (const auto& [file, d] : dishOutputs)
            newDishBase = newDishBase || !QFileInfo::exists(file);
        const struct {
            const char* file;
            bool matters;
            const char* lacks;
        } optional[] = {
            {"processing.csv", !QFileInfo::exists(productFile),
             "у продуктов не будет вариантов механической обработки: нетто считается по "
             "«Сохранности» products.csv"},
            {"seasonal.csv", !QFileInfo::exists(productFile),
             "у продуктов не будет сохранности по месяцам: брутто сезонных овощей не "
             "пересчитывается"},
            {"markups.csv", !QFileInfo::exists(costingFile),
             "не будет правил наценки продуктов по точкам реализации"},
            {"nutrients.csv", newDishBase,
             "у блюд не будет химического состава и калорийности: в меню они выйдут пустыми"},
            {"retention.csv", newDishBase,
             "состав блюд считается без потерь при тепловой обработке"},
        };
        for (const auto& o : optional)
            if (o.matters && !main.has(QString::fromUtf8(o.file)))
                warn(main.file(QString::fromUtf8(o.file)),
                     QStringLiteral("нет файла: ") + QString::fromUtf8(o.lacks));
        const struct {
            const char* file;
            const char* lacks;
        } shipped[] = {{"calc.xlt", "калькуляционных карт"},
                       {"menucalc.xlt", "меню"},
                       {"svod_calc.xlt", "ведомости продуктов"}};
        for (const auto& t : shipped) {
            const QString name = QString::fromUtf8(t.file);
            if (!QFileInfo::exists(in(in(a->source, kTemplates), name)) &&
                !QFileInfo::exists(in(in(a->target, kTemplates), name)))
                warn(QDir::toNativeSeparators(in(in(a->source, kTemplates), name)),
                     QStringLiteral("нет шаблона: программа не напечатает %1, пока его нет в "
                                    "папке шаблонов данных")
                         .arg(QString::fromUtf8(t.lacks)));
        }
        std::set<int> priced;
        if (QFileInfo::exists(costingFile)) {
            priced = pricedProducts(costingFile).value_or(std::set<int>{});
        } else {
            for (const PriceRow& r : costing->prices)
                priced.insert(r.product);
        }
        std::set<int> told;
        for (const auto& [file, d] : dishOutputs) {
            if (QFileInfo::exists(file))
                continue;
            for (const int code : d->usedProducts) {
                if (priced.count(code) || !told.insert(code).second)
                    continue;
                const auto& [at, line] = d->firstUseAt.at(code);
                const Product* p = known->find(code);
                err << "Предупреждение: " << at << ":" << line << ": у продукта " << code << " «"
                    << (p ? p->fullName : QString()) << "» нет цены в "
                    << (QFileInfo::exists(costingFile) ? QStringLiteral("базе калькуляций ") +
                                                             QDir::toNativeSeparators(costingFile)
                                                       : QStringLiteral("prices.csv"))
                    << ": блюда с ним будут рассчитаны без него. Цену вводят в окне продуктов "
                       "программы.\n";
            }
        }
    }
    const QDir templates(in(a->source, kTemplates));
    for (const QString& file : templates.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString from = templates.filePath(file);
        outputs.push_back({in(in(a->target, kTemplates), file),
                           [from](const QString& p) { copyWhole(from, p); }});
    }

    // An empty file where a base should be is a base lost: neither kept as a base nor filled.
    for (const Output& o : outputs)
        if (o.path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) && isEmptyFile(o.path))
            problems.add(QDir::toNativeSeparators(o.path),
                         QStringLiteral("файл базы пуст (0 байт): верните базу из резервной "
                                        "копии или удалите файл, чтобы create сделал её заново"));

    if (!problems.empty()) {
        for (const QString& p : problems.list())
            err << p << "\n";
        for (const QString& n : problems.uncheckedNotes())
            err << n << "\n";
        err << "Ошибок: " << problems.list().size() << ". Ничего не записано.\n";
        return 1;
    }

    for (const QString& folder : {a->target, bases, in(bases, kExtraDish), in(bases, kExtraProduct),
                                  in(bases, kExtraCosting), in(a->target, kTemplates)})
        if (!QDir().mkpath(folder)) {
            err << "create: не удалось создать папку " << QDir::toNativeSeparators(folder) << "\n";
            return 1;
        }
    int made = 0;
    for (const Output& o : outputs) {
        const QString shown = QDir::toNativeSeparators(o.path);
        if (QFileInfo::exists(o.path)) {
            out << "есть, не тронут: " << shown << "\n";
            continue;
        }
        try {
            o.write(o.path);
        } catch (const Error& e) {
            err << "create: " << shown << ": " << e.description() << "\n";
            return 1;
        }
        out << "создан: " << shown << "\n";
        ++made;
    }
    if (made > 0 && a->key != ValueCodec::DefaultKey)
        out << "Базы блюд закодированы ключом " << a->key
            << ": программе нужен тот же ключ в настройке Code_Key раздела Bl.\n";
    return 0;
}

} // namespace darvela::data
