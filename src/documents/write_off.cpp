#include "documents/write_off.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "documents/product_statement.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <cmath>

namespace darvela::documents {

namespace {

const QString Title = QStringLiteral("Дарвела");
const QString Headers = QStringLiteral("Накладные_Заголовки");
const QString Issues = QStringLiteral("Расход_Товара");

int productCode(const VedProdRow& row) {
    const auto n = numbers::parse(row.code);
    if (!n || *n != std::trunc(*n))
        throw Error(errc::TypeMismatch, QStringLiteral("Код продукта не является целым числом: ") +
                                            row.code + CR + QStringLiteral("продукт: ") +
                                            row.fullName);
    return numbers::toInt32(*n);
}

} // namespace

qint64 SaveVedToCalc(Context& ctx, MenuModel& model, const QDate& dtDate, int lWS,
                     const QString& sPrim, const Clock& now) {
    if (statementEmpty(model))
        return 0;
    Database& db = ctx.connections.db(ctx.CalcConn2);
    Transaction t(db);

    Values header{{QStringLiteral("Поставщик"), 0},
                  {QStringLiteral("Дата"), dtDate},
                  {QStringLiteral("Дата_Операции"), now()},
                  {QStringLiteral("Пользователь"), ctx.UserID},
                  {QStringLiteral("Документ"), 2}};
    if (!sPrim.isEmpty())
        header.emplace_back(QStringLiteral("Примечание"), sPrim);
    const qint64 rowid = db.insert(Headers, header);
    const Rows key = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(Database::quote(QStringLiteral("Код")), Database::quote(db.tableName(Headers))),
        {rowid});
    if (key.empty() || !key.front().value(0).isValid())
        throw Error(errc::WriteFailed, QStringLiteral("Документ списания не получил кода"));
    const qint64 kod = key.front().value(0).toLongLong();

    const QString recipe = QStringLiteral("Меню рационов на ") + numbers::formatDate(dtDate);
    for (VedProdRow& row : model.aVedProd) {
        // The statement leaves the portions empty: every row counts once.
        if (row.portions == 0)
            row.portions = 1;
        db.insert(Issues, {{QStringLiteral("Код_Прод"), productCode(row)},
                           {QStringLiteral("Название_рецептуры"), recipe},
                           {QStringLiteral("Выход"), -1},
                           {QStringLiteral("Количество_Пор"), row.portions},
                           {QStringLiteral("Код_Накл"), kod},
                           {QStringLiteral("Код_Склада"), lWS},
                           {QStringLiteral("Брутто"), row.gross},
                           {QStringLiteral("Нетто"), row.net},
                           {QStringLiteral("Дата"), dtDate},
                           {QStringLiteral("Дата_Операции"), now()}});
    }
    t.commit();
    return kod;
}

QString writeOffRefused() {
    return QStringLiteral("Ведомость не списана, в учет ничего не записано.");
}

bool writeOffCommand(Context& ctx, MenuModel& model, const QDate& dtDate, const Clock& now) {
    CalcVedProd(model);
    if (statementEmpty(model)) {
        ctx.prompts.message(QStringLiteral("Ведомость продуктов не заполнена!"),
                            Prompts::Icon::Critical, Title);
        return false;
    }
    const QString note =
        ctx.prompts.input(QStringLiteral("Оставьте примечание к операции:"), Title, QString())
            .value_or(QString());
    try {
        Hourglass wait(ctx.prompts);
        SaveVedToCalc(ctx, model, dtDate, 1, note, now);
    } catch (const Error& e) {
        Show_Err(ctx.prompts, writeOffRefused() + CR + e.description(), QStringLiteral("frmMenu"),
                 QStringLiteral("SaveVedToCalc"), e.number());
        return false;
    }
    ctx.prompts.message(QStringLiteral("Ведомость подготовлена для списания"), Prompts::Icon::None,
                        Title);
    return true;
}

} // namespace darvela::documents
