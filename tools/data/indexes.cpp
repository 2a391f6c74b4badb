#include "data/indexes.h"

#include "platform/database.h"
#include "platform/text.h"

namespace darvela::data {

namespace {

void index(Database& db, const QString& table, const QStringList& columns) {
    const QString name = QStringLiteral("ix_%1_%2").arg(table, columns.join(QLatin1Char('_')));
    QStringList quoted;
    for (const QString& c : columns)
        quoted << Database::quote(c);
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                .arg(Database::quote(name), Database::quote(table), quoted.join(", ")));
}

} // namespace

void createKnownIndexes(Database& db) {
    const QString prices = db.tableName(QStringLiteral("dt102"));
    if (!prices.isEmpty() && db.hasColumn(prices, QStringLiteral("KodProd")))
        index(db, prices, {QStringLiteral("KodProd")});
    const QString menus = db.tableName(QStringLiteral("Menu"));
    if (!menus.isEmpty()) {
        const QStringList key = {QStringLiteral("ID_Real"), QStringLiteral("Date"),
                                 QStringLiteral("NameMenu")};
        bool whole = true;
        for (const QString& c : key)
            if (db.hasColumn(menus, c))
                index(db, menus, {c});
            else
                whole = false;
        // A saved menu is found by all three at once. With only single-column indexes and no
        // statistics SQLite walks the point's index, a fifth of ten years of menus.
        if (whole)
            index(db, menus, key);
    }
    // Each dish added looks up the earlier registrations of its card, by date, and for a new
    // card the largest card code: 30,000 registrations would be read whole for either.
    const QString cards = db.tableName(QStringLiteral("Реестр_Калькуляций"));
    if (!cards.isEmpty() && db.hasColumn(cards, QStringLiteral("Имя_Карты")) &&
        db.hasColumn(cards, QStringLiteral("Дата")) &&
        db.hasColumn(cards, QStringLiteral("Код_Карты"))) {
        index(db, cards, {QStringLiteral("Имя_Карты"), QStringLiteral("Дата")});
        index(db, cards, {QStringLiteral("Код_Карты")});
    }
    // A recipe table is any table with the columns l1 to l28. Its element code comes first; the
    // yield and the kind of row beside it let a group's list of dishes be read from the index
    // alone, where the rows themselves, each with its 2 KB composition list, fill a page each.
    for (const Row& r : db.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        const QString t = r.text(QStringLiteral("name"));
        if (db.hasColumn(t, QStringLiteral("l1")) && db.hasColumn(t, QStringLiteral("l28")))
            index(db, t, {QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l15")});
    }
}

} // namespace darvela::data
