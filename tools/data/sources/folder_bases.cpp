#include "data/sources/folder_bases.h"

#include "core/value_codec.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QDir>

namespace darvela::data {

namespace {

// A field by a name that may differ in letter case from the one the base was made with.
QVariant field(const Row& r, const QString& name) {
    for (int i = 0; i < r.columns().size(); ++i)
        if (text::sameName(r.columns()[i], name))
            return r.value(i);
    return {};
}

} // namespace

std::optional<ProductBase> readFolderProducts(const QString& hostPath, Problems& problems) {
    try {
        Database db(hostPath, Database::Mode::ReadOnly);
        const QString table = db.tableName(QStringLiteral("dt010"));
        if (table.isEmpty())
            throw Error(errc::CannotConnect, QStringLiteral("в ней нет таблицы dt010"));
        ProductBase base;
        base.source = QStringLiteral("базе продуктов ") + QDir::toNativeSeparators(hostPath);
        for (const Row& r :
             db.query(QStringLiteral("SELECT * FROM %1").arg(Database::quote(table)))) {
            bool ok = false;
            const int code = field(r, QStringLiteral("Код")).toInt(&ok);
            if (!ok || code <= 0)
                continue;
            Product p;
            p.code = code;
            p.shortName = field(r, QStringLiteral("имя")).toString();
            p.fullName = field(r, QStringLiteral("имя2")).toString();
            if (p.fullName.isEmpty())
                p.fullName = p.shortName;
            if (p.shortName.isEmpty())
                p.shortName = p.fullName;
            base.products[code] = p;
        }
        return base;
    } catch (const Error& e) {
        problems.add(QDir::toNativeSeparators(hostPath),
                     QStringLiteral("база продуктов папки данных не читается, рецептуры с ней не "
                                    "сверить: ") +
                         e.description());
        return std::nullopt;
    }
}

std::optional<std::set<int>> pricedProducts(const QString& hostPath) {
    try {
        Database db(hostPath, Database::Mode::ReadOnly);
        const QString table = db.tableName(QStringLiteral("dt102"));
        if (table.isEmpty())
            return std::nullopt;
        std::set<int> codes;
        // A price row names its supplier; a markup rule names none.
        for (const Row& r : db.query(QStringLiteral("SELECT DISTINCT KodProd FROM %1 WHERE "
                                                    "ID_Sel > 0")
                                         .arg(Database::quote(table))))
            codes.insert(r.value(0).toInt());
        return codes;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<int> dishBaseKey(const QString& hostPath) {
    try {
        Database db(hostPath, Database::Mode::ReadOnly);
        const QString catalogue = db.tableName(QStringLiteral("Base_ID"));
        if (catalogue.isEmpty())
            return std::nullopt;
        for (const Row& g :
             db.query(QStringLiteral("SELECT BD_Table FROM %1").arg(Database::quote(catalogue)))) {
            const QString table = db.tableName(g.value(0).toString());
            if (table.isEmpty() || !db.hasColumn(table, QStringLiteral("l15")))
                continue;
            QStringList codes;
            for (const Row& r : db.query(QStringLiteral("SELECT l15 FROM %1 WHERE length(l15) "
                                                        ">= 12 LIMIT 20")
                                             .arg(Database::quote(table))))
                codes << r.value(0).toString();
            if (const auto key = ValueCodec::keyOfElementCodes(codes))
                return key;
        }
        return std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace darvela::data
