#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace darvela::data {

// The faults found in the sources, each as "file:line: what", in the order found.
class Problems {
public:
    void add(const QString& file, int line, const QString& what);
    void add(const QString& file, const QString& what);
    bool empty() const { return list_.isEmpty(); }
    const QStringList& list() const { return list_; }

private:
    QStringList list_;
};

// A table a cook keeps in a spreadsheet, saved as UTF-8 text: a header row, then one record a
// row. Cells are separated by ";" (what a Russian spreadsheet writes, since "," is its decimal
// point) or by "," when the header has no ";"; a cell in double quotes may hold either. Blank
// rows are skipped. Records are numbered as the spreadsheet numbers its rows, so a cell that
// holds a line break moves no later number.
class CsvFile {
public:
    struct Record {
        int line = 0; // the record's row in the spreadsheet, counted from 1 with the header
        QStringList cells;
        bool faulty = false; // reported already: a character outside the code page, a line break
    };

    // Reads the file. A file that is not UTF-8, or that opens a quote it never closes, is
    // reported and read as nothing. A cell with a character that the code page 1251 lacks, or
    // with a line break (only a comment may hold one), is reported once and its record marked
    // faulty.
    static CsvFile read(const QString& path, Problems& problems);

    // Checks the header: every column must be known and the required ones present. known holds
    // every column the file may have; required those it must have.
    bool checkColumns(const QStringList& known, const QStringList& required,
                      Problems& problems) const;

    // The column of a header name (without regard to case), or -1.
    int column(const QString& name) const;
    // The trimmed cell of a record under a header name; "" when the column is absent.
    QString cell(const Record& r, const QString& name) const;

    const QString& path() const { return path_; }
    const QStringList& header() const { return header_; }
    int headerLine() const { return headerLine_; }
    // The records without fault.
    const std::vector<Record>& records() const { return records_; }
    // Every record, the faulty ones included, for a reader whose later rows depend on an
    // earlier one (the rows of a recipe on its dish row).
    const std::vector<Record>& allRecords() const { return all_; }
    bool ok() const { return ok_; }

private:
    QString path_;
    QStringList header_;
    int headerLine_ = 0;
    std::vector<Record> records_;
    std::vector<Record> all_;
    bool ok_ = false;
};

} // namespace darvela::data
