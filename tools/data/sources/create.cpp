#include "data/sources/create.h"

#include "core/base_paths.h"
#include "core/instance_lock.h"
#include "core/value_codec.h"
#include "data/sources/base_writer.h"
#include "data/sources/create_plan.h"
#include "data/sources/folder_bases.h"
#include "data/sources/kitchen_source.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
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

QString in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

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

// The subfolders of an additional-base source folder, by name.
QStringList extraFolders(const QString& source, const QString& kind) {
    QDir dir(QDir(source).filePath(kind));
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A program open on the folder keeps costing the base it opened, deleted or not, until it is
// started again: a base made now would go unseen, and the program would seem to work. Each copy
// is named with its mark, and with when the mark may be deleted by hand: a copy on another
// computer that ended without letting go (that computer turned off) leaves one that nothing here
// can tell from a live one.
bool refuseWhileHeld(const Arguments& a, QTextStream& err) {
    const auto held = InstanceLock::holders(a.target, in(a.target, kBases));
    if (held.empty())
        return false;
    QStringList copies;
    for (const InstanceLock::Holder& h : held)
        copies << (h.pid > 0 ? QStringLiteral("процесс %1 на %2, метка %3").arg(h.pid).arg(h.host)
                             : QStringLiteral("метка %1"))
                      .arg(h.mark);
    err << "create: папка данных " << QDir::toNativeSeparators(a.target) << " открыта в программе ("
        << copies.join(QStringLiteral("; "))
        << "). Закройте программу и запустите create снова: пока она открыта, она считает "
           "по базам, которые открыла при запуске. Ничего не записано.\n";
    for (const InstanceLock::Holder& h : held)
        if (h.here)
            err << "Метка " << h.mark << " исчезнет сама, когда программа закроется.\n";
        else
            err << "Метку " << h.mark << " удалите сами, только если программа на "
                << (h.host.isEmpty() ? QStringLiteral("том компьютере") : h.host)
                << " уже закрыта (например, тот компьютер выключили при открытой программе): "
                   "метку закрытой программы с другого компьютера отсюда не отличить от метки "
                   "открытой.\n";
    return true;
}

// A product base that the folder holds stays as it is, and it is the one the program costs the
// recipes against: they are checked against it, with the names it gives. A product of the
// source that it lacks would exist nowhere, and its dishes would be costed without it.
std::shared_ptr<ProductBase> knownProducts(const CreatePlan& plan, Problems& problems) {
    auto known = plan.products;
    if (!QFileInfo::exists(plan.productFile) || isEmptyFile(plan.productFile))
        return known;
    auto folder = readFolderProducts(plan.productFile, problems);
    if (!folder)
        return known;
    known = std::make_shared<ProductBase>(*folder);
    for (const auto& [code, p] : plan.products->products) {
        if (known->find(code))
            continue;
        problems.add(p.file, p.line,
                     QStringLiteral("продукта %1 «%2» нет в базе продуктов папки данных %3, а она "
                                    "остаётся как есть. Добавьте его в окне продуктов программы, с "
                                    "ценой; или, чтобы сделать базы продуктов и калькуляций заново "
                                    "из источника, удалите %3 и %4 (цены, наценки, сохранённые "
                                    "меню и реестр карт, введённые в программе, пропадут с ними)")
                         .arg(code)
                         .arg(p.fullName, QDir::toNativeSeparators(plan.productFile),
                              QDir::toNativeSeparators(plan.costingFile)));
        // Its recipe rows add nothing to that message.
        known->products[code] = p;
    }
    return known;
}

// Reads the main source and the additional bases' folders into the files to make.
CreatePlan readSources(const Arguments& a, Problems& problems) {
    CreatePlan plan;
    plan.source = a.source;
    plan.target = a.target;
    plan.bases = in(a.target, kBases);
    plan.productFile = in(plan.bases, kProductFile);
    plan.costingFile = in(plan.bases, kCostingFile);
    plan.mainDishFile = in(plan.bases, kDishFile);
    const auto codec = std::make_shared<const ValueCodec>(a.key);
    const SourceFolder main{a.source, {}};
    plan.products = std::make_shared<ProductBase>(readProductBase(main, problems));
    plan.known = knownProducts(plan, problems);
    ProductBase& known = *plan.known;
    readNutrients(main, known, problems);
    plan.costing = std::make_shared<CostingBase>(readCostingBase(main, known, problems));
    auto dishes = std::make_shared<DishBase>(readDishBase(main, known, problems));
    auto products = plan.products;
    auto costing = plan.costing;
    plan.outputs.push_back(
        {plan.costingFile, [costing](const QString& p) { writeCostingBase(p, *costing); }});
    plan.outputs.push_back(
        {plan.productFile, [products](const QString& p) { writeProductBase(p, *products); }});
    plan.outputs.push_back({plan.mainDishFile, [dishes, codec](const QString& p) {
                                writeDishBase(p, *dishes, *codec);
                            }});
    plan.dishOutputs.emplace_back(plan.mainDishFile, dishes);
    plan.costingOutputs.emplace_back(plan.costingFile, costing);

    // An additional base keeps the files of its own kind in its folder. A dish base takes the
    // products, their nutrients and the cooking methods of the main source, since the program
    // costs it against the product base in use; a costing base checks its prices against the
    // main products for the same reason.
    for (const QString& name : extraFolders(a.source, kExtraDish)) {
        const SourceFolder own{in(in(a.source, kExtraDish), name), a.source};
        auto d = std::make_shared<DishBase>(readDishBase(own, known, problems));
        const QString file = in(in(plan.bases, kExtraDish), name + QStringLiteral(".mdb"));
        plan.outputs.push_back(
            {file, [d, codec](const QString& p) { writeDishBase(p, *d, *codec); }});
        plan.dishOutputs.emplace_back(file, d);
    }
    for (const QString& name : extraFolders(a.source, kExtraProduct)) {
        const SourceFolder own{in(in(a.source, kExtraProduct), name), {}};
        auto pb = std::make_shared<ProductBase>(readProductBase(own, problems));
        plan.outputs.push_back({in(in(plan.bases, kExtraProduct), name + QStringLiteral(".mdb")),
                                [pb](const QString& p) { writeProductBase(p, *pb); }});
    }
    for (const QString& name : extraFolders(a.source, kExtraCosting)) {
        const SourceFolder own{in(in(a.source, kExtraCosting), name), {}};
        auto cb = std::make_shared<CostingBase>(readCostingBase(own, known, problems));
        const QString file = in(in(plan.bases, kExtraCosting), name + QStringLiteral(".mdb"));
        plan.outputs.push_back({file, [cb](const QString& p) { writeCostingBase(p, *cb); }});
        plan.costingOutputs.emplace_back(file, cb);
    }
    return plan;
}

// The program reads every dish base of the folder with one key: a base made with another key
// than those already there would read as empty groups.
void checkDishKey(const CreatePlan& plan, int key, Problems& problems) {
    bool makesDishBase = false;
    for (const auto& [file, d] : plan.dishOutputs)
        makesDishBase = makesDishBase || !QFileInfo::exists(file);
    if (!makesDishBase)
        return;
    QStringList existing;
    if (QFileInfo::exists(plan.mainDishFile))
        existing << plan.mainDishFile;
    const QDir extra(in(plan.bases, kExtraDish));
    for (const QString& f : extra.entryList(QDir::Files, QDir::Name))
        existing << extra.filePath(f);
    for (const QString& file : existing) {
        const auto found = dishBaseKey(file);
        if (found && *found != key)
            problems.add(
                QDir::toNativeSeparators(file),
                QStringLiteral("эта база блюд папки данных закодирована ключом %1, а новая "
                               "была бы закодирована ключом %2, и программа, читая все "
                               "базы блюд одним ключом, показала бы её группы пустыми. "
                               "Запустите create с --key %1; тот же ключ должен стоять в "
                               "настройке Code_Key раздела Bl")
                    .arg(*found)
                    .arg(key));
    }
}

void addTemplates(CreatePlan& plan) {
    const QDir templates(in(plan.source, kTemplates));
    for (const QString& file : templates.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The office's mark of a template open in it belongs to that office, not to the kitchen.
        if (file.startsWith(QLatin1String(".~lock.")) && file.endsWith(QLatin1Char('#')))
            continue;
        const QString from = templates.filePath(file);
        plan.outputs.push_back({in(in(plan.target, kTemplates), file),
                                [from](const QString& p) { copyWhole(from, p); }});
    }
}

// An empty file where a base should be is a base lost: neither kept as a base nor filled.
void checkEmptyBases(const CreatePlan& plan, Problems& problems) {
    for (const Output& o : plan.outputs)
        if (o.path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) && isEmptyFile(o.path))
            problems.add(QDir::toNativeSeparators(o.path),
                         QStringLiteral("файл базы пуст (0 байт): верните базу из резервной "
                                        "копии или удалите файл, чтобы create сделал её заново"));
}

