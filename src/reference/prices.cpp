/*
 * Works on one table of connection 1 that holds two sorts of row: supplier prices, marked by
 * ID_Sel, and markup rules for points of sale, marked by ID_Real. Show_Price marks the base as the
 * one shown, and the writes check that mark before they change anything, so it has to run first.
 * The rule writes look again inside their transaction whether the point still exists. A refusal
 * returns a Stored with a message before the commit; success commits and returns the default
 * Stored.
 */
#include "reference/prices.h"

#include "core/context.h"
#include "costing/price_rule.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "reference/product_base.h"

namespace darvela::reference {

namespace {

QString q(const QString& identifier) {
    return Database::quote(identifier);
}

// A markup reaches the rule as its text, so it keeps the 15 significant digits that text holds.
double asText(double markup) {
    // For example 0.1 + 0.2, held as 0.30000000000000004, becomes 0.3. If the text does not parse,
    // the original number is kept.
    return numbers::parse(numbers::plain(markup)).value_or(markup);
}

} // namespace

PriceTable::PriceTable(Context& ctx, std::function<QDate()> today)
    : ctx_(ctx), today_(std::move(today)),
      shown_(ctx.connections, 1,
             QStringLiteral("База калькуляций была переключена: окно показывает цены прежней "
                            "базы.")) {
    // Calling an empty std::function throws, so a caller that passes no clock gets the system
    // date.
    if (!today_)
        today_ = [] { return QDate::currentDate(); };
}

Database& PriceTable::db() {
    ctx_.connections.SelectConnect(1);
    return ctx_.connections.db(1);
}

bool PriceTable::sameBase() const {
    return shown_.same();
}

void PriceTable::checkBase() const {
    shown_.check();
}

QString PriceTable::today() const {
    return numbers::formatDate(today_());
}

std::vector<PriceRow> PriceTable::Show_Price(int code) {
    // Remembered before any row is read, because sameBase() and checkBase() answer for the base of
    // this call.
    shown_.remember();
    Database& base = db();
    // The left joins keep a price row whose supplier or unit is gone, with Null names. ID_Sel > 0
    // is not true for Null, which keeps out the rules that setRulePoint() and writeRuleMarkup()
    // insert without a supplier. The columns are read by position below, so their order must match
    // the fields of PriceRow.
    const QString sql =
        QStringLiteral("SELECT p.ID AS rid, p.ID_Sel AS sel, s.l1 AS sname, p.Kol AS kol, "
                       "p.Price AS price, p.Nac AS nac, p.Date AS date, u.ID AS uid, "
                       "u.Pref AS uname FROM %1 p LEFT JOIN %2 s ON s.ID = p.ID_Sel "
                       "LEFT JOIN %3 u ON u.ID = p.EdI WHERE p.KodProd = ? AND p.ID_Sel > 0 "
                       "ORDER BY p.rowid")
            .arg(q(ctx_.paths.tbProdCalc), q(ctx_.paths.Table_Client), q(ctx_.paths.tbEDI));
    Rows rows = base.query(sql, {code});
    if (rows.empty()) {
        // A product without any price row gets its first one, for supplier 1; looked for again
        // inside the transaction, since another copy of the program may have given it one.
        Transaction t(base);
        if (base.query(sql, {code}).empty())
            base.insert(ctx_.paths.tbProdCalc,
                        {{QStringLiteral("KodProd"), code}, {QStringLiteral("ID_Sel"), 1}});
        t.commit();
        // Read again whichever copy added the row, to pick up its ID and the joined names.
        rows = base.query(sql, {code});
    }
    std::vector<PriceRow> out;
    for (const Row& r : rows)
        out.push_back({r.value(0).toLongLong(), int(r.value(1).toLongLong()), r.value(2),
                       r.value(3), r.value(4), r.value(5), r.value(6), r.value(7), r.value(8)});
    return out;
}

std::vector<Unit> PriceTable::units() {
    std::vector<Unit> out;
    for (const Row& r : db().query(
             QStringLiteral("SELECT ID, Pref FROM %1 ORDER BY rowid").arg(q(ctx_.paths.tbEDI))))
        out.push_back({int(r.value(0).toLongLong()), r.value(1).toString()});
    return out;
}

namespace {

Stored notFound() {
    return {false, QStringLiteral("Не удалось найти запись")};
}

Stored notANumber() {
    return {false, QStringLiteral("Укажите числовое значение!")};
}

// A figure typed in a grid cell: the empty text stands for 0.
std::optional<double> typedFigure(const QString& typed) {
    // Clearing a cell thus stores a real 0 rather than Null; an empty optional is left to mean
    // text that is no number.
    return typed.trimmed().isEmpty() ? 0.0 : numbers::parse(typed);
}

} // namespace

// A column name cannot be a bound parameter, so it goes into the SQL as a quoted identifier while
// the value is bound. The base check is left to the callers, which do it before they get here.
Stored PriceTable::storeField(qint64 rowId, const QString& column, const QVariant& value) {
    Database& base = db();
    Transaction t(base);
    if (base.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?")
                      .arg(q(ctx_.paths.tbProdCalc), q(column)),
                  {value, rowId}) == 0)
        return notFound();
    t.commit();
    return {};
}

