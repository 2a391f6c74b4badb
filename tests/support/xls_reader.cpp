#include "support/xls_reader.h"

#include "platform/spreadsheet/cell.h"

#include <freexl.h>

namespace darvela::testing {

XlsReader::XlsReader(const QString& path) {
    if (freexl_open(path.toLocal8Bit().constData(), &handle_) != FREEXL_OK) {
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
    if (handle_)
        freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index - 1));
}

QVariant XlsReader::cell(int row, int column) const {
    if (!handle_)
        return {};
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle_, &rows, &columns);
    if (row < 1 || column < 1 || unsigned(row) > rows || column > columns)
        return {};
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle_, unsigned(row - 1), static_cast<unsigned short>(column - 1),
                              &v) != FREEXL_OK)
        return {};
    switch (v.type) {
    case FREEXL_CELL_INT:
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

} // namespace darvela::testing
