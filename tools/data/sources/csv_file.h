#pragma once

#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace darvela::data {

// The faults found in the sources, each as "file:line: what", in the order found, and the checks
// left out because a file they need could not be read; and the files read, so that those of the
// source left unread can be named.
class Problems {
public:
    // Files under root are named in the notes by their path from it.
    explicit Problems(const QString& root = {}) : root_(root) {}

    void add(const QString& file, int line, const QString& what);
    void add(const QString& file, const QString& what);
    bool empty() const { return list_.isEmpty(); }
    const QStringList& list() const { return list_; }

    // A check of file that was not made, since unread, which it refers to, was not read: what
    // names the references ("коды продуктов"). One unreadable file is one fault, not one a row.
    void unchecked(const QString& unread, const QString& what, const QString& file);
    // One line for each file not read: which checks were left out.
    QStringList uncheckedNotes() const;

    // The files of the source that were read, so that the others can be named.
    void read(const QString& file) { read_ << QFileInfo(file).absoluteFilePath(); }
    bool wasRead(const QString& file) const {
        return read_.contains(QFileInfo(file).absoluteFilePath());
    }

private:
    QString shown(const QString& file) const;

    // The files whose checks of what were left out since unread was not read.
    struct Unchecked {
        QString unread;
        QString what;
        QStringList files;
    };

    QString root_;
    QStringList list_;
    std::vector<Unchecked> unchecked_;
    QSet<QString> read_;
};

// What makes a name differ from one that looks the same: a Latin letter among Cyrillic ones or
// the reverse, a space that is not the plain one, a soft hyphen. "" when there is none;
// otherwise a text to append to a message, beginning with "; ".
QString oddCharacters(const QString& name);
// A name as it looks: letter case, Latin look-alikes of Cyrillic letters, kinds of space and
// soft hyphens are made one, so that two names that look the same give the same text.
QString lookOf(const QString& name);

// A table a cook keeps in a spreadsheet, saved as UTF-8 text: a header row, then one record a
// row. Cells are separated by ";" (what a Russian spreadsheet writes, since "," is its decimal
// point) or by "," when the header has no ";"; a cell that begins with a double quote may hold
// either, and a quote further inside a cell is text, as a spreadsheet reads it. Blank rows are
// skipped, above the header too. Records are numbered as the spreadsheet numbers its rows, so a
// cell that holds a line break moves no later number.
class CsvFile {
public:
    struct Record {
        int line = 0; // the record's row in the spreadsheet, counted from 1 with the header
        QStringList cells;
        bool faulty = false; // reported already: a character outside the code page, a line break
    };

    // Reads the file. A file that is not UTF-8, that separates its cells by tabs, or that opens
    // a quote it never closes, is reported and read as nothing. A record with a filled cell to
    // the right of the header's last column, a cell with a character that the code page 1251
    // lacks, or with a line break (only a comment may hold one), is reported once and its
    // record marked faulty. figure tells the columns of numbers and dates: their readers say
    // that "38,00 ₽" is no number, which is what it is to the cook.
    static CsvFile read(const QString& path, Problems& problems,
                        const std::function<bool(const QString& column)>& figure = {});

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
