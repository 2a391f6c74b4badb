/*
 * Reads the points of sale from the table named in ctx.paths.tbReal and turns a choice in a list
 * into an ID. Load_Real_List and Get_ID_Real share one query in rowid order, so a position means
 * the same row in both while the table is unchanged. Check_ID_Real and pointExists look an ID up
 * again, the first with a message on a miss, the second silently. Get_Real_Nac supplies the
 * percentage that Get_Price_Prod applies last.
 */
#include "costing/points_of_sale.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

namespace darvela::costing {

namespace {

const QString ProgramTitle = QStringLiteral("Дарвела");

Rows allPoints(Context& ctx) {
    return ctx.connections.db(1).query(
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quote(ctx.paths.tbReal)));
}

// Returns the -1 that its callers pass on, so the message and the failure value stay together.
int missingPoint(Context& ctx) {
    ctx.prompts.message(QStringLiteral("Ошибка, точка реализации отсутствует в списке"),
                        Prompts::Icon::None, ProgramTitle);
    return -1;
}

} // namespace

std::vector<PointOfSale> Load_Real_List(Context& ctx, bool tellEmpty) {
    const Rows rows = allPoints(ctx);
    // With tellEmpty false an empty table falls through to the loop and gives an empty list
    // without a message.
    if (rows.empty() && tellEmpty) {
        ctx.prompts.message(QStringLiteral("Нет точек реализации") + CR +
                                QStringLiteral("Перед работой необходимо их добавить"),
                            Prompts::Icon::Critical, QStringLiteral("Точки реализации"));
        return {};
    }
    std::vector<PointOfSale> points;
    points.reserve(rows.size());
    for (const Row& r : rows) {
        // A point without a name keeps its place, so list and table positions agree.
        QString name = r.text(QStringLiteral("l1"));
        if (name.isEmpty())
            name = QStringLiteral("(без имени)");
        points.push_back({numbers::toInt32(r.number(QStringLiteral("ID"))), name});
    }
    return points;
}

int Get_ID_Real(Context& ctx, int position) {
    const Rows rows = allPoints(ctx);
    if (rows.empty() || position > int(rows.size()))
        return missingPoint(ctx);
    // Position 3 reads index 2; 0 and negative positions read index 0, which exists because an
    // empty table has already returned.
    const Row& r = rows[size_t(position <= 0 ? 0 : position - 1)];
    return numbers::toInt32(r.number(QStringLiteral("ID")));
}

int Check_ID_Real(Context& ctx, int id) {
    const Rows rows = ctx.connections.db(1).query(
        QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(Database::quote(ctx.paths.tbReal)),
        {id});
    if (rows.empty())
        return missingPoint(ctx);
    return id;
}

// Takes the database itself, not the Context, so a caller can ask on the very connection that
// carries its write.
bool pointExists(Database& db, const QString& tbReal, int id) {
    return !db.query(QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(Database::quote(tbReal)),
                     {id})
                .empty();
}

QString pointGoneText() {
    return QStringLiteral("Точка реализации удалена другой копией программы: ничего не "
                          "сохранено.");
}

double Get_Real_Nac(Context& ctx, int id) {
    const Rows rows =
        ctx.connections.db(1).query(QStringLiteral("SELECT * FROM %1 WHERE ID = ? ORDER BY rowid")
                                        .arg(Database::quote(ctx.paths.tbReal)),
                                    {id});
    if (rows.empty())
        return 0;
    const QVariant v = rows.front().value(QStringLiteral("l2"));
    if (!v.isValid())
        return 0;
    // Typed in the points window with either decimal mark.
    QString t = v.toString();
    // parseOr0 is given the comma form: "12.5" becomes "12,5" and reads as 12.5.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return numbers::parseOr0(t);
}

} // namespace darvela::costing
