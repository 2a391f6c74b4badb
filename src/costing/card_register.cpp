#include "costing/card_register.h"

#include "platform/database.h"
#include "platform/numbers.h"

#include <SQLiteCpp/Database.h>
#include <optional>
#include <sqlite3.h>

namespace darvela::costing {

namespace {

const QString Register = QStringLiteral("Реестр_Калькуляций");
const QString Sep = QStringLiteral("<Str>");

QString dateText(const Row& r) {
    const QString stored = r.text(QStringLiteral("Дата"));
    const auto dt = numbers::parseDateTime(stored);
    return dt ? numbers::formatDateTime(*dt) : stored;
}

} // namespace

// Open_Reestr_Calc: the registrations of one name (all for ""), by date when ordered.
Rows Open_Reestr_Calc(Database& costing, const QString& name, bool ordered) {
    QString sql = QStringLiteral("SELECT * FROM %1").arg(Database::quote(Register));
    QVariantList params;
    if (!name.isEmpty()) {
        sql += QStringLiteral(" WHERE \"Имя_Карты\" = ?");
        params << name;
    }
    sql +=
        ordered ? QStringLiteral(" ORDER BY \"Дата\", rowid") : QStringLiteral(" ORDER BY rowid");
    return costing.query(sql, params);
}

int Max_Kod_Karty(Database& costing) {
    const Rows rows = costing.query(
        QStringLiteral("SELECT MAX(\"Код_Карты\") AS m FROM %1").arg(Database::quote(Register)));
    if (rows.empty() || rows.front().isNull(QStringLiteral("m")))
        return 0;
    return numbers::toInt32(rows.front().number(QStringLiteral("m")));
}

QString Add_Card_To_Reestr(Database& costing, const QString& name, const QDateTime& now) {
    // The count and the largest code are read under the write lock, so that a second copy of
    // the program cannot give out the same numbers meanwhile. Within a caller's transaction
    // the lock is already held.
    std::optional<Transaction> tx;
    if (sqlite3_get_autocommit(costing.handle().getHandle()))
        tx.emplace(costing);

    const Rows earlier = Open_Reestr_Calc(costing, name, true);
    const int calculation = int(earlier.size()) + 1;
    int card = 0;
    QString firstDate;
    if (!earlier.empty()) {
        firstDate = dateText(earlier.front());
        card = numbers::toInt32(earlier.back().number(QStringLiteral("Код_Карты")));
    } else {
        card = Max_Kod_Karty(costing) + 1;
    }

    const qint64 rowid =
        costing.insert(Register, {{QStringLiteral("Имя_Карты"), name},
                                  {QStringLiteral("Дата"), numbers::storageDateTime(now)},
                                  {QStringLiteral("Код_Карты"), card},
                                  {QStringLiteral("Код_Калькуляции"), calculation}});
    const Rows added = costing.query(QStringLiteral("SELECT \"Код\", \"Дата\" FROM %1 WHERE "
                                                    "rowid = ?")
                                         .arg(Database::quote(Register)),
                                     {rowid});
    if (tx)
        tx->commit();
    const Row& r = added.at(0);
    return QStringList{QString::number(card), QString::number(calculation),
                       QString::number(qint64(r.number(QStringLiteral("Код")))), dateText(r),
                       firstDate}
        .join(Sep);
}

} // namespace darvela::costing
