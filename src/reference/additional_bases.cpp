/*
 * Lists the additional database files of a kind, finds the one in use and switches the program to
 * another. Entries from listBases go to preselected, which returns an index into them, and the
 * chosen entry goes to install. The value in use is held in ctx.paths, and install keeps it in
 * step with the open connection and the stored setting. The small switches that map a kind to its
 * folder, held value and source have to agree with info.
 */
#include "reference/additional_bases.h"

#include "core/context.h"
#include "core/schema_upgrade.h"
#include "core/settings.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace darvela::reference {

// The records are built once, on first use, and live until the program ends, so callers may keep
// the reference.
const BaseKindInfo& info(BaseKind kind) {
    static const BaseKindInfo dish{QStringLiteral("fDopBB_2"),
                                   QStringLiteral("Дополнительные базы блюд"),
                                   8370,
                                   5100,
                                   3,
                                   Settings::Bl,
                                   QStringLiteral("NameBlBase"),
                                   QStringLiteral("bl_base.mdb"),
                                   false};
    static const BaseKindInfo product{QStringLiteral("fDopBProd"),
                                      QStringLiteral("Дополительные базы продуктов"),
                                      5955,
                                      4365,
                                      2,
                                      Settings::Prod,
                                      QStringLiteral("dbProd"),
                                      QStringLiteral("db011.mdb"),
                                      false};
    static const BaseKindInfo calc{QStringLiteral("fDopCalc"),
                                   QStringLiteral("Дополнительные базы калькуляций"),
                                   8370,
                                   5100,
                                   1,
                                   Settings::Losses,
                                   QStringLiteral("dbWS"),
                                   QStringLiteral("db101.mdb"),
                                   true};
    switch (kind) {
    case BaseKind::Dish:
        return dish;
    case BaseKind::Product:
        return product;
    case BaseKind::Costing:
        break;
    }
    return calc;
}

namespace {

const QString& folderOf(const Context& ctx, BaseKind kind) {
    switch (kind) {
    case BaseKind::Dish:
        return ctx.paths.dop_bb;
    case BaseKind::Product:
        return ctx.paths.dop_bp;
    case BaseKind::Costing:
        break;
    }
    return ctx.paths.dop_calc;
}

// Returns a reference into ctx.paths, so that install can assign through it.
QString& heldValue(Context& ctx, BaseKind kind) {
    switch (kind) {
    case BaseKind::Dish:
        return ctx.paths.NameBlBase;
    case BaseKind::Product:
        return ctx.paths.dbProd;
    case BaseKind::Costing:
        break;
    }
    return ctx.paths.dbWS;
}

// The dish source is a fixed name; the other two are read from ctx.paths at each call.
QString sourceOf(const Context& ctx, BaseKind kind) {
    switch (kind) {
    case BaseKind::Dish:
        return QStringLiteral("Base_ID");
    case BaseKind::Product:
        return ctx.paths.tbProd;
    case BaseKind::Costing:
        break;
    }
    return ctx.paths.tbГруппы_ЕдИ;
}

} // namespace

// The standard entry is always at index 0, and stands alone when the folder is missing or holds no
// mdb file.
QStringList listBases(const Context& ctx, BaseKind kind) {
    QStringList entries{StandardEntry};
    const QDir folder(paths::host(paths::join(ctx.paths.basesFolder(), folderOf(ctx, kind))));
    QStringList files;
    for (const QFileInfo& f :
         folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        if (!f.fileName().startsWith(QLatin1Char('.')) &&
            f.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
            files << f.fileName();
    if (info(kind).sorted)
        std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    return entries + files;
}

int preselected(const Context& ctx, BaseKind kind, const QStringList& entries) {
    // The same mapping as heldValue, repeated here because that one needs a Context it may change.
    const QString& current = kind == BaseKind::Dish      ? ctx.paths.NameBlBase
                             : kind == BaseKind::Product ? ctx.paths.dbProd
                                                         : ctx.paths.dbWS;
    // The held value may carry a folder before the file name, so only its tail is compared,
    // ignoring case. No match leaves 0, the standard entry; if several entries match, the last one
    // wins.
    int chosen = 0;
    for (int i = 1; i < entries.size(); ++i)
        if (current.right(entries[i].size()).compare(entries[i], Qt::CaseInsensitive) == 0)
            chosen = i;
    return chosen;
}

QString install(Context& ctx, BaseKind kind, const QString& entry) {
    const BaseKindInfo& k = info(kind);
    // The standard file is named by its record alone; any other entry gets the kind's folder in
    // front, and preselected relies on the file name coming last.
    const QString value =
        entry == StandardEntry ? k.standard : paths::join(folderOf(ctx, kind), entry);
    // Opened first: a file that cannot serve leaves everything as it was.
    ctx.connections.ReConnectSet(k.connection, value, sourceOf(ctx, kind));
    heldValue(ctx, kind) = value;
    // The standard choice is stored as the absence of a setting, so a key left by an earlier
    // choice has to be deleted.
    if (entry == StandardEntry)
        ctx.settings.Del_Reg(k.section, k.settingKey);
    else
        ctx.settings.Save_Reg(k.section, k.settingKey, value);
    // Comes last, since it is handed the connections and paths that the steps above have just
    // changed.
    if (kind == BaseKind::Costing)
        Update_Menu_Fields(ctx.connections, ctx.paths, ctx.prompts);
    return value;
}

} // namespace darvela::reference
