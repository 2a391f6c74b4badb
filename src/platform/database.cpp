#include "platform/database.h"

#include "platform/engine.h"
#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace darvela {

Database::Database(const QString& hostPath, Mode mode) : path_(hostPath), mode_(mode) {
    if (!QFileInfo(hostPath).isFile())
        throw Error(errc::CannotConnect, QStringLiteral("Файл базы не найден: ") + hostPath);
    db_ = open();
}

std::unique_ptr<SQLite::Database> Database::open() const {
    // Never with the create flag: a missing base is an error, not an empty new file.
    const int flags = mode_ == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    try {
        auto db = std::make_unique<SQLite::Database>(path_.toStdString(), flags, 5000);
        sqlite3* h = db->getHandle();
        // An unknown "identifier" must be an error, not a text literal.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Reading the schema proves that this is a database at all.
        db->exec("SELECT count(*) FROM sqlite_master");
        if (mode_ == Mode::ReadWrite && !sqlite3_db_readonly(h, "main")) {
            // A rollback journal works on a network share, where WAL does not.
            db->exec("PRAGMA journal_mode=DELETE");
            db->exec("PRAGMA synchronous=FULL");
        }
        return db;
    } catch (const SQLite::Exception& e) {
        const int code = e.getErrorCode() & 0xff;
        const Error failure = engine::translate(e, path_);
        // Opening fails as a whole: the file is no base of ours, or it cannot be connected.
        throw Error(code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? errc::UnrecognizedFormat
                                                                    : errc::CannotConnect,
                    failure.description());
    }
}

bool Database::writable() const {
    if (mode_ == Mode::ReadOnly || sqlite3_db_readonly(db_->getHandle(), "main") == 1)
        return false;
    // The journal is made beside the base.
    return QFileInfo(QFileInfo(path_).absolutePath()).isWritable();
}

void Database::reopenAfterRefusedWrite() {
    if (!writeRefused_ || mode_ == Mode::ReadOnly || !sqlite3_get_autocommit(db_->getHandle()))
        return;
    try {
        db_ = open();
        // Still not writable: tried again before the next statement, until it is.
        writeRefused_ = !writable();
    } catch (const Error&) {
        // The base stays as it was; the statement then says why it cannot run.
    }
}

Database::~Database() = default;

bool isAccessFile(const QString& hostPath) {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

QString Database::quote(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Rows Database::query(const QString& sql, const QVariantList& params) {
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        engine::bindAll(st, params);
        Rows rows;
        std::shared_ptr<QStringList> cols;
        while (st.executeStep()) {
            if (!cols) {
                cols = std::make_shared<QStringList>();
                for (int i = 0; i < st.getColumnCount(); ++i)
                    cols->append(QString::fromUtf8(st.getColumnName(i)));
            }
            QVariantList values;
            values.reserve(cols->size());
            for (int i = 0; i < cols->size(); ++i)
                values.append(engine::columnValue(st.getColumn(i)));
            rows.emplace_back(cols, std::move(values));
        }
        return rows;
    } catch (const SQLite::Exception& e) {
        writeRefused_ = writeRefused_ || engine::refusedWrite(e);
        throw engine::translate(e);
    }
}

int Database::exec(const QString& sql, const QVariantList& params) {
    reopenAfterRefusedWrite();
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        engine::bindAll(st, params);
        return st.exec();
    } catch (const SQLite::Exception& e) {
        writeRefused_ = writeRefused_ || engine::refusedWrite(e);
        throw engine::translate(e);
    }
}

qint64 Database::lastInsertRowid() const {
    return db_->getLastInsertRowid();
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The transaction may already be gone with a failed statement.
        }
    }
}

void Transaction::commit() {
    db_.exec(QStringLiteral("COMMIT"));
    done_ = true;
}

} // namespace darvela