Stored PriceTable::storePrice(qint64 rowId, const QString& typed) {
    checkBase();
    const std::optional<double> v = typedFigure(typed);
    if (!v)
        return notANumber();
    return storeField(rowId, QStringLiteral("Price"), *v);
}

Stored PriceTable::storeDeliveryMarkup(qint64 rowId, const QString& typed) {
    checkBase();
    const std::optional<double> v = typedFigure(typed);
    if (!v)
        return notANumber();
    return storeField(rowId, QStringLiteral("Nac"), *v);
}

Stored PriceTable::storeUnit(qint64 rowId, int unitId) {
    checkBase();
    // An ID without a unit row would be stored without complaint by the UPDATE and then show as an
    // empty unit in Show_Price, so it is refused first.
    if (db().query(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(q(ctx_.paths.tbEDI)),
                   {unitId})
            .empty())
        return {false, QStringLiteral("Ошибка поиска ключа системы коэффициентов")};
    return storeField(rowId, QStringLiteral("EdI"), unitId);
}

// Show_Nac() and setRulePrice() both take b from here, so for the same supplier a typed price and
// the listed price rest on the same figure.
double PriceTable::basePrice(int supplier, int code) {
    return costing::Get_Price_Prod(ctx_, supplier, code, true, 0, false);
}

std::vector<MarkupRow> PriceTable::Show_Nac(int code, int supplier) {
    // The price rule queries connection 1 itself, so it runs before the rules are read.
    const double b = basePrice(supplier, code);
    std::vector<MarkupRow> out;
    const Rows rows = db().query(
        QStringLiteral("SELECT p.ID, r.ID, r.l1, p.Nac FROM %1 p JOIN %2 r ON r.ID = p.ID_Real "
                       "WHERE p.KodProd = ? ORDER BY p.ID")
            .arg(q(ctx_.paths.tbProdCalc), q(ctx_.paths.tbReal)),
        {code});
    for (const Row& r : rows) {
        const QVariant nac = r.value(3);
        // The markup is a percentage on top of b: b = 200 with 15 gives 200 * 115 / 100 = 230. A
        // rule without a markup is listed at b itself.
        const double price = nac.isValid() ? b * (nac.toDouble() + 100) / 100 : b;
        out.push_back({r.value(0).toLongLong(), int(r.value(1).toLongLong()), r.value(2), nac,
                       numbers::checked(price)});
    }
    return out;
}

// count(*) yields one row even for an empty table, so front() always has something to return.
int PriceTable::pointCount() {
    return int(db().query(QStringLiteral("SELECT count(*) FROM %1").arg(q(ctx_.paths.tbReal)))
                   .front()
                   .value(0)
                   .toLongLong());
}

std::vector<PointItem> PriceTable::freePoints(int code) {
    std::vector<PointItem> out;
    // The Null test in the subquery is essential: NOT IN against a set containing Null is never
    // true in SQL, so one price row of the product without a point would empty the whole list.
    const Rows rows = db().query(
        QStringLiteral("SELECT ID, l1 FROM %1 WHERE ID NOT IN (SELECT ID_Real FROM %2 WHERE "
                       "KodProd = ? AND ID_Real IS NOT NULL) ORDER BY rowid")
            .arg(q(ctx_.paths.tbReal), q(ctx_.paths.tbProdCalc)),
        {code});
    for (const Row& r : rows)
        out.push_back({int(r.value(0).toLongLong()), r.value(1).isValid()
                                                         ? r.value(1).toString()
                                                         : QStringLiteral("(без имени)")});
    return out;
}

bool PriceTable::pointExists(int point) {
    return !db().query(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(q(ctx_.paths.tbReal)),
                       {point})
                .empty();
}

// Whether the point is there, asked inside the write's transaction: the window listed it
// before, and another copy of the program may have deleted it since.
Stored PriceTable::pointStillThere(int point) {
    if (pointExists(point))
        return {};
    return {false, QStringLiteral("Эту точку реализации удалила другая копия программы: правило "
                                  "наценки не сохранено.")};
}

