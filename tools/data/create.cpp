/*
 * Builds a data folder from a folder of sources in two stages. First it parses the arguments and
 * reads the bases into memory, gathering faults in one Problems list and queuing an Output for
 * each file to make. Only when that list is empty does it make the folders and run the queued
 * writers in order, passing over files that already exist. The result is 2 for bad arguments, 1
 * for a missing source folder, faults in the sources or a failure on the target, and 0 otherwise.
 */
#include "data/create.h"

#include "core/base_paths.h"
#include "core/value_codec.h"
#include "data/base_writer.h"
#include "data/kitchen_source.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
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
// These three name folders on both sides: directly under the source, but under the bases folder in
// the target.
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
        // Both spellings of the option meet here, and if it is repeated the last value stands.
        // toInt gives 0 on failure, which is also a key the message allows, so ok has to tell the
        // two apart. An empty value, as in --key=, fails as well.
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
    // Called with path. The closures for bases hold them by shared_ptr, since std::function needs
    // a callable it can copy and the data must outlive the block that read it.
    std::function<void(const QString&)> write;
};

// The subfolders of an additional-base source folder, by name.
QStringList extraFolders(const QString& source, const QString& kind) {
    QDir dir(QDir(source).filePath(kind));
    // A kind with no folder in the source gives an empty list, so additional bases are optional.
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
    // The dish writers below capture this codec by reference, so it must live until the last of
    // them has run.
    const ValueCodec codec(a->key);
    const QString bases = QDir(a->target).filePath(kBases);
    const auto in = [](const QString& folder, const QString& name) {
        return QDir(folder).filePath(name);
    };

    // Everything is read and checked before anything is written.
    Problems problems;
    std::vector<Output> outputs;
    const SourceFolder main{a->source, {}};
    // The main products come first because the nutrient, costing and dish readers take them, as do
    // the additional dish and costing bases further down.
    auto products = std::make_shared<ProductBase>(readProductBase(main, problems));
    readNutrients(main, *products, problems);
    auto costing = std::make_shared<CostingBase>(readCostingBase(main, *products, problems));
    auto dishes = std::make_shared<DishBase>(readDishBase(main, *products, problems));
    outputs.push_back(
        {in(bases, kCostingFile), [costing](const QString& p) { writeCostingBase(p, *costing); }});
    outputs.push_back({in(bases, kProductFile),
                       [products](const QString& p) { writeProductBase(p, *products); }});
    outputs.push_back({in(bases, kDishFile),
                       [dishes, &codec](const QString& p) { writeDishBase(p, *dishes, codec); }});

    // An additional base keeps the files of its own kind in its folder. A dish base takes the
    // products, their nutrients and the cooking methods of the main source, since the program
    // costs it against the product base in use; a costing base checks its prices against the
    // main products for the same reason.
    for (const QString& name : extraFolders(a->source, kExtraDish)) {
        const SourceFolder own{in(in(a->source, kExtraDish), name), a->source};
        auto d = std::make_shared<DishBase>(readDishBase(own, *products, problems));
        // The subfolder's name becomes the file's name: a subfolder Lent turns into Lent.mdb.
        outputs.push_back({in(in(bases, kExtraDish), name + QStringLiteral(".mdb")),
                           [d, &codec](const QString& p) { writeDishBase(p, *d, codec); }});
    }
    for (const QString& name : extraFolders(a->source, kExtraProduct)) {
        const SourceFolder own{in(in(a->source, kExtraProduct), name), {}};
        auto pb = std::make_shared<ProductBase>(readProductBase(own, problems));
        outputs.push_back({in(in(bases, kExtraProduct), name + QStringLiteral(".mdb")),
                           [pb](const QString& p) { writeProductBase(p, *pb); }});
    }
    for (const QString& name : extraFolders(a->source, kExtraCosting)) {
        const SourceFolder own{in(in(a->source, kExtraCosting), name), {}};
        auto cb = std::make_shared<CostingBase>(readCostingBase(own, *products, problems));
        outputs.push_back({in(in(bases, kExtraCosting), name + QStringLiteral(".mdb")),
                           [cb](const QString& p) { writeCostingBase(p, *cb); }});
    }
    const QDir templates(in(a->source, kTemplates));
    // A missing templates folder lists as empty. Hidden files are copied too, subfolders are not.
    for (const QString& file : templates.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString from = templates.filePath(file);
        outputs.push_back({in(in(a->target, kTemplates), file),
                           [from](const QString& p) { copyWhole(from, p); }});
    }

    if (!problems.empty()) {
        for (const QString& p : problems.list())
            err << p << "\n";
        err << "Ошибок: " << problems.list().size() << ". Ничего не записано.\n";
        return 1;
    }

    // The folders for additional bases are made even when nothing goes into them. mkpath also
    // succeeds on a folder that is already there, so a repeated run gets past this step.
    for (const QString& folder : {a->target, bases, in(bases, kExtraDish), in(bases, kExtraProduct),
                                  in(bases, kExtraCosting), in(a->target, kTemplates)})
        if (!QDir().mkpath(folder)) {
            err << "create: не удалось создать папку " << QDir::toNativeSeparators(folder) << "\n";
            return 1;
        }
    int made = 0;
    for (const Output& o : outputs) {
        const QString shown = QDir::toNativeSeparators(o.path);
        // An existing file is kept even if the source or the key has changed since; to have it
        // made anew, move it away first.
        if (QFileInfo::exists(o.path)) {
            out << "есть, не тронут: " << shown << "\n";
            continue;
        }
        // The first Error ends the run. Files made before it stay, and the next run passes over
        // them and goes on with the rest.
        try {
            o.write(o.path);
        } catch (const Error& e) {
            err << "create: " << shown << ": " << e.description() << "\n";
            return 1;
        }
        out << "создан: " << shown << "\n";
        ++made;
    }
    // A run that made nothing stays silent about the key, because the bases on disk may have been
    // made with another one.
    if (made > 0 && a->key != ValueCodec::DefaultKey)
        out << "Базы блюд закодированы ключом " << a->key
            << ": программе нужен тот же ключ в настройке Code_Key раздела Bl.\n";
    return 0;
}

} // namespace darvela::data
