/*
 * Opens the source's CSV files, checks their headers and turns rows of value files into numbers by
 * field. Faults go to Problems and the caller gets nothing back, so each result must be tested
 * before use. openValues belongs before rowValues, with the same keys: it refuses unknown columns,
 * which rowValues skips without a word.
 */
#include "data/sources/source_reader.h"

#include <set>

namespace darvela::data::source {

// An absent optional file and a refused one look the same to the caller; src.has tells them apart.
std::optional<CsvFile> open(const SourceFolder& src, const QString& name, bool required,
                            const QStringList& known, const QStringList& needed, Problems& p,
                            const QStringList& figures) {
    if (!src.has(name)) {
        if (required)
            p.add(src.file(name), QStringLiteral("нет файла"));
        return std::nullopt;
    }
    CsvFile f = CsvFile::read(src.file(name), p, [&](const QString& column) {
        for (const QString& name : figures)
            if (text::sameName(column, name))
                return true;
        return false;
    });
    if (!f.ok() || !f.checkColumns(known, needed, p))
        return std::nullopt;
    return f;
}

std::optional<CsvFile> openValues(const SourceFolder& src, const QString& name,
                                  const QStringList& keys, Problems& p) {
    if (!src.has(name))
        return std::nullopt;
    // Every column holds numbers, but for the names that key the rows.
    CsvFile f = CsvFile::read(src.file(name), p, [&](const QString& column) {
        // Must precede the loop over keys: the code column holds numbers even when it is a key.
        if (text::sameName(column, kCode))
            return true;
        for (const QString& k : keys)
            if (text::sameName(column, k))
                return false;
        return true;
    });
    if (!f.ok())
        return std::nullopt;
    bool good = true;
    // Holds fields, not headers, so two different headers for one field count as a repeat.
    std::set<QString> seen;
    for (const QString& h : f.header()) {
        bool key = false;
        for (const QString& k : keys)
            if (text::sameName(h, k))
                key = true;
        if (key)
            continue;
        const QString field = composition::fieldForHeader(h);
        if (field.isEmpty()) {
            p.add(f.path(), f.headerLine(),
                  QStringLiteral("неизвестный столбец «%1»: ни одно из значений состава так не "
                                 "называется")
                      .arg(h));
            good = false;
        } else if (!seen.insert(field).second) {
            p.add(f.path(), f.headerLine(), QStringLiteral("столбец «%1» повторяется").arg(h));
            good = false;
        }
    }
    // Only the first key is required, and keys must not be empty.
    if (f.column(keys.first()) < 0) {
        p.add(f.path(), f.headerLine(), QStringLiteral("нет столбца «%1»").arg(keys.first()));
        good = false;
    }
    if (!good)
        return std::nullopt;
    return f;
}

std::optional<composition::Values> rowValues(const CsvFile& f, const CsvFile::Record& r, Reader& in,
                                             const QStringList& keys) {
    composition::Values values;
    bool ok = true;
    for (int c = 0; c < f.header().size(); ++c) {
        const QString field = composition::fieldForHeader(f.header()[c]);
        bool key = false;
        for (const QString& k : keys)
            if (text::sameName(f.header()[c], k))
                key = true;
        if (key || field.isEmpty())
            continue;
        // A row shorter than the header is read as if its missing cells were empty.
        const QString s = c < r.cells.size() ? r.cells[c].trimmed() : QString();
        // An empty cell leaves its field out, which differs from 0: cells "5", "" and "0" give two
        // entries.
        if (s.isEmpty())
            continue;
        const auto v = numbers::parse(s);
        if (!v || *v < 0) {
            in.fault(r, QStringLiteral("«%1»: «%2» — не число не меньше 0").arg(f.header()[c], s));
            ok = false;
            // Goes on, so that every bad cell of the row is reported.
            continue;
        }
        values[field] = *v;
    }
    if (!ok)
        return std::nullopt;
    return values;
}

} // namespace darvela::data::source
