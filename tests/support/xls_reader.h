#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace darvela::testing {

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

} // namespace darvela::testing
