// Storing a workbook into a file.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>

#include <filesystem>

namespace darvela::spreadsheet {

namespace {

using css::uno::Any;
using css::uno::UNO_QUERY_THROW;

constexpr sal_Int32 StandardFormat = 0; // the number format "General"

// A file keeps each formula's last result, and readers other than the office show that result
// alone. The .xls filter stores a result by the type the office gave the formula's cell, and a
// cell that held a number format of its own when its formula came in keeps the type "number":
// a text result, such as a yield of "150/50" in the norm column, would be stored as 0. Such
// cells get the standard format, which shows a text as it is, and their formulas again, so that
// the office takes their results for the texts they are.
void prepareResultsForStoring(const BookHandle& b) {
    Reference<css::sheet::XCalculatable> calculatable(b.document, UNO_QUERY_THROW);
    calculatable->calculate();
    const auto sheets = sheetsOf(b);
    bool changed = false;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        Reference<css::sheet::XCellRangesQuery> sheet(sheets->getByIndex(i), UNO_QUERY_THROW);
        const auto texts = sheet->queryFormulaCells(css::sheet::FormulaResult::STRING);
        const auto cells = texts->getCells()->createEnumeration();
        while (cells->hasMoreElements()) {
            Reference<css::table::XCell> cell(cells->nextElement(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> properties(cell, UNO_QUERY_THROW);
            sal_Int32 format = 0;
            properties->getPropertyValue("NumberFormat") >>= format;
            if (format == StandardFormat)
                continue;
            try {
                properties->setPropertyValue("NumberFormat", Any(StandardFormat));
                cell->setFormula(cell->getFormula());
                changed = true;
            } catch (const css::uno::RuntimeException&) {
                // A cell of an array formula, which is written as a whole or not at all: it
                // keeps what it has.
            }
        }
    }
    if (changed)
        calculatable->calculate();
}

} // namespace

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
            prepareResultsForStoring(*h);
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
    guarded(*h->connection, [&] {
        prepareResultsForStoring(*h);
        Reference<css::frame::XStorable>(h->document, UNO_QUERY_THROW)->store();
    });
}

} // namespace darvela::spreadsheet
