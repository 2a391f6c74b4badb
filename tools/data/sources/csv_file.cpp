#include "data/sources/csv_file.h"

#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace darvela::data {

// A file that two bases read (the main source's, for an additional base) is told of once.
void Problems::add(const QString& file, int line, const QString& what) {
    add(QStringLiteral("%1:%2").arg(file, QString::number(line)), what);
}

void Problems::add(const QString& file, const QString& what) {
    const QString problem = QStringLiteral("%1: %2").arg(file, what);
    if (!list_.contains(problem))
        list_ << problem;
}

QString Problems::shown(const QString& file) const {
    if (root_.isEmpty())
        return file;
    const QString relative = QDir(root_).relativeFilePath(file);
    return relative.startsWith(QLatin1String("..")) ? QDir::toNativeSeparators(file) : relative;
}

void Problems::unchecked(const QString& unread, const QString& what, const QString& file) {
    const QString source = shown(unread);
    auto it = std::find_if(unchecked_.begin(), unchecked_.end(), [&](const Unchecked& u) {
        return u.unread == source && u.what == what;
    });
    if (it == unchecked_.end())
        it = unchecked_.insert(unchecked_.end(), {source, what, {}});
    if (!it->files.contains(shown(file)))
        it->files << shown(file);
}

QStringList Problems::uncheckedNotes() const {
    QStringList notes;
    for (const Unchecked& u : unchecked_)
        notes << QStringLiteral("Не проверено, пока не прочитан %1: %2 в %3.")
                     .arg(u.unread, u.what, u.files.join(QStringLiteral(", ")));
    return notes;
}

QString oddCharacters(const QString& name) {
    const auto cyrillic = [](QChar c) { return c.script() == QChar::Script_Cyrillic; };
    const auto latin = [](QChar c) { return c.script() == QChar::Script_Latin; };
    QStringList odd;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        QString what;
        if (c.isSpace() && c != QLatin1Char(' ')) {
            what = c == QChar(0x00A0)       ? QStringLiteral("неразрывный пробел")
                   : c == QLatin1Char('\t') ? QStringLiteral("знак табуляции")
                                            : QStringLiteral("пробел особого вида");
        } else if (c == QChar(0x00AD)) {
            what = QStringLiteral("невидимый мягкий перенос");
        } else if (c.isLetter() && (latin(c) || cyrillic(c))) {
            // A letter of one alphabet inside a word mostly of the other; at a tie the Latin one
            // is odd, since the kitchen writes Russian.
            qsizetype from = i, to = i;
            while (from > 0 && name[from - 1].isLetter())
                --from;
            while (to + 1 < name.size() && name[to + 1].isLetter())
                ++to;
            int same = 0, other = 0;
            for (qsizetype k = from; k <= to; ++k) {
                same += latin(c) ? latin(name[k]) : cyrillic(name[k]);
                other += latin(c) ? cyrillic(name[k]) : latin(name[k]);
            }
            if (other > 0 && (same < other || (same == other && latin(c))))
                what = latin(c) ? QStringLiteral("латинская буква «%1»").arg(c)
                                : QStringLiteral("русская буква «%1»").arg(c);
        }
        if (!what.isEmpty())
            odd << QStringLiteral("%1-й знак — %2 (U+%3)")
                       .arg(i + 1)
                       .arg(what)
                       .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (odd.isEmpty())
        return {};
    return QStringLiteral("; в «%1» %2").arg(name, odd.join(QStringLiteral(", ")));
}

QString lookOf(const QString& name) {
    static const QString latin = QStringLiteral("aceopxykmthb");
    static const QString cyrillic = QStringLiteral("асеорхукмтнв");
    QString look;
    for (const QChar c : text::fold(name)) {
        if (c == QChar(0x00AD))
            continue;
        const qsizetype at = latin.indexOf(c);
        look += c.isSpace() ? QLatin1Char(' ') : at >= 0 ? cyrillic[at] : c;
    }
    return look;
}

