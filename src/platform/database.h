#pragma once

#include "platform/error.h"
#include "platform/row.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
class Exception;
} // namespace SQLite

namespace darvela {

using Values = std::vector<std::pair<QString, QVariant>>;

// A SQLite file under its usual name. Opening never creates a file; every value is bound and
// every identifier quoted; a statement is finished before the call returns, so no lock outlives
// it. Failures are darvela::Error with the numbers of error.h.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // hostPath is already a host path. A missing file or a file that is no database: 3001.
    Database(const QString& hostPath, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    bool readOnly() const { return mode_ == Mode::ReadOnly; }
    // Whether a base opened for writing can be written: the engine opens a file it may not
    // write, or one in a folder it may not write, for reading only.
    bool writable() const;

    Rows query(const QString& sql, const QVariantList& params = {});
    // Runs a statement; the number of rows it changed.
    int exec(const QString& sql, const QVariantList& params = {});

    // A base in which the engine has met a damaged page (or that a caller knows to be damaged)
    // stays damaged for the life of this object: it may still be read, but every statement that
    // would write is refused with errc::Damaged before it reaches the file, so that nothing is
    // added to a base whose other rows may be lost. Only ROLLBACK still runs.
    bool damaged() const { return damaged_; }
    void markDamaged() { damaged_ = true; }

    // Appends a row without reading the table; values are converted to the declared types of
    // their columns ("12,5" becomes 12.5 in a number column; a text that is no number is refused).
    qint64 insert(const QString& table, const Values& values);
    // Sets the fields of the row whose rowid is given, converted the same way.
    void update(const QString& table, qint64 rowid, const Values& values);

    bool hasTable(const QString& table);
    // The table's name as the base writes it (matched without regard to case), or empty.
    QString tableName(const QString& table);
    // Column names and declared types in table order.
    std::vector<std::pair<QString, QString>> columns(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    // Whether an index of the table begins with these columns, in this order.
    bool hasIndex(const QString& table, const QStringList& leadingColumns);

    // Converts a value to the declared type of a column; refuses what does not fit.
    static QVariant convert(const QVariant& v, const QString& declaredType, const QString& column);
    static QString quote(const QString& identifier);

    qint64 lastInsertRowid() const;
    SQLite::Database& handle() { return *db_; }

private:
    std::unique_ptr<SQLite::Database> open() const;
    // The program's error for a failure of the engine; one that finds the base damaged marks it.
    Error failure(const SQLite::Exception& e);
    // After a write that the file refused, the base is opened anew before the next statement
    // outside a transaction, so that a file that can be written again is written.
    void reopenAfterRefusedWrite();

    QString path_;
    Mode mode_;
    std::unique_ptr<SQLite::Database> db_;
    bool writeRefused_ = false;
    bool damaged_ = false;
};

// The error of a base that is damaged: it names the file and says to restore it from a copy;
// found is the engine's own word on the damage, for whoever supports the kitchen.
Error damagedBase(const QString& hostPath, const QString& found = {});

// Whether the file is a base of the old Access engine (Jet 3 or 4, or its successor), which the
// program cannot open but the data tool can convert.
bool isAccessFile(const QString& hostPath);

// Whether the file is empty. The engine takes an empty file for a new base and would make its
// tables in it; where a base should be, an empty file is a base lost, and nothing is written.
bool isEmptyFile(const QString& hostPath);

// One user action is one transaction: rolled back when the scope ends without commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace darvela