// The duplicate test uses IS NOT so that one query serves both cases. For a new rule Null is bound
// and every row passes "ID IS NOT NULL", so any rule at the point blocks it. For an existing rule,
// say ID 7, row 7 itself is left out, and choosing its present point again is no clash. All tests
// run inside the transaction, before the single write.
Stored PriceTable::setRulePoint(int code, std::optional<qint64> rule, int from, int point) {
    checkBase();
    Database& base = db();
    Transaction t(base);
    if (Stored there = pointStillThere(point); !there.done)
        return there;
    // The list offered the points without a rule; another copy may have given one a rule since.
    if (!base.query(QStringLiteral("SELECT 1 FROM %1 WHERE KodProd = ? AND ID_Real = ? AND ID "
                                   "IS NOT ?")
                        .arg(q(ctx_.paths.tbProdCalc)),
                    {code, point, rule ? QVariant(*rule) : QVariant()})
             .empty())
        return {false, QStringLiteral("Другая копия программы уже записала правило наценки для "
                                      "этой точки реализации: правило не сохранено.")};
    if (rule) {
        // The rule is compared with the point the grid showed, not just looked up by ID, because
        // the row may still exist but belong to another point.
        const Rows now = base.query(
            QStringLiteral("SELECT ID_Real FROM %1 WHERE ID = ?").arg(q(ctx_.paths.tbProdCalc)),
            {*rule});
        if (now.empty())
            return {false, QStringLiteral("Это правило наценки удалила другая копия программы: "
                                          "изменение не сохранено.")};
        // Moved meanwhile, it is another point's rule now, which this choice must not take.
        if (now.front().value(0).toLongLong() != from)
            return {false, QStringLiteral("Это правило наценки другая копия программы перенесла "
                                          "на другую точку: изменение не сохранено.")};
        // Nac is not in the SET list, so a moved rule keeps its markup and only its point, product
        // and date are written.
        base.exec(QStringLiteral("UPDATE %1 SET ID_Real = ?, KodProd = ?, Date = ? WHERE ID = ?")
                      .arg(q(ctx_.paths.tbProdCalc)),
                  {point, code, today(), *rule});
    } else {
        base.insert(ctx_.paths.tbProdCalc, {{QStringLiteral("KodProd"), code},
                                            {QStringLiteral("ID_Real"), point},
                                            {QStringLiteral("Date"), today()}});
    }
    t.commit();
    return {};
}

// Updates the rule of this product and point, or inserts one if there is none. Should several
// exist, the lowest ID is taken, the same row removeRule() would delete.
Stored PriceTable::writeRuleMarkup(int code, int point, double nac) {
    checkBase();
    Database& base = db();
    Transaction t(base);
    if (Stored there = pointStillThere(point); !there.done)
        return there;
    const Rows rule = base.query(
        QStringLiteral("SELECT ID FROM %1 WHERE ID_Real = ? AND KodProd = ? ORDER BY ID LIMIT 1")
            .arg(q(ctx_.paths.tbProdCalc)),
        {point, code});
    if (rule.empty())
        base.insert(ctx_.paths.tbProdCalc, {{QStringLiteral("KodProd"), code},
                                            {QStringLiteral("ID_Real"), point},
                                            {QStringLiteral("Nac"), nac},
                                            {QStringLiteral("Date"), today()}});
    else
        base.exec(QStringLiteral("UPDATE %1 SET Nac = ?, Date = ? WHERE ID = ?")
                      .arg(q(ctx_.paths.tbProdCalc)),
                  {nac, today(), rule.front().value(0)});
    t.commit();
    return {};
}

// The text is judged before the base check in writeRuleMarkup(), so a typing error is reported
// first. Blank text stores a markup of 0, not Null.
Stored PriceTable::setRuleMarkup(int code, int point, const QString& typed) {
    const std::optional<double> v = typedFigure(typed);
    if (!v)
        return notANumber();
    return writeRuleMarkup(code, point, asText(*v));
}

Stored PriceTable::setRulePrice(int code, int point, int supplier, const QString& typed) {
    // Parsed directly, without the blank-means-0 rule of typedFigure(): a price of 0 would mean a
    // markup of -100 %.
    const auto price = numbers::parse(typed);
    if (!price)
        return notANumber();
    const double b = basePrice(supplier, code);
    // Without a base price no markup follows from a price.
    if (b == 0)
        return {false, QStringLiteral("Цена поставки равна 0: наценку по цене рассчитать "
                                      "нельзя. Укажите наценку в процентах.")};
    // With b = 200 a typed 250 becomes (250 - 200) / 200 * 100 = 25, which Show_Nac() turns back
    // into 250. Only the percentage is stored, so the listed price follows later changes of b and
    // differs for a supplier with another b.
    return writeRuleMarkup(code, point, asText(numbers::checked((*price - b) / b * 100)));
}

void PriceTable::removeRule(int code, int point) {
    checkBase();
    Database& base = db();
    Transaction t(base);
    // One arg() call fills both places marked %1. The subquery limits the deletion to the rule
    // with the lowest ID, and finding none is not an error.
    base.exec(QStringLiteral("DELETE FROM %1 WHERE ID = (SELECT ID FROM %1 WHERE ID_Real = ? AND "
                             "KodProd = ? ORDER BY ID LIMIT 1)")
                  .arg(q(ctx_.paths.tbProdCalc)),
              {point, code});
    t.commit();
}

} // namespace darvela::reference
