/*
 * Lists, adds, changes and deletes suppliers in the costing base on connection 1. list() remembers
 * the base it reads, and each change checks it before touching a row, so list() must come first.
 * Changes are made in a transaction and address rows by ID.
 */
#include "reference/suppliers_table.h"

#include "core/context.h"
#include "platform/database.h"
#include "platform/error.h"

namespace darvela::reference {

SuppliersTable::SuppliersTable(Context& ctx)
    : ctx_(ctx), shown_(ctx.connections, 1,
                        QStringLiteral("База калькуляций была переключена: окно показывает "
                                       "поставщиков прежней базы.")) {}

// Selects connection 1 on every call, so callers need not care which connection was current
// before.
Database& SuppliersTable::db() {
    ctx_.connections.SelectConnect(1);
    return ctx_.connections.db(1);
}

std::vector<Supplier> SuppliersTable::list() {
    shown_.remember();
    std::vector<Supplier> out;
    for (const Row& r : db().query(QStringLiteral("SELECT ID, l1, l2 FROM %1 ORDER BY rowid")
                                       .arg(Database::quote(ctx_.paths.Table_Client))))
        out.push_back({int(r.value(0).toLongLong()), r.value(1).toString(), r.value(2).toString()});
    return out;
}

int SuppliersTable::add() {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    // Inserts a row without giving any values and then reads back the ID it received. The look-up
    // uses the last inserted rowid, so no other insert may come between the two.
    base.insert(ctx_.paths.Table_Client, {});
    const Rows id = base.query(QStringLiteral("SELECT ID FROM %1 WHERE rowid = ?")
                                   .arg(Database::quote(ctx_.paths.Table_Client)),
                               {base.lastInsertRowid()});
    t.commit();
    // 0 means that the inserted row could not be read back.
    return id.empty() ? 0 : int(id.front().value(0).toLongLong());
}

void SuppliersTable::remove(int id) {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    base.exec(
        QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(Database::quote(ctx_.paths.Table_Client)),
        {id});
    t.commit();
}

// The column name becomes part of the SQL text, so it must be a fixed name such as those passed by
// setName() and setComment(); the value is bound as a parameter.
void SuppliersTable::set(int id, const char* column, const QString& value) {
    shown_.check();
    Database& base = db();
    Transaction t(base);
    // A supplier that another program deleted since the window listed it: nothing is stored.
    if (base.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?")
                      .arg(Database::quote(ctx_.paths.Table_Client), QString::fromLatin1(column)),
                  {value, id}) == 0)
        throw Error(errc::NoCurrentRecord,
                    QStringLiteral("Этого поставщика удалила другая копия программы: изменение не "
                                   "сохранено."));
    t.commit();
}

void SuppliersTable::setName(int id, const QString& name) {
    set(id, "l1", name);
}

void SuppliersTable::setComment(int id, const QString& comment) {
    set(id, "l2", comment);
}

} // namespace darvela::reference
