#pragma once

#include "data/sources/composition_list.h"
#include "data/sources/csv_file.h"
#include "data/sources/kitchen_source.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <map>
#include <optional>

// What the readers of the source files share: the column names, one file's reader that reports
// each fault with its file and line, and the opening of a file with its header checked.
namespace darvela::data::source {

inline const QString kCode = QStringLiteral("Код");
inline const QString kName = QStringLiteral("Наименование");
inline const QString kTitle = QStringLiteral("Название");
inline const QString kKept = QStringLiteral("Сохранность");
inline const QString kMethod = QStringLiteral("Обработка");
inline const QString kMarkup = QStringLiteral("Наценка");
inline const QString kDate = QStringLiteral("Дата");

// The names of a file of names (suppliers, points, units), and those of its rows that were
// refused: a row that names one of those adds no fault of its own.
struct Names {
    QStringList list;
    QStringList refused;
    QStringList told; // unknown names said once already
};

// One file and the problems found in it, so that every message names the file and the line.
class Reader {
public:
    Reader(const CsvFile& f, Problems& p) : f_(f), p_(p) {}

    void fault(const CsvFile::Record& r, const QString& what) { p_.add(f_.path(), r.line, what); }
    QString cell(const CsvFile::Record& r, const QString& column) const {
        return f_.cell(r, column);
    }

    // A number, or nothing when the cell is empty; a cell that is no number is reported.
    std::optional<double> optionalNumber(const CsvFile::Record& r, const QString& column,
                                         bool& ok) {
        const QString s = cell(r, column);
        if (s.isEmpty())
            return std::nullopt;
        const auto v = numbers::parse(s);
        if (!v) {
            fault(r, QStringLiteral("«%1»: «%2» — не число").arg(column, s));
            ok = false;
        }
        return v;
    }

    // A number that must be there, within [min, max]; minExclusive refuses min itself.
    std::optional<double> number(const CsvFile::Record& r, const QString& column, double min,
                                 bool minExclusive, double max = HUGE_VAL) {
        bool ok = true;
        const auto v = optionalNumber(r, column, ok);
        if (!ok)
            return std::nullopt;
        if (!v) {
            fault(r, QStringLiteral("«%1» не заполнен").arg(column));
            return std::nullopt;
        }
        if (*v < min || (minExclusive && *v == min) || *v > max) {
            QString range = minExclusive ? QStringLiteral("больше %1").arg(numbers::plain(min))
                                         : QStringLiteral("не меньше %1").arg(numbers::plain(min));
            if (max != HUGE_VAL)
                range += QStringLiteral(" и не больше %1").arg(numbers::plain(max));
            fault(
                r,
                QStringLiteral("«%1»: %2 — должно быть %3").arg(column, numbers::plain(*v), range));
            return std::nullopt;
        }
        return v;
    }

    // A product code: a whole number above 0.
    std::optional<int> code(const CsvFile::Record& r, const QString& column = kCode) {
        const QString s = cell(r, column);
        const auto v = numbers::parse(s);
        if (!v || *v != std::floor(*v) || *v < 1 || *v > 2147483647.0) {
            fault(
                r,
                s.isEmpty()
                    ? QStringLiteral("«%1» не заполнен").arg(column)
                    : QStringLiteral("«%1»: «%2» — не код (целое число больше 0)").arg(column, s));
            return std::nullopt;
        }
        return int(*v);
    }

    // A known product; a name given beside the code must be that product's name.
    const Product* product(const CsvFile::Record& r, const ProductBase& base,
                           const QString& column = kCode) {
        const auto c = code(r, column);
        if (!c)
            return nullptr;
        if (!base.readable) {
            p_.unchecked(base.source, QStringLiteral("коды продуктов"), f_.path());
            return nullptr;
        }
        if (base.refused.count(*c))
            return nullptr;
        const Product* p = base.find(*c);
        if (!p) {
            fault(r,
                  QStringLiteral("неизвестный продукт: кода %1 нет в %2").arg(*c).arg(base.source));
            return nullptr;
        }
        for (const QString& col : {kName, kTitle}) {
            const QString given = cell(r, col);
            if (f_.column(col) >= 0 && !given.isEmpty() && !text::sameName(given, p->fullName) &&
                !text::sameName(given, p->shortName)) {
                QString note = oddCharacters(given);
                for (const QString& name : {p->fullName, p->shortName})
                    if (lookOf(name) == lookOf(given))
                        note += oddCharacters(name);
                fault(r, QStringLiteral("код %1 — это «%2», а в строке «%3»%4")
                             .arg(*c)
                             .arg(p->fullName, given, note));
                return nullptr;
            }
        }
        return p;
    }

