/*
 * Reads .xls files back in two ways and has a running office store one. XlsReader keeps a FreeXL
 * handle for its lifetime and reads from the selected sheet, at first the first one, so
 * selectSheet decides what later cell calls see. XlsFormats runs a script once in its constructor,
 * keeps the parsed JSON in sheets_ and answers from memory, with the sheet given in the call.
 */
#include "support/xls_reader.h"

#include "platform/spreadsheet/cell.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <freexl.h>
#include <gtest/gtest.h>

namespace darvela::testing {

XlsReader::XlsReader(const QString& path) {
    if (freexl_open(path.toLocal8Bit().constData(), &handle_) != FREEXL_OK) {
        // A failed open can still have allocated a handle, so it is released here. The null left
        // behind is what isOpen and the other methods test.
        freexl_close(handle_);
        handle_ = nullptr;
        return;
    }
    freexl_select_active_worksheet(handle_, 0);
}

XlsReader::~XlsReader() {
    if (handle_)
        freexl_close(handle_);
}

QStringList XlsReader::sheetNames() const {
    QStringList names;
    unsigned int count = 0;
    if (!handle_ || freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return names;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
        names << QString::fromUtf8(name ? name : "");
    }
    return names;
}

void XlsReader::selectSheet(int index) {
    // FreeXL counts sheets from 0, so sheet 1 is its index 0.
    if (handle_)
        freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index - 1));
}

QVariant XlsReader::cell(int row, int column) const {
    if (!handle_)
        return {};
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle_, &rows, &columns);
    // With 10 used rows, row 10 is read as index 9 and row 11 is empty. The lower bound keeps row
    // 0 from wrapping to a huge unsigned index.
    if (row < 1 || column < 1 || unsigned(row) > rows || column > columns)
        return {};
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle_, unsigned(row - 1), static_cast<unsigned short>(column - 1),
                              &v) != FREEXL_OK)
        return {};
    switch (v.type) {
    case FREEXL_CELL_INT:
        // Integers widen to double, so a whole number compares alike however the file stores it.
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    default:
        return {};
    }
}

QVariant XlsReader::cell(const QString& address) const {
    const auto r = spreadsheet::parseAddress(address);
    return cell(r.firstRow, r.firstColumn);
}

QString storeAsUser(const spreadsheet::Office& office, const spreadsheet::Workbook& book,
                    const QString& path) {
    QProcess store;
    store.start(QStringLiteral(DARVELA_SOURCE_DIR "/tests/support/store_as_user.py"),
                {QString::number(office.processId()), book.title(), path});
    // Waits up to 60 seconds. A failure marks the test but does not end it, and the path is
    // returned either way.
    if (!store.waitForFinished(60000) || store.exitCode() != 0 || !QFileInfo::exists(path))
        ADD_FAILURE() << "the office did not store " << path.toStdString() << ": "
                      << store.readAllStandardError().toStdString();
    return path;
}

XlsFormats::XlsFormats(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral(DARVELA_SOURCE_DIR "/tests/support/xls_stored.py"), {path});
    // Returning early leaves sheets_ empty, which isOpen reports as not open.
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return;
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    for (const QJsonValue& s : book.value(QStringLiteral("sheets")).toArray()) {
        Sheet sheet;
        sheet.name = s[QStringLiteral("name")].toString();
        for (const QJsonValue& c : s[QStringLiteral("cells")].toArray()) {
            // The order must match the fields of Lines: left, top, bottom, right. So 1, 0, 2, 0 is
            // a thin left edge and a medium bottom one.
            const QJsonArray l = c[QStringLiteral("lines")].toArray();
            const QJsonValue v = c[QStringLiteral("value")];
            // A JSON null would become a valid variant holding a null pointer, so it is mapped to
            // the invalid one that stands for an empty cell.
            sheet.cells.insert(
                {c[QStringLiteral("row")].toInt(), c[QStringLiteral("column")].toInt()},
                {v.isNull() ? QVariant() : v.toVariant(),
                 {l[0].toInt(), l[1].toInt(), l[2].toInt(), l[3].toInt()}});
        }
        // JSON object keys are strings, so the column numbers are converted back to integers.
        const QJsonObject widths = s[QStringLiteral("widths")].toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths.insert(it.key().toInt(), it.value().toDouble());
        sheets_ << sheet;
    }
}

QString XlsFormats::sheetName(int sheet) const {
    return sheet >= 1 && sheet <= sheets_.size() ? sheets_[sheet - 1].name : QString();
}

const XlsFormats::Cell* XlsFormats::find(int sheet, int row, int column) const {
    if (sheet < 1 || sheet > sheets_.size())
        return nullptr;
    const auto& cells = sheets_[sheet - 1].cells;
    const auto it = cells.constFind({row, column});
    // The pointer leads into sheets_, which only the constructor fills, so it holds as long as
    // this object is neither changed nor destroyed.
    return it == cells.constEnd() ? nullptr : &*it;
}

QVariant XlsFormats::value(int sheet, int row, int column) const {
    const Cell* c = find(sheet, row, column);
    return c ? c->value : QVariant();
}

XlsFormats::Lines XlsFormats::lines(int sheet, int row, int column) const {
    const Cell* c = find(sheet, row, column);
    return c ? c->lines : Lines();
}

double XlsFormats::columnWidth(int sheet, int column) const {
    return sheet >= 1 && sheet <= sheets_.size() ? sheets_[sheet - 1].widths.value(column) : 0;
}

} // namespace darvela::testing
