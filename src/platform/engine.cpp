/*
 * Translates between the program's values and errors and those of SQLite. bindAll() carries a list
 * of QVariants into a prepared statement and columnValue() brings a result cell back. translate()
 * turns an engine exception into the program's Error, while refusedWrite() and foundDamage() sort
 * the same exception by its cause. All three look at the primary result code, so the extended
 * variants of a failure are treated alike unless a case asks for more.
 */
#include "platform/engine.h"

#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace darvela::engine {

Error translate(const SQLite::Exception& e, const QString& context) {
    const QString what = QString::fromUtf8(e.what());
    int number = errc::Generic;
    QString russian = QStringLiteral("Ошибка базы данных");
    // The low byte of an extended code is the primary one: SQLITE_READONLY_ROLLBACK is 776, and
    // 776 & 0xff is 8, SQLITE_READONLY.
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
        // A journal left by a writer that crashed is rolled back by the next connection that
        // may write the file; one that may not cannot read the base at all.
        russian = e.getExtendedErrorCode() == SQLITE_READONLY_ROLLBACK
                      ? QStringLiteral("Рядом с базой остался журнал незавершённой записи "
                                       "(файл -journal), а откатить её нельзя: файл базы или её "
                                       "папка закрыты для записи")
                      : QStringLiteral("База открыта только для чтения, изменение не записано");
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
    // SQLite reports a missing table or column under its general error code, so only the message
    // text tells them apart. Other failures keep the Generic number.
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

// Binds by position: params[0] goes to parameter 1, since SQLite counts parameters from one.
void bindAll(SQLite::Statement& st, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int idx = i + 1;
        if (!v.isValid() || v.isNull()) {
            // bind() with an index alone binds NULL.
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
            // SQLite would store NaN as NULL without a word; checked() raises Overflow instead,
            // for infinity as well.
            st.bind(idx, numbers::checked(v.toDouble()));
            break;
        // Dates are bound as text in the form that Database::convert() produces, midnight
        // included, so that both ways of writing give equal strings.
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

// The type is that of the stored value, not the declared one, so cells of one column may come back
// as different types. A date comes back as text.
QVariant columnValue(const SQLite::Column& c) {
    switch (c.getType()) {
    case SQLITE_INTEGER:
        return QVariant(qint64(c.getInt64()));
    case SQLITE_FLOAT:
        return QVariant(c.getDouble());
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        // QByteArray copies the bytes, which SQLite keeps valid only until the statement moves on.
        return QVariant(QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
    default:
        return QVariant(QString::fromUtf8(c.getText()));
    }
}

// A locked base or a full disk does not count. SQLITE_CANTOPEN does, as it also arises when the
// journal cannot be created beside the base.
bool refusedWrite(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM ||
           code == SQLITE_IOERR;
}

// These are the two codes for which translate() gives CannotConnect.
bool foundDamage(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

} // namespace darvela::engine
