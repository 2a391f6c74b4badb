#include "platform/database.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace darvela {

namespace {

// The one place where the engine's failures become the program's: a Russian description for
// the user, with the engine's own text after it for whoever supports the kitchen.
Error translate(const SQLite::Exception& e, const QString& context = {}) {
    const QString what = QString::fromUtf8(e.what());
    int number = errc::Generic;
    QString russian = QStringLiteral("Ошибка базы данных");
    switch (e.getErrorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        number = errc::TableLocked;
        russian = QStringLiteral("База занята другой программой");
        break;
    case SQLITE_FULL:
        number = errc::DiskFull;
        russian = QStringLiteral("Нет места на диске");
        break;
    case SQLITE_READONLY:
        number = errc::WriteFailed;
        russian = QStringLiteral("База открыта только для чтения, изменение не записано");
        break;
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        number = errc::WriteFailed;
        russian = QStringLiteral("Нет доступа к файлу базы или к её папке");
        break;
    case SQLITE_IOERR:
        number = errc::WriteFailed;
        russian = QStringLiteral("Ошибка записи в базу: файл не удалось прочитать или записать");
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        number = errc::CannotConnect;
        russian = QStringLiteral("Файл не является базой данных или повреждён");
        break;
    case SQLITE_CONSTRAINT:
        number = errc::WriteFailed;
        russian = QStringLiteral("Значение нарушает правило таблицы");
        break;
    case SQLITE_TOOBIG:
        russian = QStringLiteral("Значение слишком велико для базы");
        break;
    default:
        if (what.startsWith(QLatin1String("no such table"))) {
            number = errc::NoSuchTable;
            russian = QStringLiteral("В базе нет такой таблицы");
        } else if (what.startsWith(QLatin1String("no such column"))) {
            number = errc::NoSuchField;
            russian = QStringLiteral("В таблице нет такого поля");
        }
        break;
    }
    QString text = russian + QStringLiteral(": ") + what;
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    return Error(number, text);
}

void bindAll(SQLite::Statement& st, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int idx = i + 1;
        if (!v.isValid() || v.isNull()) {
            st.bind(idx);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            st.bind(idx, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            st.bind(idx, static_cast<int64_t>(v.toLongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            st.bind(idx, numbers::checked(v.toDouble()));
            break;
        case QMetaType::QDate:
            st.bind(idx, v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
            break;
        case QMetaType::QDateTime:
            st.bind(idx, numbers::storageDateTime(v.toDateTime()).toStdString());
            break;
        default:
            st.bind(idx, v.toString().toStdString());
        }
    }
}

QVariant columnValue(const SQLite::Column& c) {
    switch (c.getType()) {
    case SQLITE_INTEGER:
        return QVariant(qint64(c.getInt64()));
    case SQLITE_FLOAT:
        return QVariant(c.getDouble());
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
    default:
        return QVariant(QString::fromUtf8(c.getText()));
    }
}

enum class Affinity { Integer, Real, Text, DateTime, Other };

Affinity affinityOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return Affinity::DateTime;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("BOOL")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")))
        return Affinity::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("DOUB")) ||
        t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("NUM")) ||
        t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("CURR")))
        return Affinity::Real;
    return Affinity::Other;
}

} // namespace

int Row::indexOf(const QString& field) const {
    const QStringList& c = *columns_;
    for (int i = 0; i < c.size(); ++i)
        if (c[i] == field)
            return i;
    for (int i = 0; i < c.size(); ++i)
        if (text::sameName(c[i], field))
            return i;
    return -1;
}

QVariant Row::value(const QString& field) const {
    const int i = indexOf(field);
    if (i < 0)
        throw Error(errc::NoSuchField,
                    QStringLiteral("Элемент не найден в этой коллекции: ") + field);
    return values_.at(i);
}

QString Row::text(const QString& field) const {
    const QVariant v = value(field);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return numbers::plain(v.toDouble());
    return v.toString();
}

double Row::number(const QString& field) const {
    const QVariant v = value(field);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return numbers::parseOr0(v.toString());
}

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
        const Error failure = translate(e, path_);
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

namespace {

bool refusedWrite(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
           code == SQLITE_IOERR;
}

} // namespace