namespace {

// The first line of the bytes that are no UTF-8, counted from 1; 0 when all are.
int firstBadLine(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QStringDecoder decode(QStringDecoder::Utf8);
        (void)QString(decode(lines[i]));
        if (decode.hasError())
            return i + 1;
    }
    return 0;
}

// The records of a text, cells cut as the office cuts them. A cell that begins with a quote,
// blanks before it aside, is quoted when a quote closes it: one followed by the separator or the
// line's end. A quote doubled inside is one quote, any other is text. A quoted cell may go on
// over line breaks while it holds no quote that is text; one that nothing closes on its line
// then, as in «"Российский" сыр», is no quoted cell: it is read as it stands, up to the next
// separator, quotes included.
struct Split {
    std::vector<CsvFile::Record> records;
    int unclosedAt = 0; // the record of a quote that nothing closes to the end of the file
    int unclosedCell = 0;
};

// A quoted cell from its opening quote at open: what it holds, and where it ends past its
// closing quote; Text when it is no quoted cell, Unclosed when nothing closes it to the end.
struct Quoted {
    enum { Closed, Text, Unclosed } outcome = Text;
    QString cell;
    qsizetype end = 0;
};

Quoted quotedCell(const QString& text, qsizetype open, QChar sep) {
    const qsizetype n = text.size();
    const auto endsField = [&](qsizetype at) { // at: just past a closing quote
        while (at < n && text[at] == QLatin1Char(' '))
            ++at;
        return at == n || text[at] == sep || text[at] == QLatin1Char('\n') ||
               text[at] == QLatin1Char('\r');
    };
    Quoted q;
    bool stray = false;
    for (qsizetype k = open + 1; k < n; ++k) {
        const QChar c = text[k];
        if (c == QLatin1Char('"') && k + 1 < n && text[k + 1] == QLatin1Char('"')) {
            q.cell += c;
            ++k;
        } else if (c == QLatin1Char('"') && endsField(k + 1)) {
            q.outcome = Quoted::Closed;
            q.end = k + 1;
            return q;
        } else if (c == QLatin1Char('"')) {
            q.cell += c;
            stray = true;
        } else if (c == QLatin1Char('\n') && stray) {
            return q;
        } else if (c != QLatin1Char('\r')) {
            q.cell += c;
        }
    }
    if (!stray)
        q.outcome = Quoted::Unclosed;
    return q;
}

Split splitRecords(const QString& text, QChar sep) {
    Split split;
    CsvFile::Record current;
    current.line = 1;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i <= n) {
        QString cell;
        // Blanks before the opening quote are no part of a quoted cell.
        qsizetype open = i;
        while (open < n && text[open] == QLatin1Char(' '))
            ++open;
        if (open < n && text[open] == QLatin1Char('"')) {
            Quoted q = quotedCell(text, open, sep);
            if (q.outcome == Quoted::Unclosed) {
                split.unclosedAt = current.line;
                split.unclosedCell = int(current.cells.size());
                return split;
            }
            // Not quoted, it is read as it stands, from the quote.
            i = q.outcome == Quoted::Closed ? q.end : open;
            if (q.outcome == Quoted::Closed)
                cell = q.cell;
        }
        // The rest of the cell, up to the separator or the line's end, is text as it stands.
        while (i < n && text[i] != sep && text[i] != QLatin1Char('\n')) {
            if (text[i] != QLatin1Char('\r'))
                cell += text[i];
            ++i;
        }
        current.cells << cell;
        if (i < n && text[i] == sep) {
            ++i;
            continue;
        }
        // A line's end, or the file's: a last line without a line end is a record too.
        const bool last = i >= n;
        if (!last || current.cells.size() > 1 || !current.cells.front().isEmpty()) {
            split.records.push_back(current);
            current = CsvFile::Record();
            current.line = int(split.records.size()) + 1;
        }
        if (last)
            break;
        ++i;
    }
    return split;
}

} // namespace

