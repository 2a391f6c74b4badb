#include "data/indexes.h"

#include "platform/database.h"
#include "platform/text.h"

namespace darvela::data {

namespace {

void index(Database& db, const QString& table, const QString& column) {
    const QString name = QStringLiteral("ix_%1_%2").arg(table, column);
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                .arg(Database::quote(name), Database::quote(table), Database::quote(column)));
}

} // namespace

void createKnownIndexes(Database& db) {
    const QString prices = db.tableName(QStringLiteral("dt102"));
    if (!prices.isEmpty() && db.hasColumn(prices, QStringLiteral("KodProd")))
        index(db, prices, QStringLiteral("KodProd"));
    const QString menus = db.tableName(QStringLiteral("Menu"));
    if (!menus.isEmpty())
        for (const char* c : {"ID_Real", "Date", "NameMenu"})
            if (db.hasColumn(menus, QLatin1String(c)))
                index(db, menus, QLatin1String(c));
    // A recipe table is any table with the columns l1 to l28.
    for (const Row& r : db.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        const QString t = r.text(QStringLiteral("name"));
        if (db.hasColumn(t, QStringLiteral("l1")) && db.hasColumn(t, QStringLiteral("l28")))
            index(db, t, QStringLiteral("l1"));
    }
}

} // namespace darvela::data