Rows Database::query(const QString& sql, const QVariantList& params) {
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        bindAll(st, params);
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
                values.append(columnValue(st.getColumn(i)));
            rows.emplace_back(cols, std::move(values));
        }
        return rows;
    } catch (const SQLite::Exception& e) {
        writeRefused_ = writeRefused_ || refusedWrite(e);
        throw translate(e);
    }
}

int Database::exec(const QString& sql, const QVariantList& params) {
    reopenAfterRefusedWrite();
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        bindAll(st, params);
        return st.exec();
    } catch (const SQLite::Exception& e) {
        writeRefused_ = writeRefused_ || refusedWrite(e);
        throw translate(e);
    }
}

QVariant Database::convert(const QVariant& v, const QString& declaredType, const QString& column) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    const auto refuse = [&] {
        return Error(errc::TypeMismatch, QStringLiteral("Ошибка записи значения в ячейку: ") +
                                             column + QStringLiteral("\nзначение: ") +
                                             v.toString());
    };
    const bool isText = v.typeId() == QMetaType::QString;
    switch (affinityOf(declaredType)) {
    case Affinity::Integer: {
        if (v.typeId() == QMetaType::Bool)
            return QVariant(qint64(v.toBool() ? 1 : 0));
        double d;
        if (isText) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return QVariant();
            auto p = numbers::parse(s);
            if (!p)
                throw refuse();
            d = *p;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                throw refuse();
        }
        try {
            return QVariant(qint64(numbers::toInt32(d)));
        } catch (const Error&) {
            throw refuse();
        }
    }
    case Affinity::Real: {
        if (isText) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty())
                return QVariant();
            auto p = numbers::parse(s);
            if (!p)
                throw refuse();
            return QVariant(*p);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw refuse();
        return QVariant(d);
    }
    case Affinity::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return numbers::storageDateTime(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        if (const auto dt = numbers::parseDateTime(s))
            return numbers::storageDateTime(*dt);
        const auto d = numbers::parseDate(s);
        if (!d)
            throw refuse();
        return d->toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    case Affinity::Text:
        if (v.typeId() == QMetaType::Double)
            return numbers::plain(v.toDouble()).replace(QLatin1Char(','), QLatin1Char('.'));
        return v.toString();
    case Affinity::Other:
        break;
    }
    return v;
}

namespace {

// The column of a field to be written, found without regard to case, with its declared type.
const std::pair<QString, QString>& columnFor(const std::vector<std::pair<QString, QString>>& cols,
                                             const QString& field, const QVariant& value) {
    for (const auto& column : cols)
        if (text::sameName(column.first, field))
            return column;
    throw Error(errc::NoSuchField, QStringLiteral("Ошибка записи значения в ячейку: ") + field +
                                       QStringLiteral("\nзначение: ") + value.toString());
}

} // namespace

qint64 Database::insert(const QString& table, const Values& values) {
    const auto cols = columns(table);
    if (cols.empty())
        throw Error(errc::NoSuchTable,
                    QStringLiteral("Запрашиваемая таблица не существует! ") + table);
    QStringList names, marks;
    QVariantList params;
    for (const auto& [field, value] : values) {
        const auto& [name, declared] = columnFor(cols, field, value);
        names << quote(name);
        marks << QStringLiteral("?");
        params << convert(value, declared, name);
    }
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(table))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quote(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    exec(sql, params);
    return lastInsertRowid();
}

void Database::update(const QString& table, qint64 rowid, const Values& values) {
    const auto cols = columns(table);
    QStringList sets;
    QVariantList params;
    for (const auto& [field, value] : values) {
        const auto& [name, declared] = columnFor(cols, field, value);
        sets << quote(name) + QStringLiteral("=?");
        params << convert(value, declared, name);
    }
    if (sets.isEmpty())
        return;
    params << rowid;
    exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
             .arg(quote(table), sets.join(QLatin1Char(','))),
         params);
}

QString Database::tableName(const QString& table) {
    const Rows rows =
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')"));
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
    for (const Row& index :
         query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE partial = 0"), {name})) {
        const Rows columns =
            query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                  {index.text(QStringLiteral("name"))});
        if (columns.size() < size_t(leadingColumns.size()))
            continue;
        bool leads = true;
        for (qsizetype i = 0; i < leadingColumns.size() && leads; ++i)
            leads =
                text::sameName(columns[size_t(i)].text(QStringLiteral("name")), leadingColumns[i]);
        if (leads)
            return true;
    }
    return false;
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
