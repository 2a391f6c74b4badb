/*
 * Answers questions about the base's tables, columns and indexes by reading SQLite's own catalogue
 * through query(). Nothing is kept between calls, so an answer follows a change of the schema at
 * once, at the price of fresh statements. columns() and hasIndex() first put the name through
 * tableName(), and an unknown table gives an empty or false answer, not an error.
 */
#include "platform/database.h"

#include "platform/text.h"

namespace darvela {

QString Database::tableName(const QString& table) {
    const Rows rows =
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')"));
    // An exact match goes first: SQLite folds only ASCII case, so two Cyrillic names that differ
    // in case alone can be two tables.
    for (const Row& r : rows)
        if (r.text(QStringLiteral("name")) == table)
            return table;
    for (const Row& r : rows)
        if (text::sameName(r.text(QStringLiteral("name")), table))
            return r.text(QStringLiteral("name"));
    return {};
}

bool Database::hasTable(const QString& table) {
    return !tableName(table).isEmpty();
}

std::vector<std::pair<QString, QString>> Database::columns(const QString& table) {
    std::vector<std::pair<QString, QString>> out;
    const QString name = tableName(table);
    if (name.isEmpty())
        return out;
    const Rows rows = query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
    for (const Row& r : rows)
        out.emplace_back(r.text(QStringLiteral("name")), r.text(QStringLiteral("type")));
    return out;
}

bool Database::hasColumn(const QString& table, const QString& column) {
    for (const auto& [c, t] : columns(table))
        if (text::sameName(c, column))
            return true;
    return false;
}

bool Database::hasIndex(const QString& table, const QStringList& leadingColumns) {
    const QString name = tableName(table);
    if (name.isEmpty())
        return false;
    // A partial index covers only some of the rows, so it does not count.
    for (const Row& index :
         query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE partial = 0"), {name})) {
        const Rows columns =
            query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                  {index.text(QStringLiteral("name"))});
        if (columns.size() < size_t(leadingColumns.size()))
            continue;
        // An index on (a, b) serves the list (a) or (a, b), but not (b).
        bool leads = true;
        for (qsizetype i = 0; i < leadingColumns.size() && leads; ++i)
            leads =
                text::sameName(columns[size_t(i)].text(QStringLiteral("name")), leadingColumns[i]);
        if (leads)
            return true;
    }
    return false;
}

} // namespace darvela
