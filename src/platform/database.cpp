#include "platform/database.h"

#include "platform/engine.h"
#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace darvela {

Database::Database(const QString& hostPath, Mode mode) : path_(hostPath), mode_(mode) {
    if (!QFileInfo(hostPath).isFile())
        throw Error(errc::CannotConnect, QStringLiteral("Файл базы не найден: ") + hostPath);
    db_ = open();
}

namespace {

// How long a statement waits for another program's lock before it reports the base busy.
constexpr int BusyTimeoutMs = 5000;

// A journal left beside the base by a writer that crashed holds the pages of its unfinished
// write. A connection that may write rolls it back at its first read; one for reading only
// cannot, and would refuse the base. So the base is read once for writing first: the file
// becomes what it was before that write, as its writer meant it to stay.
void rollBackLeftJournal(const QString& path) {
    if (!QFileInfo::exists(path + QStringLiteral("-journal")))
        return;
    SQLite::Database db(path.toStdString(), SQLITE_OPEN_READWRITE, BusyTimeoutMs);
    db.exec("SELECT count(*) FROM sqlite_master");
}

// A rollback journal works on a network share, where WAL does not, so the program keeps one.
// A base that another program holds in WAL mode cannot be switched while it is held, and a
// switch would wait in vain: it is used as it is, since SQLite keeps the copies on one machine
// consistent in either mode.
void keepRollbackJournal(SQLite::Database& db) {
    if (db.execAndGet("PRAGMA journal_mode").getString() != "wal") {
        db.exec("PRAGMA journal_mode=DELETE");
        return;
    }
    // Asked without waiting: the other program holds the WAL for as long as it runs.
    db.setBusyTimeout(0);
    const auto waitAgain = qScopeGuard([&db] { db.setBusyTimeout(BusyTimeoutMs); });
    try {
        db.exec("PRAGMA journal_mode=DELETE");
    } catch (const SQLite::Exception& e) {
        const int code = e.getErrorCode() & 0xff;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
            throw;
    }
}

} // namespace

std::unique_ptr<SQLite::Database> Database::open() const {
    // Never with the create flag: a missing base is an error, not an empty new file.
    const int flags = mode_ == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    try {
        if (mode_ == Mode::ReadOnly)
            rollBackLeftJournal(path_);
        auto db = std::make_unique<SQLite::Database>(path_.toStdString(), flags, BusyTimeoutMs);
        sqlite3* h = db->getHandle();
        // An unknown "identifier" must be an error, not a text literal.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Reading the schema proves that this is a database at all.
        db->exec("SELECT count(*) FROM sqlite_master");
        if (mode_ == Mode::ReadWrite && !sqlite3_db_readonly(h, "main")) {
            keepRollbackJournal(*db);
            db->exec("PRAGMA synchronous=FULL");
        }
        return db;
    } catch (const SQLite::Exception& e) {
        // Opening fails as a whole: the base is damaged, the file is no base of ours, or it
        // cannot be connected.
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_CORRUPT)
            throw damagedBase(path_, QString::fromUtf8(e.what()));
        throw Error(code == SQLITE_NOTADB ? errc::UnrecognizedFormat : errc::CannotConnect,
                    engine::translate(e, path_).description());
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

Error Database::failure(const SQLite::Exception& e) {
    writeRefused_ = writeRefused_ || engine::refusedWrite(e);
    if (!engine::foundDamage(e))
        return engine::translate(e);
    damaged_ = true;
    return damagedBase(path_, QString::fromUtf8(e.what()));
}

Error damagedBase(const QString& hostPath, const QString& found) {
    return Error(
        errc::Damaged,
        QStringLiteral("База повреждена: ") + hostPath +
            (found.isEmpty() ? QString() : QStringLiteral(" (") + found + QLatin1Char(')')) +
            QStringLiteral("\rВосстановите её из резервной копии. Пока программа не "
                           "запущена заново, в эту базу ничего не записывается."));
}

bool isEmptyFile(const QString& hostPath) {
    const QFileInfo file(hostPath);
    return file.isFile() && file.size() == 0;
}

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
        throw failure(e);
    }
}

int Database::exec(const QString& sql, const QVariantList& params) {
    // A damaged base takes no write; the rollback of one begun before the damage was met runs.
    if (damaged_ && sql.trimmed().compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) != 0)
        throw damagedBase(path_);
    reopenAfterRefusedWrite();
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        engine::bindAll(st, params);
        return st.exec();
    } catch (const SQLite::Exception& e) {
        throw failure(e);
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