void report(const Problems& problems, QTextStream& err) {
    for (const QString& p : problems.list())
        err << p << "\n";
    for (const QString& n : problems.uncheckedNotes())
        err << n << "\n";
    err << "Ошибок: " << problems.list().size() << ". Ничего не записано.\n";
}

// Another run of create writes into the folder: it is named with its mark, which is removed
// by itself when that run has ended on this computer.
void refuseWhileWritten(const QLockFile& writing, QTextStream& err) {
    const QString mark = QDir::toNativeSeparators(writing.fileName());
    qint64 pid = 0;
    QString host, application;
    const bool known = writing.getLockInfo(&pid, &host, &application);
    err << "create: в папку данных " << QDir::toNativeSeparators(QFileInfo(mark).path())
        << " сейчас пишет другой запуск create ("
        << (known ? QStringLiteral("процесс %1 на %2, ").arg(pid).arg(host) : QString()) << "метка "
        << mark << "). Дождитесь его конца и запустите create снова. Ничего не записано.\n";
    if (!known || host != QSysInfo::machineHostName())
        err << "Метку " << mark << " удалите сами, только если тот запуск create уже не идёт: "
            << "запуск с другого компьютера, прерванный аварийно, оставляет её.\n";
}

// Writes the files that are missing; the others are left as they are.
int write(const CreatePlan& plan, int key, QTextStream& out, QTextStream& err) {
    for (const QString& folder :
         {plan.target, plan.bases, in(plan.bases, kExtraDish), in(plan.bases, kExtraProduct),
          in(plan.bases, kExtraCosting), in(plan.target, kTemplates)})
        if (!QDir().mkpath(folder)) {
            err << "create: не удалось создать папку " << QDir::toNativeSeparators(folder) << "\n";
            return 1;
        }
    // Two runs writing the same bases at once would spoil them for each other.
    QLockFile writing(in(plan.target, QStringLiteral(".darvela-create.lck")));
    writing.setStaleLockTime(0);
    // A folder that takes no mark takes no base either: each write then says so itself.
    if (!writing.tryLock(0) && writing.error() == QLockFile::LockFailedError) {
        refuseWhileWritten(writing, err);
        return 1;
    }
    int made = 0;
    for (const Output& o : plan.outputs) {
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
    if (made > 0 && key != ValueCodec::DefaultKey)
        out << "Базы блюд закодированы ключом " << key
            << ": программе нужен тот же ключ в настройке Code_Key раздела Bl.\n";
    return 0;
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
    if (refuseWhileHeld(*a, err))
        return 1;
    // Everything is read and checked before anything is written.
    Problems problems(a->source);
    CreatePlan plan = readSources(*a, problems);
    checkDishKey(plan, a->key, problems);
    if (problems.empty())
        warnOfGaps(plan, problems, err);
    addTemplates(plan);
    checkEmptyBases(plan, problems);
    if (!problems.empty()) {
        report(problems, err);
        return 1;
    }
    return write(plan, a->key, out, err);
}

} // namespace darvela::data
