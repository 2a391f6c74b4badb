/*
 * Reads and writes the product table through connection 2, finding a product by its code and
 * changing it by its rowid. list() remembers which base was read; rowidOf() and add() check that
 * it is still the same one before anything is changed. Changes run inside a Transaction that is
 * committed as the last database step, so an error on the way leaves before the commit. add() also
 * looks into the costing base on connection 1 to choose a code that is not in use there.
 */
#include "reference/product_base.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>

namespace darvela::reference {

namespace {

// The base is a UTF-8 literal with Cyrillic letters, so it must be decoded as such: "Список" and 3
// give Список3.
QString fieldName(const char* base, int n) {
    return QString::fromUtf8(base) + QString::number(n);
}

} // namespace

ProductBase::ProductBase(Context& ctx)
    : ctx_(ctx), shown_(ctx.connections, 2,
                        QStringLiteral("База продуктов была переключена: окно показывает продукты "
                                       "прежней базы.")) {}

Database& ProductBase::db() {
    return ctx_.connections.db(2);
}

QString ProductBase::table() const {
    return ctx_.paths.tbProd;
}

bool ProductBase::sameBase() const {
    return shown_.same();
}

// Returns the column's name as the table itself spells it, for use in SQL text. A table whose
// column is written "КОД" would otherwise not be matched by a query for "Код".
QString ProductBase::codeColumn() {
    // "Код" matches by Unicode case folding, which SQLite does for ASCII only.
    for (const auto& [name, type] : db().columns(table()))
        if (text::sameName(name, QStringLiteral("Код")))
            return name;
    return QStringLiteral("Код");
}

std::vector<ProductItem> ProductBase::list() {
    ctx_.connections.SelectConnect(2);
    // Marks the base that the later checks compare with, so list() has to run again after a
    // deliberate change of base.
    shown_.remember();
    std::vector<ProductItem> items;
    const Rows rows =
        db().query(QStringLiteral("SELECT %1 AS c, %2 AS n FROM %3 ORDER BY rowid")
                       .arg(Database::quote(codeColumn()), Database::quote(QStringLiteral("имя2")),
                            Database::quote(table())));
    items.reserve(rows.size());
    // The placeholder replaces only a Null name; an empty but present text is listed as it is.
    for (const Row& r : rows)
        items.push_back({int(r.value(0).toLongLong()), r.value(1).isValid()
                                                           ? r.value(1).toString()
                                                           : QStringLiteral("[без имени]")});
    return items;
}

// The common gate of write(), storeNames() and remove(): it checks the base first, then finds the
// row. A missing product raises NoCurrentRecord, so the callers never go on with an invalid rowid.
qint64 ProductBase::rowidOf(int code) {
    shown_.check();
    const Rows rows = db().query(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?")
                                     .arg(Database::quote(table()), Database::quote(codeColumn())),
                                 {code});
    if (rows.empty())
        throw Error(errc::NoCurrentRecord, QStringLiteral("Продукт не обнаружен"));
    return rows.front().value(0).toLongLong();
}

std::optional<ProductRecord> ProductBase::read(int code) {
    ctx_.connections.SelectConnect(2);
    const Rows rows = db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                     .arg(Database::quote(table()), Database::quote(codeColumn())),
                                 {code});
    // A missing product is an ordinary result here, not an error; Processing turns it into a
    // refusal message.
    if (rows.empty())
        return std::nullopt;
    const Row& r = rows.front();
    ProductRecord p;
    p.code = code;
    p.shortName = r.text(QStringLiteral("имя"));
    p.fullName = r.text(QStringLiteral("имя2"));
    // Only the value 1 marks a seasonal product, and a table without the column l72 counts as not
    // seasonal.
    p.seasonal = r.has(QStringLiteral("l72")) && r.number(QStringLiteral("l72")) == 1;
    if (r.has(QStringLiteral("Out")))
        p.out = r.value(QStringLiteral("Out"));
    // Field numbers run from 1 and the arrays from 0. A column the table lacks leaves an empty
    // name or an invalid value, which shownValue() shows as an empty cell.
    for (int n = 1; n <= 12; ++n) {
        if (r.has(fieldName("Список", n)))
            p.lists[size_t(n - 1)] = r.text(fieldName("Список", n));
        if (r.has(fieldName("Потери", n)))
            p.losses[size_t(n - 1)] = r.value(fieldName("Потери", n));
    }
    return p;
}

