/*
 * Reads groups, dishes and product lines from the main dish base and the extra .mdb files, all
 * over the one shared connection 3. Reads go through pointAt, which re-points that connection when
 * needed, so a call may leave it on another base than it found. Database errors are shown to the
 * user and end in an empty or shorter result, so a caller cannot tell a failure from nothing
 * found. readBases also records the main base's name, which switched() compares later, so it has
 * to run first.
 */
#include "menus/dish_source.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "costing/dish_base.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>

namespace darvela::menus {

namespace {

const QString Module = QStringLiteral("frmMenu");
const QString Catalogue = QStringLiteral("Base_ID");

// A setting that was never stored counts as on through the default "1"; text that does not parse
// gives 0 and so counts as off.
bool showDopBB(const Context& ctx) {
    return numbers::parseOr0(ctx.settings.Get_Reg(Settings::Calc, QStringLiteral("bShowDopBB"),
                                                  QStringLiteral("1"))) == 1;
}

} // namespace

QString DishSource::fileName(const QString& file) const {
    return file.isEmpty() ? ctx_.paths.NameBlBase : paths::join(ctx_.paths.dop_bb, file);
}

bool DishSource::pointAt(const QString& file) {
    const QString name = fileName(file);
    // A base that is already open is kept, so clicking through the groups of one file does not
    // reconnect each time.
    if (ctx_.connections.isOpen(3) &&
        text::sameName(ctx_.connections.path(3), ctx_.paths.basePath(name)))
        return true;
    try {
        ctx_.connections.ReConnectSet(3, name, Catalogue);
        return true;
    } catch (const Error& e) {
        Show_Err(ctx_.prompts,
                 QStringLiteral("Не удалось открыть базу блюд: ") +
                     paths::host(ctx_.paths.basePath(name)) + CR + e.description(),
                 Module, QStringLiteral("ReConnectSet"), e.number());
        return false;
    }
}

bool DishSource::switched() const {
    return !text::sameName(readFrom_, ctx_.paths.NameBlBase);
}

std::vector<DishSource::Base> DishSource::readBases(bool opening) {
    std::vector<Base> bases;
    const auto catalogue = [this](Base& b) {
        try {
            for (const costing::CatalogueRow& r :
                 costing::readCatalogue(costing::connectionDishBase(ctx_)))
                b.groups << r.BD_Name;
            return true;
        } catch (const Error& e) {
            Show_Err(ctx_.prompts, e, Module, QStringLiteral("Prepare_Tree_Bl"));
            return false;
        }
    };
    const bool dop = showDopBB(ctx_);
    if (dop && opening)
        ctx_.paths.NameBlBase = QStringLiteral("bl_base.mdb");
    // Taken after the possible reset to the standard file above; recorded earlier, it could hold
    // the previous name and switched() would report a switch at once.
    readFrom_ = ctx_.paths.NameBlBase;
    Base main;
    if (pointAt(QString()))
        catalogue(main);
    // The main base goes in even when it could not be read, with no groups, so the first entry is
    // the main one; an unreadable extra file is left out instead.
    bases.push_back(main);
    if (!dop)
        return bases;

    const QDir folder(paths::host(ctx_.paths.basePath(ctx_.paths.dop_bb)));
    QStringList files;
    for (const QString& f : folder.entryList(QDir::Files, QDir::Name))
        if (f.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) &&
            !f.startsWith(QLatin1Char('.')))
            files << f;
    for (const QString& f : files) {
        Base b{f, {}};
        // The catalogue is read from whatever connection 3 points at, so it must not run after a
        // failed pointAt: another base's groups would be listed under this file.
        if (pointAt(f) && catalogue(b))
            bases.push_back(b);
    }
    pointAt(QString());
    return bases;
}

std::vector<DishSource::Dish> DishSource::dishesOfGroup(const QString& file, int position) {
    std::vector<Dish> dishes;
    if (!pointAt(file))
        return dishes;
    try {
        const costing::DishBase base = costing::connectionDishBase(ctx_);
        const auto rows = costing::readCatalogue(base);
        // The catalogue is read anew and the position counted from 1: with three rows, 1 to 3 pick
        // rows 0 to 2, while 0 or 4 gives no dishes.
        if (position < 1 || position > int(rows.size()))
            return dishes;
        for (const costing::DishEntry& d :
             costing::readDishList(base, ctx_.codec, rows[size_t(position - 1)].BD_Table))
            dishes.push_back({d.name, d.yield});
    } catch (const Error& e) {
        Show_Err(ctx_.prompts, e, Module, QStringLiteral("trvBl_NodeClick"));
    }
    return dishes;
}

QString DishSource::tableOfGroup(const QString& file, const QString& groupName) {
    if (!pointAt(file))
        return {};
    try {
        return costing::tableOfGroup(costing::connectionDishBase(ctx_), groupName)
            .value_or(QString());
    } catch (const Error& e) {
        Show_Err(ctx_.prompts, e, Module, QStringLiteral("cmdAdd_Click"));
        return {};
    }
}

std::vector<DishSource::Product>
DishSource::productsOfDish(const QString& file, const QString& groupName, const QString& dishName) {
    std::vector<Product> products;
    // This call also points connection 3 at the file, which the query below relies on. An empty
    // name covers both a failure already reported and an unknown group.
    const QString table = tableOfGroup(file, groupName);
    if (table.isEmpty())
        return products;
    try {
        Database& db = ctx_.connections.db(3);
        // Each character is four digits, so a prefix of the plain code is a prefix of the stored.
        const Rows rows = db.query(
            QStringLiteral("SELECT l1, l18, l21 FROM %1 WHERE l1 = ? AND l15 GLOB ? ORDER BY rowid")
                .arg(Database::quote(table)),
            {ctx_.codec.encode(dishName),
             ctx_.codec.encode(QStringLiteral("pro")) + QLatin1Char('*')});
        for (const Row& r : rows) {
            const QString stored = r.text(QStringLiteral("l18"));
            // A plain "0" is taken as it stands, without decoding. Text that does not parse as a
            // number is shown unformatted rather than dropped.
            const QString net = stored == QLatin1String("0") ? stored : ctx_.codec.decode(stored);
            const auto v = numbers::parse(net);
            products.push_back({ctx_.codec.decode(r.text(QStringLiteral("l21"))),
                                v ? numbers::format(*v, 3) : net});
        }
    } catch (const Error& e) {
        Show_Err(ctx_.prompts, e, Module, QStringLiteral("Show_Spis_Prod"));
    }
    return products;
}

} // namespace darvela::menus