    // A date dd.mm.yyyy, or "" when the cell is empty. A Russian spreadsheet saves its dates as
    // dd.mm.yy, and reads a two-digit year as spreadsheets do: 00 to 29 as 20yy, 30 to 99 as
    // 19yy.
    std::optional<QString> date(const CsvFile::Record& r, const QString& column = kDate) {
        const QString s = cell(r, column);
        if (s.isEmpty())
            return QString();
        static const QRegularExpression form(
            QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})$)"));
        const auto m = form.match(s);
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        const QDate d =
            m.hasMatch() ? QDate(year, m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
        if (!d.isValid()) {
            fault(
                r,
                QStringLiteral("«%1»: «%2» — не дата вида дд.мм.гггг или дд.мм.гг").arg(column, s));
            return std::nullopt;
        }
        return numbers::formatDate(d);
    }

    // The position (from 0) of a name in a list of names, reported when absent. Without a list
    // (its file was not read) the name is not checked, and that is noted.
    std::optional<int> named(const CsvFile::Record& r, const QString& column,
                             std::optional<Names>& names, const QString& where) {
        const QString s = cell(r, column);
        if (!s.isEmpty() && !names) {
            p_.unchecked(where, QStringLiteral("«%1»").arg(column), f_.path());
            return std::nullopt;
        }
        for (int i = 0; names && i < names->list.size(); ++i)
            if (text::sameName(names->list[i], s))
                return i;
        for (int i = 0; names && i < names->refused.size(); ++i)
            if (text::sameName(names->refused[i], s))
                return std::nullopt;
        if (s.isEmpty()) {
            fault(r, QStringLiteral("«%1» не заполнен").arg(column));
            return std::nullopt;
        }
        // One message for a name, however many rows give it.
        if (names->told.contains(s))
            return std::nullopt;
        names->told << s;
        QString note = oddCharacters(s);
        for (const QString& known : names->list)
            if (lookOf(known) == lookOf(s))
                note += QStringLiteral("; там записано «%1»%2").arg(known, oddCharacters(known));
        fault(r, QStringLiteral("«%1»: «%2» нет в %3%4").arg(column, s, where, note));
        return std::nullopt;
    }

    // Names that must be unique within the file.
    bool unique(const CsvFile::Record& r, const QString& column, std::map<QString, int>& seen) {
        const QString s = cell(r, column);
        if (s.isEmpty()) {
            fault(r, QStringLiteral("«%1» не заполнен").arg(column));
            return false;
        }
        const auto [it, fresh] = seen.emplace(text::fold(s), r.line);
        if (!fresh) {
            fault(r, QStringLiteral("«%1» уже есть в строке %2").arg(s).arg(it->second));
            return false;
        }
        return true;
    }

private:
    const CsvFile& f_;
    Problems& p_;
};

// Reads a file of the source; a missing required file is reported, a missing optional one is
// simply absent. figures: its columns of numbers and dates (CsvFile::read).
std::optional<CsvFile> open(const SourceFolder& src, const QString& name, bool required,
                            const QStringList& known, const QStringList& needed, Problems& p,
                            const QStringList& figures = {});

// The header of a nutrient or retention file: the key column, then one column per value.
std::optional<CsvFile> openValues(const SourceFolder& src, const QString& name,
                                  const QStringList& keys, Problems& p);

// The values of one row of a nutrient or retention file, by field.
std::optional<composition::Values> rowValues(const CsvFile& f, const CsvFile::Record& r, Reader& in,
                                             const QStringList& keys);

} // namespace darvela::data::source
