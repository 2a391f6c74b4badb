#include "documents/templates.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "documents/excel.h"
#include "documents/templates_lock.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace darvela {

namespace {

// The lock of an office beside the template. One left by an office that has died would make
// every office refuse the template for good: it is removed, and the user told. One that an
// office may still hold is named, with whom to ask, and the template is not opened a second
// time; our own office's lock is left to the office, which shows the template it has open.
bool mayEdit(Context& context, Excel& excel, const QString& path) {
    const auto lock = officeLockOf(path);
    if (!lock)
        return true;
    const QString file = QDir::toNativeSeparators(lock->path);
    if (!lockHolderMayRun(*lock)) {
        if (QFile::remove(lock->path)) {
            context.prompts.message(
                QStringLiteral("Шаблон был открыт для редактирования (с ") + lock->since +
                    QStringLiteral(") в LibreOffice, работа которого прервалась. Оставленный им "
                                   "файл блокировки удалён:") +
                    CR + file,
                Prompts::Icon::Information, QStringLiteral("Дарвела"));
            return true;
        }
        context.prompts.message(QStringLiteral("Шаблон заблокирован LibreOffice, работа "
                                               "которого прервалась, а файл блокировки не "
                                               "удаётся удалить:") +
                                    CR + file + CR +
                                    QStringLiteral("Удалите его и повторите команду."),
                                Prompts::Icon::Critical, QStringLiteral("Дарвела"));
        return false;
    }
    if (writtenWithProfile(*lock, excel.office().profileFolder()))
        return true;
    if (lock->host.isEmpty()) {
        // Written only in part, or not by an office: nothing in it tells who may hold it.
        context.prompts.message(QStringLiteral("Рядом с шаблоном лежит файл блокировки, который "
                                               "не удаётся прочитать:") +
                                    CR + file + CR +
                                    QStringLiteral("Если шаблон нигде не открыт в LibreOffice, "
                                                   "удалите этот файл и повторите команду."),
                                Prompts::Icon::Warning, QStringLiteral("Дарвела"));
        return false;
    }
    context.prompts.message(
        QStringLiteral("Шаблон уже открыт для редактирования: ") + lock->user +
            QStringLiteral(", компьютер ") + lock->host + QStringLiteral(", с ") + lock->since +
            QStringLiteral(".") + CR +
            QStringLiteral("Закройте его там и повторите команду. Если LibreOffice там уже "
                           "закрыт, удалите файл блокировки:") +
            CR + file,
        Prompts::Icon::Warning, QStringLiteral("Дарвела"));
    return false;
}

} // namespace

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
    if (!mayEdit(context, excel, path))
        return;
    try {
        excel.openForEditing(path).show();
    } catch (const Error& e) {
        context.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                Prompts::Icon::Critical, QStringLiteral("Дарвела"));
    }
}

} // namespace darvela
