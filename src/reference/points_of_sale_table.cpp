/*
 * Lists and edits the points of sale on connection 1, guarding against two things that can change
 * behind an open window: the base on that connection and the rows themselves. list() marks the
 * base as the one shown, and the changing methods compare against that mark before they write, so
 * list() comes first. Each change runs in its own transaction and commits last; an error thrown
 * earlier skips the commit.
 */
#include "reference/points_of_sale_table.h"

#include "core/context.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"

namespace darvela::reference {

namespace {

// A point that another copy of the program deleted since the window listed it: nothing is
// stored for it.
void found(int changed) {
    // Called between the UPDATE and the commit with the number of rows changed; since ID names the
    // row, 0 means that it is gone.
    if (changed == 0)
        throw Error(errc::NoCurrentRecord, QStringLiteral("Эту точку реализации удалила другая "
                                                          "копия программы: изменение не "
                                                          "сохранено."));
}

} // namespace

// The connection number given to shown_ must stay the one db() selects, or the check would watch a
// different base from the one written.
PointsOfSaleTable::PointsOfSaleTable(Context& ctx)
    : ctx_(ctx), shown_(ctx.connections, 1,
                        QStringLiteral("База калькуляций была переключена: окно показывает точки "
                                       "реализации прежней базы.")) {}

Database& PointsOfSaleTable::db() {
    ctx_.connections.SelectConnect(1);
    return ctx_.connections.db(1);
}

std::vector<SalePoint> PointsOfSaleTable::list() {
    // Remembered before the query, so that later checks refer to the base these rows come from.
    shown_.remember();
    std::vector<SalePoint> out;
    for (const Row& r : db().query(QStringLiteral("SELECT ID, l1, l2 FROM %1 ORDER BY rowid")
                                       .arg(Database::quote(ctx_.paths.tbReal))))
        out.push_back({int(r.value(0).toLongLong()),
                       r.value(1).isValid() ? r.value(1).toString() : QStringLiteral("(без имени)"),
                       r.value(2)});
    return out;
}

// This check holds no lock: the point can still vanish while the question is open, which is why
// storeMarkup() and rename() test their row counts again.
void PointsOfSaleTable::checkPoint(int id) {
    shown_.check();
    if (db().query(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?")
                       .arg(Database::quote(ctx_.paths.tbReal)),
                   {id})
            .empty())
        throw Error(errc::NoCurrentRecord,
                    QStringLiteral("Эту точку реализации удалила другая копия программы."));
}

// A missing row, a Null and a text that is no number all show as "0". A valid text comes back as
// stored, not reformatted.
QString PointsOfSaleTable::markupText(int id) {
    const Rows rows = db().query(
        QStringLiteral("SELECT l2 FROM %1 WHERE ID = ?").arg(Database::quote(ctx_.paths.tbReal)),
        {id});
    if (rows.empty() || !rows.front().value(0).isValid())
        return QStringLiteral("0");
    const QString stored = rows.front().value(0).toString();
    return numbers::parse(stored) ? stored : QStringLiteral("0");
}

bool PointsOfSaleTable::storeMarkup(int id, const QString& typed) {
    // Tested before the base check, so unusable text returns false even when the base has been
    // switched.
    if (typed.isEmpty() || !numbers::parse(typed))
        return false;
    shown_.check();
    Database& base = db();
    Transaction t(base);
    const int n = base.exec(
        QStringLiteral("UPDATE %1 SET l2 = ? WHERE ID = ?").arg(Database::quote(ctx_.paths.tbReal)),
        {typed, id});
    found(n);
    t.commit();
    return true;
}

void PointsOfSaleTable::rename(int id, const QString& name) {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    found(base.exec(
        QStringLiteral("UPDATE %1 SET l1 = ? WHERE ID = ?").arg(Database::quote(ctx_.paths.tbReal)),
        {name, id}));
    t.commit();
}

void PointsOfSaleTable::remove(int id) {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    // The row count is ignored here: a point that is already gone counts as removed, unlike in
    // rename().
    base.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(Database::quote(ctx_.paths.tbReal)),
              {id});
    t.commit();
}

int PointsOfSaleTable::add(const QString& name) {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    base.insert(ctx_.paths.tbReal, {{QStringLiteral("l1"), name}});
    // The ID is read back through the rowid of the new row, inside the same transaction, instead
    // of assuming that the two are equal; 0 is returned if no row is found.
    const Rows id = base.query(
        QStringLiteral("SELECT ID FROM %1 WHERE rowid = ?").arg(Database::quote(ctx_.paths.tbReal)),
        {base.lastInsertRowid()});
    t.commit();
    return id.empty() ? 0 : int(id.front().value(0).toLongLong());
}

} // namespace darvela::reference