CsvFile CsvFile::read(const QString& path, Problems& problems,
                      const std::function<bool(const QString& column)>& figure) {
    CsvFile f;
    f.path_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.add(path, QStringLiteral("не удалось прочитать файл: ") + file.errorString());
        return f;
    }
    problems.read(path);
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const int bad = firstBadLine(bytes)) {
        problems.add(path, bad,
                     QStringLiteral("текст не в кодировке UTF-8; сохраните файл как «CSV UTF-8»"));
        return f;
    }
    const QString text = QString::fromUtf8(bytes);
    // The separator is told from the header, the first line that holds more than separators.
    QString headerLine;
    int headerAt = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        ++headerAt;
        QString rest = line;
        rest.remove(QRegularExpression(QStringLiteral("[;,\\s]")));
        if (!rest.isEmpty()) {
            headerLine = line;
            break;
        }
    }
    if (!headerLine.contains(QLatin1Char(';')) && headerLine.contains(QLatin1Char('\t'))) {
        problems.add(path, headerAt,
                     QStringLiteral("ячейки разделены знаком табуляции, а нужна точка с запятой "
                                    "«;»; сохраните файл как «CSV UTF-8» с разделителем «;»"));
        return f;
    }
    const QChar sep = headerLine.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');

    // A line end of CR alone would be read as no line end at all: one record of every cell.
    if (text.contains(QRegularExpression(QStringLiteral("\r(?!\n)")))) {
        problems.add(path, QStringLiteral("строки разделены знаком возврата каретки (CR) без "
                                          "перевода строки; сохраните файл как «CSV UTF-8»"));
        return f;
    }
    const Split split = splitRecords(text, sep);
    if (split.unclosedAt > 0) {
        // The rest of the file would be one cell: nothing of it is read.
        const QString column =
            split.unclosedAt == 1 || split.records.empty()
                ? QString()
                : split.records.front().cells.value(split.unclosedCell).trimmed();
        problems.add(path, split.unclosedAt,
                     (column.isEmpty()
                          ? QStringLiteral("кавычка, открытая в этой строке")
                          : QStringLiteral("кавычка, открытая в столбце «%1»").arg(column)) +
                         QStringLiteral(", не закрыта до конца файла; закройте её или уберите"));
        return f;
    }
    std::vector<Record> all = split.records;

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
        // A ";" typed inside a text, or a note after the row, would be cut off or dropped.
        for (qsizetype c = f.header_.size(); c < r.cells.size() && !r.faulty; ++c) {
            if (r.cells[c].trimmed().isEmpty())
                continue;
            problems.add(path, r.line,
                         QStringLiteral("«%1» стоит правее последнего столбца «%2»: заполненных "
                                        "ячеек в строке больше, чем столбцов в заголовке (%3). "
                                        "Текст, в котором есть «%4», возьмите в кавычки, а "
                                        "заметку уберите")
                             .arg(r.cells[c].trimmed(), f.header_.value(f.header_.size() - 1))
                             .arg(f.header_.size())
                             .arg(sep));
            r.faulty = true;
        }
        for (qsizetype c = 0; c < r.cells.size() && !r.faulty; ++c) {
            const QString& cell = r.cells[c];
            const bool number = figure && figure(f.header_.value(c));
            for (const char32_t ch : number ? QList<uint>() : cell.toUcs4()) {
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
    for (qsizetype i = 0; i < header_.size(); ++i) {
        const QString& h = header_[i];
        // Only one of two columns of a name would be read, and the other dropped.
        if (!h.isEmpty() && column(h) < i) {
            problems.add(path_, headerLine_, QStringLiteral("столбец «%1» повторяется").arg(h));
            good = false;
            continue;
        }
        bool found = false;
        for (const QString& k : known)
            if (text::sameName(h, k))
                found = true;
        if (!found) {
            problems.add(path_, headerLine_,
                         QStringLiteral("неизвестный столбец «%1»%2; допустимы: %3")
                             .arg(h, oddCharacters(h), known.join(QStringLiteral(", "))));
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
    if (c < 0 || c >= r.cells.size())
        return {};
    return r.cells[c].trimmed();
}

} // namespace darvela::data
