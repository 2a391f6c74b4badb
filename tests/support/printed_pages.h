#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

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

// One word of a printed page and where it stands, in points from the page's top left corner.
struct PrintedWord {
    QString text;
    QRectF box;
    int page = 1;
};

// A workbook as it comes out on paper: stored as .xls, turned into PDF by an office of its own
// (as a user's "Export as PDF" would), and its words read back in the order they are printed,
// so that a cell's words follow one another. Text that a cell cuts off is not printed.
class Printed {
public:
    Printed(spreadsheet::Workbook& book, const QString& folder, const QString& name);
    // A workbook file as the program stored it.
    explicit Printed(const QString& storedWorkbook);

    int pages() const { return pages_; }
    const QList<PrintedWord>& words() const { return words_; }
    // The words that spell the text one after another, blanks and line breaks aside; none when
    // the text is not printed whole.
    QList<PrintedWord> phrase(const QString& text) const;
    // The first word that is exactly the text.
    std::optional<PrintedWord> word(const QString& text) const;

    static QRectF bounds(const QList<PrintedWord>& words);

private:
    void read(const QString& xls);

    int pages_ = 0;
    QList<PrintedWord> words_;
};

} // namespace darvela::testing
