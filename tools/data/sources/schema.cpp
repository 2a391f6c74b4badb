/*
 * Builds the CREATE TABLE statements of the three bases as plain strings and runs them in new
 * database files. The functions that build statements touch no database, so their results can be
 * run on a new base or on one already open. Each maker passes its list to make, which creates the
 * empty file, opens it for writing and leaves the rest to createTables. Tables and indexes are
 * made there under one transaction, and a failure after the file was created removes it again.
 */
#include "data/sources/schema.h"

#include "core/schema_upgrade.h"
#include "data/indexes.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QFile>
#include <QFileInfo>

namespace darvela::data::schema {

namespace {

// SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so INTEGER
// must not become INT or BIGINT here. An insert that leaves the column out gets the next number.
QString key() {
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

// Only the table name is quoted here; the columns go in as they are and must come ready from col
// or columnDefinition. Both values are passed to a single arg call, which fills them in one pass,
// so a "%1" inside a name would not be taken for a placeholder.
QString table(const QString& name, const QStringList& columns) {
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(Database::quote(name), columns.join(QStringLiteral(", ")));
}

// The type is appended unquoted, which lets it carry a constraint or a default, as in "INTEGER
// DEFAULT 1".
QString col(const QString& name, const QString& type) {
    return Database::quote(name) + QLatin1Char(' ') + type;
}

// The saved menus, with the columns that the start-up upgrade would add, as it adds them.
QString menuTable() {
    const QString T = QStringLiteral("TEXT");
    const QString R = QStringLiteral("REAL");
    QStringList cols = {col(QStringLiteral("ID"), key()),
                        col(QStringLiteral("KodProd"), QStringLiteral("INTEGER")),
                        col(QStringLiteral("Out"), R),
                        col(QStringLiteral("NameBl"), T),
                        col(QStringLiteral("Kol"), R),
                        col(QStringLiteral("Price"), R),
                        col(QStringLiteral("Brutto"), R),
                        col(QStringLiteral("Netto"), R),
                        col(QStringLiteral("SN"), T),
                        col(QStringLiteral("FN"), T),
                        col(QStringLiteral("BaseName"), T),
                        col(QStringLiteral("Date"), T),
                        col(QStringLiteral("ID_Real"), QStringLiteral("INTEGER")),
                        col(QStringLiteral("NameMenu"), T)};
    // Taking the list from the upgrade itself keeps the new table in step with it: a column added
    // there appears here without an edit. They go last, where ALTER TABLE would also put them.
    for (const UpgradeColumn& c : menuUpgradeColumns())
        cols << columnDefinition(QString::fromUtf8(c.name), QString::fromUtf8(c.type),
                                 c.emptyTextAllowed);
    return table(QStringLiteral("Menu"), cols);
}

void makeEmptyFile(const QString& hostPath) {
    // Gives the common case a plain message. NewOnly below covers a file that appears between this
    // test and the open: the open then fails instead of emptying it.
    if (QFileInfo::exists(hostPath))
        throw Error(errc::WriteFailed, QStringLiteral("Файл уже существует: ") + hostPath);
    QFile f(hostPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(
            errc::WriteFailed,
            QStringLiteral("Не удалось создать файл: %1 (%2)").arg(hostPath, f.errorString()));
}

void make(const QString& hostPath, const QStringList& statements) {
    // Must stay outside the try: when the path is already taken this throws, and the handler would
    // delete a file that was there before.
    makeEmptyFile(hostPath);
    try {
        // Declared inside the try, so db is destroyed before the handler removes the file; Windows
        // refuses to delete a file that is still open.
        Database db(hostPath, Database::Mode::ReadWrite);
        createTables(db, statements);
    } catch (...) {
        QFile::remove(hostPath);
        // Passes the first error on unchanged; the result of the removal is not looked at.
        throw;
    }
}

} // namespace

// Links between the tables spelled out here, such as ID_Sel or Код_Накл, are plain integers
// without a foreign key, so SQLite does not check that the row they point to exists.
QStringList costingTables() {
    const QString T = QStringLiteral("TEXT");
    const QString I = QStringLiteral("INTEGER");
    const QString R = QStringLiteral("REAL");
    // SQLite has no date type: a DATETIME column gets numeric affinity, and a date string stays
    // text because it does not read as a number.
    const QString D = QStringLiteral("DATETIME");
    return {
        table(QStringLiteral("dt101"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("l1"), T),
               col(QStringLiteral("l2"), T)}),
        // Price rows name a supplier, markup rules a point of sale: the column a row does not use
        // stays NULL, which keeps the two kinds apart. EdI defaults to unit 1, the kilogram.
        table(QStringLiteral("dt102"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("KodProd"), I),
               col(QStringLiteral("ID_Sel"), I + QStringLiteral(" DEFAULT NULL")),
               col(QStringLiteral("ID_Real"), I + QStringLiteral(" DEFAULT NULL")),
               col(QStringLiteral("EdI"), I + QStringLiteral(" DEFAULT 1")),
               col(QStringLiteral("Kol"), R), col(QStringLiteral("Price"), R),
               col(QStringLiteral("Nac"), R), col(QStringLiteral("Date"), T)}),
        // The markup of a point is kept as the user typed it.
        table(QStringLiteral("dt103"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("l1"), T),
               col(QStringLiteral("l2"), T)}),
        table(QStringLiteral("dt104"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("Num"), T),
               col(QStringLiteral("SubNum"), T), col(QStringLiteral("Date"), D),
               col(QStringLiteral("ID_Sel"), I)}),
        table(QStringLiteral("dt105"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("Pref"), T),
               col(QStringLiteral("Koef"), R)}),
        table(QStringLiteral("Группы_ЕдИ"),
              {col(QStringLiteral("ID"), key()), col(QStringLiteral("Name"), T)}),
        menuTable(),
        registerTableSql(),
        table(QStringLiteral("Накладные_Заголовки"),
              {col(QStringLiteral("Код"), key()), col(QStringLiteral("Поставщик"), I),
               col(QStringLiteral("Дата"), D), col(QStringLiteral("Дата_Операции"), D),
               col(QStringLiteral("Пользователь"), I), col(QStringLiteral("Документ"), I),
               col(QStringLiteral("Примечание"), T)}),
        table(QStringLiteral("Расход_Товара"),
              {col(QStringLiteral("Код"), key()), col(QStringLiteral("Код_Прод"), I),
               col(QStringLiteral("Название_рецептуры"), T), col(QStringLiteral("Выход"), I),
               col(QStringLiteral("Количество_Пор"), R), col(QStringLiteral("Код_Накл"), I),
               col(QStringLiteral("Код_Склада"), I), col(QStringLiteral("Брутто"), R),
               col(QStringLiteral("Нетто"), R), col(QStringLiteral("Дата"), D),
               col(QStringLiteral("Дата_Операции"), D)}),
    };
}

