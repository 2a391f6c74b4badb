// The dish bases of the source: groups, recipes and the retention of cooking methods.
#include "data/sources/kitchen_source.h"
#include "data/sources/recipe_rows.h"
#include "data/sources/source_reader.h"

#include <QDir>
#include <QRegularExpression>

namespace darvela::data {

using namespace source;

namespace {

// An absent file and a refused one both leave profiles without a value; only absent tells them
// apart. A file with a good header but no rows gives an empty map instead, which counts as read.
Retention readRetention(const SourceFolder& src, Problems& p) {
    Retention retention{
        src.file(QStringLiteral("retention.csv")), !src.has(QStringLiteral("retention.csv")), {}};
    const QStringList keys = {kMethod};
    auto f = openValues(src, QStringLiteral("retention.csv"), keys, p);
    if (!f)
        return retention;
    auto& profiles = retention.profiles.emplace();
    Reader in(*f, p);
    std::map<QString, int> seen;
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kMethod, seen);
        // Called even for a repeated or empty name, so that bad numbers in the row are reported in
        // the same run; the row is stored only when both checks pass.
        const auto values = rowValues(*f, r, in, keys);
        // The key is folded just as unique folds it, so a look-up in profiles needs a folded name
        // too.
        if (ok && values)
            profiles[text::fold(in.cell(r, kMethod))] = *values;
    }
    return retention;
}

} // namespace

DishBase readDishBase(const SourceFolder& src, const ProductBase& products, Problems& p) {
    DishBase base;
    // Read before groups.csv is opened, so faults in the retention file are reported even when
    // there are no groups; the one result then serves every group.
    Retention retention = readRetention(src, p);
    const QString kTable = QStringLiteral("Таблица");
    // Groups and recipes belong to this base alone: they never come from the main source.
    const SourceFolder own{src.own, {}};
    auto f = open(own, QStringLiteral("groups.csv"), true, {kTable, kTitle}, {kTable, kTitle}, p);
    if (!f) {
        // Which recipe files there are, the groups say: none of them is read without them.
        const QDir dishes(own.file(QStringLiteral("dishes")));
        // QDir gives an empty list for a folder that does not exist, so nothing is noted then.
        // Sorting by name keeps the order of the notes steady.
        for (const QString& name : dishes.entryList(QDir::Files, QDir::Name))
            p.unchecked(own.file(QStringLiteral("groups.csv")), QStringLiteral("рецептуры"),
                        dishes.filePath(name));
        return base;
    }
    Reader in(*f, p);
    std::map<QString, int> tables, names;
    const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const auto& r : f->records()) {
        bool ok = in.unique(r, kTable, tables);
        // unique stands left of && on purpose: the title is checked and remembered even when the
        // table name was refused.
        ok = in.unique(r, kTitle, names) && ok;
        const QString table = in.cell(r, kTable);
        // The name becomes both a table and part of a path, and the pattern admits no dot or
        // slash. "Soups_2" passes and "2Soups" fails on its first character; "sqlite_x" fits the
        // pattern but has a prefix that SQLite reserves in any letter case.
        if (ok &&
            (!plain.match(table).hasMatch() || text::sameName(table, QStringLiteral("Base_ID")) ||
             table.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))) {
            in.fault(r,
                     QStringLiteral("«%1»: «%2» — имя таблицы пишут латинскими буквами, цифрами и "
                                    "«_», с буквы; Base_ID занято каталогом")
                         .arg(kTable, table));
            ok = false;
        }
        if (!ok)
            continue;
        const QString name = QStringLiteral("dishes/%1.csv").arg(table);
        if (!own.has(name)) {
            in.fault(r, QStringLiteral("нет файла %1").arg(own.file(name)));
            continue;
        }
        CsvFile dishes = CsvFile::read(own.file(name), p, [](const QString& column) {
            // The dish's "Код" is its recipe number, a text.
            return text::sameName(column, QStringLiteral("Выход")) ||
                   text::sameName(column, QStringLiteral("Брутто")) ||
                   text::sameName(column, QStringLiteral("Нетто"));
        });
        // The second list is shorter: a file may lack the title, "Входит в" and the cooking
        // method. A refused file drops its own group and the loop goes on.
        if (!dishes.ok() ||
            !dishes.checkColumns({QStringLiteral("Блюдо"), QStringLiteral("Вид"), kTitle,
                                  QStringLiteral("Входит в"), kCode, QStringLiteral("Выход"),
                                  QStringLiteral("Брутто"), QStringLiteral("Нетто"), kMethod},
                                 {QStringLiteral("Блюдо"), QStringLiteral("Вид"), kCode,
                                  QStringLiteral("Выход"), QStringLiteral("Брутто"),
                                  QStringLiteral("Нетто")},
                                 p))
            continue;
        Group g{table, in.cell(r, kTitle), 0, {}};
        readRecipes(dishes, g, products, retention, base, p);
        // Tested after readRecipes has filled g. The empty group is reported but still joins the
        // base.
        if (g.recipes == 0)
            p.add(dishes.path(), QStringLiteral("в группе нет ни одного блюда"));
        base.groups.push_back(std::move(g));
    }
    // Meant for a file without rows; when there were rows and all were refused, this message is
    // left out.
    if (base.groups.empty() && f->records().empty())
        p.add(f->path(), QStringLiteral("нет ни одной группы блюд"));
    return base;
}

} // namespace darvela::data
