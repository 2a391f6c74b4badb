#pragma once

#include "platform/spreadsheet/office.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

namespace darvela::testing {

// Stores a workbook that the office shows as the user stores it, with the office's own "Save
// As" to .xls: none of the program's own steps of storing run. Gives the path.
QString storeAsUser(const spreadsheet::Office& office, const spreadsheet::Workbook& book,
                    const QString& path);

// A second reader of .xls files, independent of the office that wrote them.
class XlsReader {
public:
    explicit XlsReader(const QString& path);
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    QStringList sheetNames() const;
    void selectSheet(int index); // 1-based
    // A number as double, a text as QString, an empty cell as a null QVariant. Rows and
    // columns count from 1; a cell beyond the used area is empty, and so is a formula cell,
    // which this reader does not evaluate.
    QVariant cell(int row, int column) const;
    QVariant cell(const QString& address) const;

private:
    const void* handle_ = nullptr;
};

// A third reader of .xls files, one that also reads what the file stores of formats: the
// stored result of a formula, the line style of each cell's edges and the columns' widths.
class XlsFormats {
public:
    // .xls line styles.
    enum Line { None = 0, Thin = 1, Medium = 2, Thick = 5 };
    struct Lines {
        int left = None, top = None, bottom = None, right = None;
        bool operator==(const Lines&) const = default;
        friend void PrintTo(const Lines& l, std::ostream* os) {
            *os << "left " << l.left << ", top " << l.top << ", bottom " << l.bottom << ", right "
                << l.right;
        }
    };

    explicit XlsFormats(const QString& path);

    bool isOpen() const { return !sheets_.isEmpty(); }
    int sheetCount() const { return int(sheets_.size()); }
    QString sheetName(int sheet) const;
    // As XlsReader gives it, but a formula cell gives the result that the file stores for it.
    QVariant value(int sheet, int row, int column) const;
    Lines lines(int sheet, int row, int column) const;
    // In characters, as the file counts them; 0 for a column the file says nothing of.
    double columnWidth(int sheet, int column) const;

private:
    struct Cell {
        QVariant value;
        Lines lines;
    };
    struct Sheet {
        QString name;
        QHash<QPair<int, int>, Cell> cells;
        QHash<int, double> widths;
    };
    const Cell* find(int sheet, int row, int column) const;
    QList<Sheet> sheets_;
};

} // namespace darvela::testing
