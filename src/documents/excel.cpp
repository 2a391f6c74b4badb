/*
 * Starts the office process and hands out workbooks, keeping a list of those it opened. The three
 * opening calls go through remember, which puts the book at the end of the list, and the lookups
 * rely on that order: activeWorkbook searches from the back, openWorkbooks reads from the front.
 * The free functions build template paths, draw borders and recognise the errors of a lost office.
 */
#include "documents/excel.h"

#include "core/base_paths.h"
#include "platform/error.h"
#include "platform/paths.h"

#include <QElapsedTimer>

namespace darvela {

using spreadsheet::Cell;
using spreadsheet::CellRange;
using spreadsheet::Sheet;
using spreadsheet::Workbook;

void Excel::Excel_Start() {
    QElapsedTimer waited;
    waited.start();
    try {
        office_.start();
    } catch (const Error&) {
        // The second attempt has what is left of the one wait that the message names: an
        // office that never answers holds the program that long, not twice as long.
        const qint64 left = office_.startTimeoutMs() - waited.elapsed();
        // With a time-out of 30000 ms, a first failure after 10000 ms leaves 20000 for the retry;
        // with nothing left, the first error goes on to the caller.
        if (left <= 0)
            throw;
        office_.start(int(left));
    }
}

Workbook Excel::remember(Workbook book) {
    // A book already listed is taken out before it is appended again, so it stands once, at the
    // newest end.
    books_.erase(std::remove_if(books_.begin(), books_.end(),
                                [&](const Workbook& b) { return !b.isOpen() || b.isSameAs(book); }),
                 books_.end());
    books_.append(book);
    return book;
}

Workbook Excel::openTemplate(const QString& hostPath) {
    return remember(office_.openTemplate(hostPath));
}

Workbook Excel::addWorkbook() {
    return remember(office_.newWorkbook());
}

Workbook Excel::openForEditing(const QString& hostPath) {
    return remember(office_.openForEditing(hostPath));
}

std::optional<Workbook> Excel::activeWorkbook() const {
    for (auto it = books_.rbegin(); it != books_.rend(); ++it)
        if (it->isOpen())
            return *it;
    return std::nullopt;
}

QList<Workbook> Excel::openWorkbooks() const {
    QList<Workbook> out;
    for (const Workbook& b : books_)
        if (b.isOpen())
            out << b;
    return out;
}

QString templatePath(const BasePaths& paths, const QString& fileName) {
    return paths::host(paths::join(paths.templatesFolder(), fileName));
}

void Excel_Border_Medium(Sheet& sheet, const CellRange& range) {
    sheet.setBorders(range, spreadsheet::OuterEdges, spreadsheet::LineWeight::Medium);
}

void Excel_Border_Inside(Sheet& sheet, const CellRange& range) {
    // A range of one row has no inner horizontal edge.
    if (range.rows() > 1)
        sheet.setBorders(range, spreadsheet::Edge::InsideHorizontal, spreadsheet::LineWeight::Thin);
}

bool officeLost(const Error& error) {
    return error.number() == spreadsheet::errc::Gone ||
           error.number() == spreadsheet::errc::CannotStart;
}

} // namespace darvela
