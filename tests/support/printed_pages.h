#pragma once

#include <QString>
#include <QStringList>

namespace darvela::testing {

// A stored workbook as it comes out on paper: printed to PDF by an office process of its own,
// apart from the one the program drives, and read back with poppler's tools. The PDF stays
// beside the workbook, under its name.
struct PrintedPages {
    QString pdf;
    QStringList pages; // the text of each page
    int count() const { return int(pages.size()); }
};
PrintedPages printToPdf(const QString& workbookPath);

} // namespace darvela::testing
