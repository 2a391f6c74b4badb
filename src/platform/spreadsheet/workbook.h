#pragma once

#include "platform/spreadsheet/cell.h"
#include "platform/spreadsheet/sheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace darvela::spreadsheet {

enum class FileFormat {
    Excel97,         // .xls
    Excel97Template, // .xlt
};

struct NamedRange {
    int sheet = 0; // 1-based
    CellRange range;
};

struct BookHandle;

// A workbook open in the office. Copies share the one workbook.
class Workbook {
public:
    int sheetCount() const;
    Sheet sheet(int index) const; // 1-based
    Sheet sheet(const QString& name) const;
    Sheet activeSheet() const;
    void activateSheet(int index);
    // Copies a sheet of another workbook in before the sheet at beforeIndex (sheetCount() + 1
    // appends) and leaves only the copy selected, so that what the user types goes into it alone.
    Sheet copySheet(const Workbook& from, int fromIndex, int beforeIndex);
    // The sheets marked in the window, 1-based.
    QList<int> selectedSheets() const;

    // A workbook name: its sheet and cells. darvela::Error (NoSuchName) when the workbook has none.
    NamedRange namedRange(const QString& name) const;
    bool hasName(const QString& name) const;
    void addName(const QString& name, int sheet, const CellRange& range);

    // Stores the workbook under a temporary name beside the target, then renames it over the
    // target, so that a failure leaves an existing file as it was. The workbook stays open and
    // keeps its own title.
    void saveAs(const QString& path, FileFormat format = FileFormat::Excel97);
    // Stores a workbook opened for editing into its own file.
    void save();
    // Removes the temporary files of saveAs() in the folder that no store is writing any more:
    // those of a process of this machine that has ended (killed while storing), and those of
    // another machine or of an earlier version untouched for an hour. Gives the names removed.
    static QStringList removeLeftovers(const QString& folder);

    // Shows the workbook's window and brings it to the front.
    void show();
    bool isVisible() const;
    QString title() const;
    // Closes without saving. A workbook the user has closed already, or whose office has gone,
    // counts as closed.
    void close();
    bool isOpen() const;
    // Whether two handles name one workbook of the office.
    bool isSameAs(const Workbook& other) const;

    // Print set-up for making templates: A4 portrait, all columns on one page wide, no header
    // or footer.
    void fitToPageWidth(int sheet);

private:
    friend class Office;
    explicit Workbook(std::shared_ptr<BookHandle> handle) : h(std::move(handle)) {}
    std::shared_ptr<BookHandle> h;
};

} // namespace darvela::spreadsheet
