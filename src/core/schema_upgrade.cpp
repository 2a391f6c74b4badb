/*
 * Brings the menu base up to the columns and the register table listed here, adding what is absent
 * and leaving existing data alone. Update_Menu_Fields() drives it: it selects connection 1,
 * compares the menu table with menuUpgradeColumns(), hands the absent columns to
 * Create_New_Fields() and then sees to the register. Both creating functions check for themselves
 * that the name is free and show a failure to the user instead of passing it to the caller, so a
 * run that added only some columns can be repeated for the rest.
 */
#include "core/schema_upgrade.h"

#include "core/base_paths.h"
#include "core/connections.h"
#include "core/error_reporter.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/text.h"

namespace darvela {

// The last value of an entry matters for TEXT columns only: sOut and Хим_состав refuse an empty
// text, Code_Dish accepts it. The list is built on the first call and lives until the program
// ends, so the reference may be kept.
const std::vector<UpgradeColumn>& menuUpgradeColumns() {
    static const std::vector<UpgradeColumn> columns = {
        {"Code_Dish", "TEXT", true},     {"Реестр_Код", "INTEGER", false},
        {"Код_Карты", "INTEGER", false}, {"Код_Калькуляции", "INTEGER", false},
        {"Дата_Утв", "DATETIME", false}, {"Дата_Сост", "DATETIME", false},
        {"sOut", "TEXT", false},         {"Хим_состав", "TEXT", false},
        {"Кол_порц", "DOUBLE", false},
    };
    return columns;
}

// For sOut with empty text refused, this gives the column name, TEXT and a CHECK that it differs
// from ''. NULL still passes, because SQLite fails a CHECK only on a false result; rows that exist
// when the column is added hold NULL and stay valid. The type must be spelled exactly "TEXT" to
// get the check.
QString columnDefinition(const QString& field, const QString& type, bool emptyTextAllowed) {
    QString sql = Database::quote(field) + QLatin1Char(' ') + type;
    if (!emptyTextAllowed && type == QLatin1String("TEXT"))
        sql += QStringLiteral(" CHECK (%1 <> '')").arg(Database::quote(field));
    return sql;
}

// An INTEGER PRIMARY KEY is SQLite's row number, so an insert that leaves out Код gets one
// assigned.
QString registerTableSql() {
    return QStringLiteral("CREATE TABLE \"Реестр_Калькуляций\" ("
                          "\"Код\" INTEGER PRIMARY KEY NOT NULL, "
                          "\"Код_Карты\" INTEGER, "
                          "\"Дата\" DATETIME, "
                          "\"Имя_Карты\" TEXT, "
                          "\"Код_Калькуляции\" INTEGER)");
}

// Compares exactly, letter case included, unlike the test in Create_New_Fields().
bool flExist(Database& db, const QString& table, const QString& field) {
    for (const auto& [name, type] : db.columns(table))
        if (name == field)
            return true;
    return false;
}

bool tbExist(Database& db, const QString& table) {
    for (const Row& r : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' AND name = ?"),
                                 {table}))
        if (r.text(QStringLiteral("name")) == table)
            return true;
    return false;
}

void Create_New_Fields(Database& db, Prompts& prompts, const QString& field, const QString& table,
                       const QString& type, bool emptyTextAllowed) {
    try {
        if (!db.hasTable(table))
            throw Error(errc::NoSuchTable,
                        QStringLiteral("Запрашиваемая таблица не существует! ") + table);
        // SQLite ignores case only for ASCII letters and would accept a Cyrillic name that differs
        // in case alone as a second column, so the clash is looked for here.
        for (const auto& [name, t] : db.columns(table))
            if (text::sameName(name, field))
                throw Error(errc::Generic,
                            QStringLiteral("Поле с таким именем уже существует: ") + name);
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(Database::quote(table), columnDefinition(field, type, emptyTextAllowed)));
    } catch (const Error& e) {
        // A locked base is something the user can cure, so it gets advice instead of the error's
        // text and number.
        if (e.number() == errc::TableLocked)
            Show_Err(prompts,
                     QStringLiteral("Не удалось получить монопольный доступ к базе!") + CR +
                         QStringLiteral("Закройте все программы, использующие базы программы и "
                                        "повторите попытку"),
                     QString(), QString(), 0);
        else
            Show_Err(prompts,
                     QStringLiteral("Ошибка выполнения функции") + CR + e.description() + CR +
                         QString::number(e.number()),
                     QStringLiteral("Работа_с_БД_Новая"), QStringLiteral("Create_New_Fields"), 0);
    }
}

void Create_Table_Reg(Database& db, Prompts& prompts) {
    try {
        // As with columns, a table whose name differs only in letter case is the same table to
        // the bases' original engine; a twin would split the register.
        const QString existing = db.tableName(QStringLiteral("Реестр_Калькуляций"));
        if (!existing.isEmpty())
            throw Error(errc::Generic,
                        QStringLiteral("Таблица с таким именем уже существует: ") + existing);
        db.exec(registerTableSql());
    } catch (const Error& e) {
        Show_Err(prompts, e.description(), QStringLiteral("Работа_с_БД_Новая"),
                 QStringLiteral("Create_Table_Reg"), e.number());
    }
}

void Update_Menu_Fields(Connections& connections, const BasePaths& paths, Prompts& prompts) {
    connections.SelectConnect(1);
    if (!connections.isOpen(1)) {
        Show_Err(prompts, QStringLiteral("Ошибочная ссылка на базу!"),
                 QStringLiteral("Работа_с_ДБ_новая"), QStringLiteral("flExist"), 0);
        return;
    }
    Database& db = connections.current();
    // Finds the table's name as the base spells it; empty means there is no such table.
    const QString table = db.tableName(paths.tbMenu);
    if (table.isEmpty())
        DBMsg(prompts, QStringLiteral("Запрашиваемая таблица не существует! ") + paths.tbMenu);
    // All answers are taken before anything is added.
    std::vector<bool> present;
    // The answers stand in the order of menuUpgradeColumns(), which lets the loop below pair them
    // by index. An empty table name never reaches flExist().
    for (const UpgradeColumn& c : menuUpgradeColumns())
        present.push_back(!table.isEmpty() && flExist(db, table, QString::fromUtf8(c.name)));
    for (size_t i = 0; i < present.size(); ++i) {
        const UpgradeColumn& c = menuUpgradeColumns()[i];
        if (!present[i])
            Create_New_Fields(db, prompts, QString::fromUtf8(c.name), paths.tbMenu,
                              QString::fromUtf8(c.type), c.emptyTextAllowed);
    }
    if (!tbExist(db, QStringLiteral("Реестр_Калькуляций")))
        Create_Table_Reg(db, prompts);
}

} // namespace darvela