// Gives 29 columns: five fixed ones, then two runs of twelve. An insert that names neither l72 nor
// Out gets 0 and 100; the numbered columns are NULL unless given.
QStringList productTables() {
    QStringList cols = {col(QStringLiteral("Код"), key()),
                        col(QStringLiteral("имя"), QStringLiteral("TEXT")),
                        col(QStringLiteral("имя2"), QStringLiteral("TEXT")),
                        col(QStringLiteral("l72"), QStringLiteral("INTEGER DEFAULT 0")),
                        col(QStringLiteral("Out"), QStringLiteral("REAL DEFAULT 100"))};
    for (int n = 1; n <= 12; ++n)
        cols << col(QStringLiteral("Список%1").arg(n), QStringLiteral("TEXT"));
    // A loop of its own keeps Потери1 to Потери12 after Список12. Merging the two loops would
    // interleave them and change the order in which SELECT * returns the columns.
    for (int n = 1; n <= 12; ++n)
        cols << col(QStringLiteral("Потери%1").arg(n), QStringLiteral("REAL"));
    return {table(QStringLiteral("dt010"), cols)};
}

// There is no key or unique constraint, so SQLite itself would accept the same table listed twice.
QString catalogueTable() {
    return table(QStringLiteral("Base_ID"),
                 {col(QStringLiteral("BD_Table"), QStringLiteral("TEXT")),
                  col(QStringLiteral("BD_Name"), QStringLiteral("TEXT"))});
}

// A number written to a TEXT column is stored as text, so SQL compares these columns by character:
// "10" sorts before "9" unless the query casts them.
QString recipeTable(const QString& name) {
    QStringList cols;
    for (int n = 1; n <= 28; ++n)
        // l25, the expand flag, is the one value stored as it is.
        cols << col(QStringLiteral("l%1").arg(n),
                    n == 25 ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
    return table(name, cols);
}

// CREATE TABLE has no IF NOT EXISTS here, so a table that is already present makes its statement
// fail, and the commit is not reached.
void createTables(Database& db, const QStringList& statements) {
    Transaction t(db);
    for (const QString& s : statements)
        db.exec(s);
    // Comes after the loop because an index needs its table. The call gets just the database, with
    // no word of which base it is.
    createKnownIndexes(db);
    t.commit();
}

void makeCostingBase(const QString& hostPath) {
    make(hostPath, costingTables());
}

void makeProductBase(const QString& hostPath) {
    make(hostPath, productTables());
}

// Creates the catalogue but puts no rows in it; listing the recipe tables there is left to the
// caller. Two names give three statements, an empty list the catalogue alone. Names are quoted,
// not checked: one that repeats another or equals Base_ID, in any Latin letter case, fails as an
// existing table, and the new file is removed.
void makeDishBase(const QString& hostPath, const QStringList& recipeTables) {
    QStringList statements = {catalogueTable()};
    for (const QString& t : recipeTables)
        statements << recipeTable(t);
    make(hostPath, statements);
}

} // namespace darvela::data::schema
