// Storing a workbook into a file.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>

#include <filesystem>

namespace darvela::spreadsheet {

using css::uno::UNO_QUERY_THROW;

void Workbook::saveAs(const QString& path, FileFormat format) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QString temporary = folder + QStringLiteral("/.~") +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) +
                              QStringLiteral(".tmp");
    const char* filter =
        format == FileFormat::Excel97 ? "MS Excel 97" : "MS Excel 97 Vorlage/Template";
    auto failed = [&](const QString& detail) {
        QFile::remove(temporary);
        QString text = QStringLiteral("Не удалось сохранить файл: %1")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        if (!detail.isEmpty())
            text += u'\n' + detail;
        return Error(errc::SaveFailed, text);
    };
    try {
        guarded(*h->connection, [&] {
            Reference<css::frame::XStorable> storable(h->document, UNO_QUERY_THROW);
            css::beans::PropertyValue f;
            f.Name = "FilterName";
            f.Value <<= OUString::createFromAscii(filter);
            css::beans::PropertyValue o;
            o.Name = "Overwrite";
            o.Value <<= true;
            storable->storeToURL(toUno(QUrl::fromLocalFile(temporary).toString(QUrl::FullyEncoded)),
                                 sequence<css::beans::PropertyValue>({f, o}));
        });
    } catch (const Error& e) {
        if (e.number() == errc::Gone)
            throw;
        throw failed(e.description());
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        throw failed(QString::fromLocal8Bit(ec.message()));
}

void Workbook::save() {
    guarded(*h->connection,
            [&] { Reference<css::frame::XStorable>(h->document, UNO_QUERY_THROW)->store(); });
}

} // namespace darvela::spreadsheet
