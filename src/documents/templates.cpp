#include "documents/templates.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace darvela {

void Open_Shablon(Context& context, Excel& excel, const QString& fileName) {
    try {
        excel.Excel_Start();
        if (excel.office().name().isEmpty())
            throw Error(spreadsheet::errc::Gone, QString());
    } catch (const Error&) {
        Show_Err(context.prompts,
                 QStringLiteral("Закрыт сеанс Excel, повторите просмотр документа!"),
                 QStringLiteral("Шаблоны"), QStringLiteral("Open_Shablon"), 0);
        return;
    }
    const QString path = templatePath(context.paths, fileName);
    // A missing template is said, not passed over: the user would edit nothing.
    if (!QFileInfo(path).isFile()) {
        context.prompts.message(QStringLiteral("Не найден шаблон: ") +
                                    QDir::toNativeSeparators(path),
                                Prompts::Icon::Critical, QStringLiteral("Дарвела"));
        return;
    }
    try {
        excel.openForEditing(path).show();
    } catch (const Error& e) {
        context.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                Prompts::Icon::Critical, QStringLiteral("Дарвела"));
    }
}

} // namespace darvela
