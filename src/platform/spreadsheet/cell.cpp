/*
 * Converts between cell addresses as text and 1-based row and column numbers, rewrites R1C1
 * formulas as A1 ones, and builds the Cell values a sheet receives. parseAddress reads letters
 * through columnNumber, while address and r1c1ToA1 write them through columnLetters, so the two
 * must stay inverses. Both readers hold results to MaxRow and MaxColumn and throw badAddress
 * beyond them. The functions keep no state between calls apart from compiled patterns.
 */
#include "platform/spreadsheet/cell.h"

#include "platform/error.h"
#include "platform/numbers.h"

#include <QRegularExpression>

namespace darvela::spreadsheet {

namespace {

// The largest sheet of the .xls format we write: 65536 rows, 256 columns.
constexpr int MaxRow = 65536;
// Inclusive, as columns count from 1: "IV" is 9 * 26 + 22 = 256 and passes, "IW" is refused.
constexpr int MaxColumn = 256;

Error badAddress(const QString& text) {
    return Error(errc::BadAddress, QStringLiteral("Неверный адрес ячейки: \"%1\"").arg(text));
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'!';
}

} // namespace

int columnNumber(const QString& letters) {
    // Three letters give at most 18278, so the sum below cannot overflow; the sheet's own limit is
    // left to the caller.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // Digits run from 1 to 26 with no zero: "AB" is 1 * 26 + 2 = 28.
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

QString columnLetters(int column) {
    QString s;
    // Taking 1 off first makes up for the missing zero digit: 52 gives 51 % 26 = 25, "Z", then 51
    // / 26 = 1, "A", so "AZ". A column below 1 gives an empty string.
    for (int n = column; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

QString address(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

QString address(const CellRange& r) {
    const QString first = address(r.firstRow, r.firstColumn);
    if (r.rows() == 1 && r.columns() == 1)
        return first;
    return first + u':' + address(r.lastRow, r.lastColumn);
}

CellRange parseAddress(const QString& text) {
    static const QRegularExpression cellRe(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,5})$"));
    const QStringList parts = text.trimmed().split(u':');
    // rc has room for two corners, so this must come before the loop.
    if (parts.size() > 2)
        throw badAddress(text);
    int rc[2][2] = {};
    for (int i = 0; i < parts.size(); ++i) {
        const auto m = cellRe.match(parts[i]);
        if (!m.hasMatch())
            throw badAddress(text);
        const int column = columnNumber(m.captured(1));
        // Five digits at most always fit an int; 65537 to 99999 match the pattern and are refused
        // by the range check.
        const int row = m.captured(2).toInt();
        if (column < 1 || column > MaxColumn || row < 1 || row > MaxRow)
            throw badAddress(text);
        rc[i][0] = row;
        rc[i][1] = column;
    }
    if (parts.size() == 1)
        return CellRange::cell(rc[0][0], rc[0][1]);
    // Corners may come in any order: "L10:A8" becomes rows 8 to 10, columns 1 to 12, so rows() and
    // columns() stay positive.
    return {std::min(rc[0][0], rc[1][0]), std::min(rc[0][1], rc[1][1]),
            std::max(rc[0][0], rc[1][0]), std::max(rc[0][1], rc[1][1])};
}

QString r1c1ToA1(const QString& formula, int row, int column) {
    // R and C each followed by nothing (this row or column), [offset] or an absolute number.
    static const QRegularExpression refRe(
        QStringLiteral("\\G[Rr](\\[-?[0-9]+\\]|[0-9]+)?[Cc](\\[-?[0-9]+\\]|[0-9]+)?"));
    QString out;
    out.reserve(formula.size() + 8);
    int i = 0;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == u'"') {
            // A text constant, with "" standing for one quote inside it.
            int j = i + 1;
            while (j < formula.size()) {
                if (formula[j] == u'"') {
                    if (j + 1 < formula.size() && formula[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stops at the end of the formula: mid() then takes what is
            // left and the outer loop ends.
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // Keeps the last letter of a name such as YEAR from being read as a reference.
        const bool startsWord = i == 0 || !isNamePart(formula[i - 1]);
        if (startsWord && (c == u'R' || c == u'r')) {
            const auto m = refRe.match(formula, i, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
            const int end = m.hasMatch() ? m.capturedEnd() : -1;
            // The match must also end where the word ends: in "RC1x" it stops before the x, and in
            // "RC(" a function call follows, so neither is converted.
            const bool whole = end > 0 && (end == formula.size() ||
                                           (!isNamePart(formula[end]) && formula[end] != u'('));
            if (whole) {
                auto resolve = [&](const QString& part, int here, int max, bool& absolute) {
                    absolute = !part.isEmpty() && !part.startsWith(u'[');
                    // For the cell at row 10, column 8, "RC[-5]" gives row 10 and column 8 - 5 =
                    // 3, written "C10"; "R2C3" gives "$C$2".
                    const int n = part.isEmpty() ? here
                                  : absolute     ? part.toInt()
                                                 : here + part.mid(1, part.size() - 2).toInt();
                    if (n < 1 || n > max)
                        throw badAddress(formula);
                    return n;
                };
                bool rowAbsolute = false;
                bool columnAbsolute = false;
                const int r = resolve(m.captured(1), row, MaxRow, rowAbsolute);
                const int k = resolve(m.captured(2), column, MaxColumn, columnAbsolute);
                out += (columnAbsolute ? QStringLiteral("$") : QString()) + columnLetters(k) +
                       (rowAbsolute ? QStringLiteral("$") : QString()) + QString::number(r);
                i = end;
                continue;
            }
            // R[1] or C[2] alone would be a whole row or column, which no cell here needs.
            static const QRegularExpression lineRe(QStringLiteral("\\G[RrCc]\\[-?[0-9]+\\]"));
            if (lineRe
                    .match(formula, i, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption)
                    .hasMatch())
                throw badAddress(formula);
        }
        out += c;
        ++i;
    }
    return out;
}

// Text and both formula kinds share text_, so string() means nothing certain until kind() has been
// checked.
Cell Cell::text(QString text) {
    Cell c;
    c.kind_ = Kind::Text;
    c.text_ = std::move(text);
    return c;
}

Cell Cell::number(double value) {
    Cell c;
    c.kind_ = Kind::Number;
    c.number_ = numbers::checked(value);
    return c;
}

Cell Cell::number(double value, QString format) {
    // Goes through the plain number(), so the value passes the same numbers::checked.
    Cell c = number(value);
    c.format_ = std::move(format);
    return c;
}

Cell Cell::formula(QString formula) {
    Cell c;
    c.kind_ = Kind::Formula;
    c.text_ = std::move(formula);
    return c;
}

// Stored unconverted, since a cell does not know its row and column, which r1c1ToA1 needs.
Cell Cell::formulaR1C1(QString formula) {
    Cell c;
    c.kind_ = Kind::FormulaR1C1;
    c.text_ = std::move(formula);
    return c;
}

Cell Cell::typed(const QString& value) {
    if (value.isEmpty())
        return {};
    // Tested before the number, so "'12" stays the text "12". Only one apostrophe goes, and a lone
    // one gives an empty Text cell, not an Empty one.
    if (value.startsWith(u'\''))
        return text(value.mid(1));
    if (const auto n = numbers::parse(value))
        return number(*n);
    return text(value);
}

} // namespace darvela::spreadsheet
