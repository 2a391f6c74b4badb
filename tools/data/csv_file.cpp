/*
 * Turns a spreadsheet saved as text into records whose cells are found by header name.
 * CsvFile::read settles the encoding and the separator, then cuts the text into raw records in one
 * pass over its characters. A second pass takes the first row that is not blank as the header and
 * checks the cells of the rest. An early return leaves ok() false and no records, while faults in
 * single cells leave ok() true and go into Problems, so a caller has to look at both. checkColumns
 * is a separate step after read.
 */
#include "data/csv_file.h"

#include "platform/text.h"

#include <QFile>
#include <QStringDecoder>

namespace darvela::data {

void Problems::add(const QString& file, int line, const QString& what) {
    list_ << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what);
}

void Problems::add(const QString& file, const QString& what) {
    list_ << QStringLiteral("%1: %2").arg(file, what);
}

namespace {

// The first line of the bytes that are no UTF-8, counted from 1; 0 when all are.
int firstBadLine(const QByteArray& bytes) {
    // Splitting the bytes at a line feed cannot cut a character, as UTF-8 uses that byte for
    // nothing else. The number returned counts line feeds inside quoted cells too, unlike
    // Record::line.
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QStringDecoder decode(QStringDecoder::Utf8);
        (void)QString(decode(lines[i]));
        if (decode.hasError())
            return i + 1;
    }
    return 0;
}

} // namespace

