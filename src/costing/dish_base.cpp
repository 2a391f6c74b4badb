#include "costing/dish_base.h"

#include "core/context.h"
#include "core/helpers.h"
#include "core/value_codec.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QDir>

namespace darvela::costing {

DishBase connectionDishBase(Context& ctx) {
    return {ctx.connections.db(3), ctx.paths.Table_Bl_Bases};
}

std::vector<CatalogueRow> readCatalogue(const DishBase& base) {
    std::vector<CatalogueRow> rows;
    for (const Row& r : base.db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid")
                                          .arg(Database::quote(base.catalogue))))
        rows.push_back({r.text(QStringLiteral("BD_Table")), r.text(QStringLiteral("BD_Name"))});
    return rows;
}

std::optional<QString> tableOfGroup(const DishBase& base, const QString& displayName) {
    // The catalogue is a handful of rows; names compare as the old engine did, without regard
    // to case, Cyrillic too, which SQLite's NOCASE cannot do.
    for (const CatalogueRow& r : readCatalogue(base))
        if (text::sameName(r.BD_Name, displayName))
            return r.BD_Table;
    return std::nullopt;
}

QString Get_BD_Name(const DishBase& base, const QString& table) {
    // Exact: SQLite compares text byte for byte. Only the matching row is read, so adding a
    // dish does not read the whole catalogue.
    const Rows rows = base.db.query(
        QStringLiteral("SELECT \"BD_Name\" FROM %1 WHERE \"BD_Table\" = ? ORDER BY rowid LIMIT 1")
            .arg(Database::quote(base.catalogue)),
        {table});
    return rows.empty() ? QString() : rows.front().text(QStringLiteral("BD_Name"));
}

std::vector<DishEntry> readDishList(const DishBase& base, const ValueCodec& codec,
                                    const QString& table) {
    // Encoded names are digits only, so ordering by the stored text orders by the single-byte
    // codes of the plain names.
    std::vector<DishEntry> list;
    const Rows rows =
        base.db.query(QStringLiteral("SELECT l1, l2 FROM %1 WHERE l15 GLOB ? ORDER BY l1")
                          .arg(Database::quote(table)),
                      {QStringLiteral("*%1*").arg(codec.encode(QStringLiteral("bld")))});
    for (const Row& r : rows)
        list.push_back({codec.decode(r.text(QStringLiteral("l1"))),
                        shownYield(codec.decode(r.text(QStringLiteral("l2"))))});
    if (list.empty())
        checkKey(base, codec, table);
    return list;
}

void checkKey(const DishBase& base, const ValueCodec& codec, const QString& table) {
    // A few element codes tell: every row of a recipe table has one.
    QStringList codes;
    for (const Row& r : base.db.query(QStringLiteral("SELECT l15 FROM %1 WHERE length(l15) >= 12 "
                                                     "ORDER BY rowid LIMIT 20")
                                          .arg(Database::quote(table))))
        codes << r.text(QStringLiteral("l15"));
    for (const QString& c : codes)
        if (codec.readsAsElementCode(c))
            return;
    if (codes.isEmpty())
        return;
    const auto key = ValueCodec::keyOfElementCodes(codes);
    const QString group = Get_BD_Name(base, table);
    throw Error(errc::TypeMismatch,
                QStringLiteral("Рецептуры группы «%1» базы блюд %2 не читаются ключом %3: база "
                               "закодирована другим ключом%4. Ключ задаёт настройка Code_Key "
                               "раздела Bl; впишите в неё ключ, которым закодирована база, и "
                               "запустите программу снова.")
                    .arg(group.isEmpty() ? table : group, QDir::toNativeSeparators(base.db.path()))
                    .arg(codec.key())
                    .arg(key ? QStringLiteral(", по-видимому %1").arg(*key) : QString()));
}

} // namespace darvela::costing
