#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace darvela {

struct Context;
class MenuModel;

namespace documents {

using Clock = std::function<QDateTime()>;

// SaveVedToCalc: the model's statement as one write-off document of the warehouse tables of
// the costing base (connection 4): a header in Накладные_Заголовки and one issue row per
// statement row in Расход_Товара, stored together or not at all. Gives the header's Код; 0 for
// an empty statement, which writes nothing. A failure is darvela::Error, with nothing stored.
qint64 SaveVedToCalc(Context& ctx, MenuModel& model, const QDate& dtDate, int lWS,
                     const QString& sPrim, const Clock& now);

// The command "&Сохранить в учете" of the product list: builds the statement, asks for a note,
// writes the document and confirms only once it is stored. An empty statement is said so and
// asks nothing. True when a document was stored.
bool writeOffCommand(Context& ctx, MenuModel& model, const QDate& dtDate,
                     const Clock& now = &QDateTime::currentDateTime);

// What a write-off that failed says first: that nothing was written off.
QString writeOffRefused();

} // namespace documents
} // namespace darvela