// Stores all the given fields in one update, so related changes such as cleared names and a new
// Out stand or fall together. Fields not listed keep their values.
void ProductBase::write(int code, const std::vector<std::pair<QString, QVariant>>& values) {
    ctx_.connections.SelectConnect(2);
    // Opened before the row is looked up, so that the look-up and the update belong to one
    // transaction.
    Transaction t(db());
    db().update(table(), rowidOf(code), values);
    t.commit();
}

bool ProductBase::storeNames(int code, const QString& shortName, const QString& fullName) {
    ctx_.connections.SelectConnect(2);
    Transaction t(db());
    const qint64 rowid = rowidOf(code);
    bool fullStored = false;
    // Each name on its own, so that one the table refuses does not keep the other back.
    for (const auto& [field, value] : {std::pair{QStringLiteral("имя"), shortName},
                                       std::pair{QStringLiteral("имя2"), fullName}}) {
        try {
            db().update(table(), rowid, {{field, value}});
            // Reached only when the update did not throw, so a refused full name leaves the flag
            // false. Storing the short name sets it to false too, which does no harm because the
            // full name comes second.
            fullStored = field == QStringLiteral("имя2");
        } catch (const Error& e) {
            // A value the table refuses is reported; a base that cannot be written at all
            // reaches the caller, and nothing is stored.
            const bool refused = e.number() == errc::TypeMismatch ||
                                 e.description().startsWith(QStringLiteral("Значение нарушает"));
            // Leaving here skips the commit below, so a short name already updated is not
            // committed either.
            if (!refused)
                throw;
            Show_Err(ctx_.prompts,
                     QStringLiteral("Ошибка записи значения в ячейку: ") + field +
                         QStringLiteral("\nзначение: ") + value,
                     QString(), QString(), 0);
        }
    }
    t.commit();
    return fullStored;
}

void ProductBase::setSeasonal(int code, bool seasonal) {
    write(code, {{QStringLiteral("l72"), seasonal ? 1 : 0}});
}

int ProductBase::add() {
    ctx_.connections.SelectConnect(2);
    shown_.check();
    // An empty table gives one row with a Null maximum, which leaves 0 here and makes the first
    // code 1.
    qint64 highest = 0;
    const Rows own = db().query(QStringLiteral("SELECT max(%1) FROM %2")
                                    .arg(Database::quote(codeColumn()), Database::quote(table())));
    if (!own.empty() && own.front().value(0).isValid())
        highest = own.front().value(0).toLongLong();
    // The prices and markup rules of a deleted product stay; its code is never given again.
    if (ctx_.connections.isOpen(1)) {
        // The costing base is consulted only when it is open and has the price table. With 40 as
        // the highest product code and 57 as the highest priced one, the new code is 58.
        Database& costing = ctx_.connections.db(1);
        if (costing.hasTable(ctx_.paths.tbProdCalc)) {
            const Rows priced = costing.query(QStringLiteral("SELECT max(KodProd) FROM %1")
                                                  .arg(Database::quote(ctx_.paths.tbProdCalc)));
            if (!priced.empty() && priced.front().value(0).isValid())
                highest = std::max(highest, priced.front().value(0).toLongLong());
        }
    }
    // Tested in 64 bits before narrowing: at 2147483647 the next code would no longer fit an int.
    if (highest >= std::numeric_limits<qint32>::max())
        throw Error(errc::Overflow, QStringLiteral("Переполнение кода продукта"));
    const int code = int(highest + 1);
    Transaction t(db());
    db().insert(table(), {{codeColumn(), code},
                          {QStringLiteral("имя"), QStringLiteral("Новый продукт")},
                          {QStringLiteral("имя2"), QStringLiteral("Новый продукт")}});
    t.commit();
    return code;
}

// Looking up the rowid first makes a missing product an error instead of a deletion that does
// nothing. Only the product row goes; add() takes account of the prices left behind.
void ProductBase::remove(int code) {
    ctx_.connections.SelectConnect(2);
    Transaction t(db());
    const qint64 rowid = rowidOf(code);
    db().exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Database::quote(table())),
              {rowid});
    t.commit();
}

} // namespace darvela::reference