CsvFile CsvFile::read(const QString& path, Problems& problems) {
    CsvFile f;
    f.path_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.add(path, QStringLiteral("не удалось прочитать файл: ") + file.errorString());
        return f;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const int bad = firstBadLine(bytes)) {
        problems.add(path, bad,
                     QStringLiteral("текст не в кодировке UTF-8; сохраните файл как «CSV UTF-8»"));
        return f;
    }
    const QString text = QString::fromUtf8(bytes);
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    // The first line alone decides: with Код;Цена the separator is a semicolon, and a cell such as
    // 12,5 stays whole.
    const QChar sep = text.left(firstEnd < 0 ? text.size() : firstEnd).contains(QLatin1Char(';'))
                          ? QLatin1Char(';')
                          : QLatin1Char(',');

    std::vector<Record> all;
    Record current;
    QString cellText;
    bool quoted = false;
    int quoteRecord = 0, quoteCell = 0; // where the open quote stands
    current.line = 1;
    const auto endCell = [&] {
        current.cells << cellText;
        cellText.clear();
    };
    const auto endRecord = [&] {
        endCell();
        all.push_back(current);
        current = Record();
        // Blank rows are kept in all, and a line break inside quotes adds no record, so the size
        // gives the spreadsheet's row number: after 3 records comes row 4.
        current.line = int(all.size()) + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one, and ++i skips the second of the pair: "a ""b"""
                // is read as a "b".
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cellText += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c != QLatin1Char('\r')) {
                cellText += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting anywhere in a cell, and closing it does not end the cell: with
            // a semicolon as separator, ab"c;d"e is the single cell abc;de.
            quoted = true;
            quoteRecord = current.line;
            quoteCell = int(current.cells.size());
        } else if (c == sep) {
            endCell();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
        } else if (c != QLatin1Char('\r')) {
            cellText += c;
        }
    }
    // header_ is still empty here, so the column's name comes from the first raw record. For a
    // quote opened in row 1, or past the cells of that record, there is no name and the message
    // gives the row alone.
    if (quoted) {
        // The rest of the file would be one cell: nothing of it is read.
        const QString column = quoteRecord == 1 || all.empty()
                                   ? QString()
                                   : all.front().cells.value(quoteCell).trimmed();
        problems.add(path, quoteRecord,
                     (column.isEmpty()
                          ? QStringLiteral("кавычка, открытая в этой строке")
                          : QStringLiteral("кавычка, открытая в столбце «%1»").arg(column)) +
                         QStringLiteral(", не закрыта до конца файла; закройте её или уберите"));
        return f;
    }
    // Text ending in a line feed leaves nothing pending and adds no record; a last row without one
    // is closed here.
    if (!cellText.isEmpty() || !current.cells.isEmpty())
        endRecord();

    bool haveHeader = false;
    for (Record& r : all) {
        bool blank = true;
        for (const QString& c : r.cells)
            if (!c.trimmed().isEmpty())
                blank = false;
        if (blank)
            continue;
        if (!haveHeader) {
            for (const QString& c : r.cells)
                f.header_ << c.trimmed();
            // Empty names at the end are dropped, but one between others stays, because cells are
            // matched to names by position.
            while (!f.header_.isEmpty() && f.header_.last().isEmpty())
                f.header_.removeLast();
            f.headerLine_ = r.line;
            haveHeader = true;
            continue;
        }
        // One fault a record: what follows from it is no news to the cook.
        const auto columnOf = [&](qsizetype c) {
            const QString name = f.header_.value(c);
            return name.isEmpty() ? QStringLiteral("%1-м").arg(c + 1)
                                  : QStringLiteral("«%1»").arg(name);
        };
        for (qsizetype c = 0; c < r.cells.size() && !r.faulty; ++c) {
            const QString& cell = r.cells[c];
            for (const char32_t ch : cell.toUcs4()) {
                // Without the range test the cast would cut U+10041 down to U+0041, a plain A, and
                // let it pass. toUcs4 has already joined surrogate pairs, so such a character is
                // reported under its full number.
                const bool single = ch < 0x10000 && ch != 0;
                if (single && text::toCp1251(QChar(char16_t(ch))))
                    continue;
                problems.add(path, r.line,
                             QStringLiteral("символ «%1» (U+%2) не входит в кодовую страницу "
                                            "1251 и не может храниться в базе (столбец %3)")
                                 .arg(QString::fromUcs4(&ch, 1))
                                 .arg(uint(ch), 4, 16, QLatin1Char('0'))
                                 .arg(columnOf(c)));
                r.faulty = true;
                break;
            }
            if (!r.faulty && cell.contains(QLatin1Char('\n')) &&
                !text::sameName(f.header_.value(c), QStringLiteral("Комментарий"))) {
                problems.add(path, r.line,
                             QStringLiteral("%1: перенос строки внутри ячейки; названия и числа "
                                            "пишут в одну строку")
                                 .arg(columnOf(c)));
                r.faulty = true;
            }
        }
        // Copied after the checks, so that the faulty mark goes with the record.
        f.all_.push_back(r);
        if (!r.faulty)
            f.records_.push_back(r);
    }
    if (!haveHeader) {
        problems.add(path, QStringLiteral("файл пуст: нет строки заголовков"));
        return f;
    }
    f.ok_ = true;
    return f;
}

bool CsvFile::checkColumns(const QStringList& known, const QStringList& required,
                           Problems& problems) const {
    bool good = true;
    for (const QString& h : header_) {
        bool found = false;
        for (const QString& k : known)
            if (text::sameName(h, k))
                found = true;
        if (!found) {
            problems.add(path_, headerLine_,
                         QStringLiteral("неизвестный столбец «%1»; допустимы: %2")
                             .arg(h, known.join(QStringLiteral(", "))));
            good = false;
        }
    }
    for (const QString& r : required)
        if (column(r) < 0) {
            problems.add(path_, headerLine_, QStringLiteral("нет столбца «%1»").arg(r));
            good = false;
        }
    return good;
}

int CsvFile::column(const QString& name) const {
    for (int i = 0; i < header_.size(); ++i)
        if (text::sameName(header_[i], name))
            return i;
    return -1;
}

QString CsvFile::cell(const Record& r, const QString& name) const {
    const int c = column(name);
    // A row may have fewer cells than the header. The missing cell reads as empty, just as a
    // missing column does; column() tells the two apart.
    if (c < 0 || c >= r.cells.size())
        return {};
    return r.cells[c].trimmed();
}

} // namespace darvela::data
