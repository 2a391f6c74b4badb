#include "data/access/access_conversion.h"

#include "data/indexes.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace darvela::data {

namespace {

using T = AccessType;

bool is(int type, AccessType t) {
    return type == int(t);
}

bool isWholeNumber(int type) {
    return is(type, T::Bool) || is(type, T::Byte) || is(type, T::Int16) || is(type, T::Int32) ||
           is(type, T::BigInt);
}

bool isNumber(int type) {
    return isWholeNumber(type) || is(type, T::Money) || is(type, T::Single) ||
           is(type, T::Double) || is(type, T::Numeric);
}

bool isText(int type) {
    return is(type, T::Text) || is(type, T::Memo) || is(type, T::Guid);
}

QString sqlText(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The register's key restarts at 1 when the register is emptied, as the overflow message of
// adding a dish tells the user to do; every other automatic key goes on counting.
bool keyRestartsWhenEmptied(const QString& table) {
    return text::sameName(table, QStringLiteral("Реестр_Калькуляций"));
}

// Columns that hold the automatic key of another table of the same base. A new key must stay
// above every value found there: a deleted point of sale may still have markup rules and saved
// menus, and a new point must not inherit them.
struct Reference {
    const char* keyTable;
    const char* table;
    const char* column;
};
constexpr Reference kReferences[] = {
    {"dt103", "dt102", "ID_Real"}, {"dt103", "Menu", "ID_Real"},
    {"dt101", "dt102", "ID_Sel"},  {"dt101", "Накладные_Заголовки", "Поставщик"},
    {"dt105", "dt102", "EdI"},     {"Накладные_Заголовки", "Расход_Товара", "Код_Накл"},
};

std::optional<QString> dateLiteral(const QString& s) {
    // Access writes date constants between # in the American order, or in ISO order.
    static const QRegularExpression re(QStringLiteral(
        R"(^#\s*(\d{1,4})[/.-](\d{1,2})[/.-](\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*#$)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    int y, mo, d;
    if (m.captured(1).size() == 4) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
        y = m.captured(3).toInt();
        if (m.captured(3).size() <= 2)
            y += y < 30 ? 2000 : 1900;
    }
    const QDate date(y, mo, d);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return sqlText(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

int compareValues(const QVariant& a, const QVariant& b) {
    // As Access sorts a key: NULL first, numbers by value, text without regard to case.
    if (!a.isValid() || !b.isValid())
        return int(b.isValid()) - int(a.isValid());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const int c = text::fold(a.toString()).compare(text::fold(b.toString()));
        return c != 0 ? c : a.toString().compare(b.toString());
    }
    if (a.typeId() == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

void bind(SQLite::Statement& st, int index, const QVariant& v) {
    if (!v.isValid()) {
        st.bind(index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        st.bind(index, static_cast<int64_t>(v.toLongLong()));
        break;
    case QMetaType::Double:
        st.bind(index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        st.bind(index, b.constData(), int(b.size()));
        break;
    }
    default:
        st.bind(index, v.toString().toStdString());
    }
}

// A table's name in the new base. Access allows names that SQLite keeps for itself (those
// beginning with sqlite_); such a table gets a name of its own that no other table has.
QString tableNameInBase(const QString& name, const QStringList& all) {
    if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return name;
    const auto taken = [&](const QString& n) {
        return std::any_of(all.begin(), all.end(),
                           [&](const QString& t) { return text::sameName(t, n); });
    };
    QString out = QStringLiteral("Access_") + name;
    for (int i = 2; taken(out); ++i)
        out = QStringLiteral("Access_%1_%2").arg(name).arg(i);
    return out;
}

// SQLite keeps a whole-valued number of a REAL column as an integer, so -0 comes back as 0:
// said for each column where the base held it.
QStringList signedZeroNotes(const AccessTable& table, const std::vector<AccessRow>& rows) {
    QStringList out;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const auto n = std::count_if(rows.begin(), rows.end(), [&](const AccessRow& r) {
            const QVariant& v = r[int(i)];
            return v.typeId() == QMetaType::Double && v.toDouble() == 0 &&
                   std::signbit(v.toDouble());
        });
        if (n > 0)
            out << QStringLiteral("таблица %1, столбец %2: значение −0 (строк: %3) записано как "
                                  "0: SQLite не хранит знак нуля в числовом столбце")
                       .arg(table.name, table.columns[i].name)
                       .arg(n);
    }
    return out;
}

// A password in an ODBC connection text is not repeated in the listing.
QString withoutPassword(const QString& connect) {
    static const QRegularExpression secret(QStringLiteral(R"((\b(?:PWD|PASSWORD)\s*=)[^;]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = connect;
    return out.replace(secret, QStringLiteral("\\1***"));
}

QString linkNote(const AccessLink& link) {
    const QString where =
        link.connect.isEmpty() || !link.database.isEmpty()
            ? QStringLiteral("таблицу %1 базы %2").arg(link.foreignName, link.database)
            : QStringLiteral("таблицу %1 источника ODBC «%2»")
                  .arg(link.foreignName, withoutPassword(link.connect));
    return QStringLiteral("таблица %1 — связанная, ссылается на %2; её строки хранятся там, "
                          "она не перенесена")
        .arg(link.name, where);
}

} // namespace

std::optional<QString> defaultLiteral(const QString& expression, int type) {
    QString s = expression.trimmed();
    if (s.startsWith(QLatin1Char('=')))
        s = s.mid(1).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // A text between quotes, doubled quotes standing for one.
    if (s.size() >= 2 && (s.front() == QLatin1Char('"') || s.front() == QLatin1Char('\'')) &&
        s.back() == s.front()) {
        const QChar q = s.front();
        QString inner = s.mid(1, s.size() - 2);
        if (inner.contains(q) && !inner.contains(QString(2, q)))
            return std::nullopt; // two texts joined by an operator, no literal
        inner.replace(QString(2, q), QString(q));
        if (isText(type))
            return sqlText(inner);
        s = inner.trimmed();
    }
    if (is(type, T::DateTime))
        return dateLiteral(s);
    static const QStringList truth = {QStringLiteral("yes"),    QStringLiteral("true"),
                                      QStringLiteral("on"),     QStringLiteral("да"),
                                      QStringLiteral("истина"), QStringLiteral("вкл")};
    static const QStringList falsity = {QStringLiteral("no"),   QStringLiteral("false"),
                                        QStringLiteral("off"),  QStringLiteral("нет"),
                                        QStringLiteral("ложь"), QStringLiteral("выкл")};
    const QString low = text::fold(s);
    if (truth.contains(low) || falsity.contains(low)) {
        if (!isNumber(type))
            return std::nullopt;
        return QString::fromLatin1(truth.contains(low) ? "1" : "0");
    }
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(s).hasMatch())
        return std::nullopt;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (isText(type))
        return sqlText(s);
    if (!isNumber(type))
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (isWholeNumber(type)) {
        if (v != std::trunc(v) || std::fabs(v) > 2147483647.0)
            return std::nullopt;
        // A yes/no column keeps yes as 1, whatever number the default gave.
        if (is(type, T::Bool))
            return QString::fromLatin1(v != 0 ? "1" : "0");
        return QString::number(qint64(v));
    }
    return s.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + s : s;
}

QString columnDefinition(const AccessColumn& c, bool jet3, bool restarts, QStringList* notes) {
    const auto note = [&](const QString& text) {
        if (notes)
            *notes << QStringLiteral("столбец %1: ").arg(c.name) + text;
    };
    const QString name = Database::quote(c.name);
    if (c.autoNumber)
        return name + (restarts ? QStringLiteral(" INTEGER PRIMARY KEY")
                                : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
    QString type;
    switch (AccessType(c.type)) {
    case T::Bool:
        type = QStringLiteral("BOOLEAN");
        break;
    case T::Byte:
        type = QStringLiteral("TINYINT");
        break;
    case T::Int16:
        type = QStringLiteral("SMALLINT");
        break;
    case T::Int32:
    case T::BigInt:
        type = QStringLiteral("INTEGER");
        break;
    // Money and decimals become doubles: a declared type without REAL would let SQLite
    // store 12.0 as the whole number 12.
    case T::Money:
    case T::Numeric:
        type = QStringLiteral("REAL");
        break;
    case T::Single:
        type = QStringLiteral("FLOAT");
        break;
    case T::Double:
        type = QStringLiteral("DOUBLE");
        break;
    case T::DateTime:
        type = QStringLiteral("DATETIME");
        break;
    case T::Binary:
        type = QStringLiteral("BLOB");
        break;
    case T::Text:
        type = QStringLiteral("VARCHAR(%1)").arg(jet3 ? c.size : c.size / 2);
        break;
    case T::Memo:
        type = QStringLiteral("TEXT");
        break;
    case T::Guid:
        type = QStringLiteral("VARCHAR(38)");
        break;
    case T::Ole:
        type = QStringLiteral("BLOB");
        note(QStringLiteral("объект OLE перенесён как хранимые байты"));
        break;
    case T::Complex:
        type = QStringLiteral("INTEGER");
        note(QStringLiteral("вложения или список значений (тип 18): перенесён только номер, сами "
                            "значения остались в базе Access"));
        break;
    case T::ExtDateTime:
        type = QStringLiteral("TEXT");
        note(QStringLiteral("расширенные дата и время перенесены текстом вида "
                            "ГГГГ-ММ-ДД ЧЧ:ММ:СС.ССССССС"));
        break;
    default:
        type = QStringLiteral("BLOB");
        note(QStringLiteral("тип %1 неизвестен: перенесены хранимые байты").arg(c.type));
        break;
    }
    if (!c.expression.isEmpty())
        note(QStringLiteral("вычисляемый (%1): перенесены сохранённые в строках результаты, "
                            "выражение не перенесено")
                 .arg(c.expression));
    const bool plain =
        type != QLatin1String("BLOB") && !is(c.type, T::Complex) && !is(c.type, T::ExtDateTime);
    QString def = name + QLatin1Char(' ') + type;
    // A yes/no value of Access is never empty: no when nothing else is said.
    if (c.required || is(c.type, T::Bool))
        def += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.trimmed().isEmpty()) {
        if (auto lit = plain ? defaultLiteral(c.defaultValue, c.type) : std::nullopt)
            def += QStringLiteral(" DEFAULT ") + *lit;
        else
            note(QStringLiteral("значение по умолчанию %1 не перенесено").arg(c.defaultValue));
    } else if (is(c.type, T::Bool)) {
        def += QStringLiteral(" DEFAULT 0");
    }
    if ((is(c.type, T::Text) || is(c.type, T::Memo)) && !c.allowEmpty)
        def += QStringLiteral(" CHECK (%1 <> '')").arg(name);
    return def;
}

namespace {

void copyTables(const AccessReader& reader, const QString& target, const ConversionEvents& events) {
    Database db(target, Database::Mode::ReadWrite);
    Transaction transaction(db);

    // Per table with an automatic key: its column and the highest key known so far.
    std::map<QString, std::pair<QString, qint64>> sequences;
    const auto fail = [](const QString& table, const QString& why) {
        return Error(errc::CannotConnect,
                     QStringLiteral("таблица ") + table + QStringLiteral(": ") + why);
    };

    const QStringList names = reader.tableNames();
    for (const QString& name : names) {
        const AccessTable table = reader.table(name);
        QStringList rowNotes;
        std::vector<AccessRow> rows = reader.rows(name, &rowNotes);
        const QString sqlName = tableNameInBase(name, names);
        if (events.note) {
            if (sqlName != name)
                events.note(QStringLiteral("таблица %1 перенесена под именем %2: имена, "
                                           "начинающиеся с sqlite_, SQLite оставляет себе")
                                .arg(name, sqlName));
            for (const QString& n : table.notes + rowNotes)
                events.note(n);
            for (const QString& n : signedZeroNotes(table, rows))
                events.note(n);
            // Every row parsed: the rows read are the table, whatever its header counted.
            if (qint64(rows.size()) != table.declaredRows)
                events.note(QStringLiteral("таблица %1: в её заголовке записано строк %2, "
                                           "прочитано и перенесено %3")
                                .arg(name)
                                .arg(table.declaredRows)
                                .arg(rows.size()));
        }

        QStringList defs;
        int keyColumn = -1;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            AccessColumn c = table.columns[i];
            // A rule that the stored rows already break (set after they were typed) would
            // refuse the whole base; it is left out, and said so.
            const auto breaks = [&](auto test) {
                return std::any_of(rows.begin(), rows.end(),
                                   [&](const AccessRow& r) { return test(r[int(i)]); });
            };
            if (c.required && !c.autoNumber &&
                breaks([](const QVariant& v) { return !v.isValid(); })) {
                c.required = false;
                if (events.note)
                    events.note(QStringLiteral("таблица %1, столбец %2: есть пустые значения, "
                                               "обязательность не перенесена")
                                    .arg(name, c.name));
            }
            if (!c.allowEmpty && breaks([](const QVariant& v) {
                    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
                })) {
                c.allowEmpty = true;
                if (events.note)
                    events.note(QStringLiteral("таблица %1, столбец %2: есть пустые строки, "
                                               "запрет пустой строки не перенесён")
                                    .arg(name, c.name));
            }
            QStringList notes;
            const QString def =
                columnDefinition(c, reader.isJet3(), keyRestartsWhenEmptied(name), &notes);
            for (const QString& n : notes)
                if (events.note)
                    events.note(QStringLiteral("таблица ") + name + QStringLiteral(", ") + n);
            if (c.autoNumber)
                keyColumn = int(i);
            defs << def;
        }
        // Unique indexes and a primary key other than the automatic key are made once the rows
        // are in: rows that break one (Access compares text without regard to case, SQLite
        // does not always agree) keep the rows and leave that index out, with a note.
        const AccessIndex* primary = nullptr;
        QStringList uniques;
        for (const AccessIndex& x : table.indexes) {
            QStringList cols;
            for (int c : x.columns)
                cols << Database::quote(table.columns[size_t(c)].name);
            if (x.primary)
                primary = &x;
            // The automatic key is the rowid already; a key of its own column alone says
            // nothing more.
            if (x.columns.size() == 1 && x.columns.front() == keyColumn)
                continue;
            if (x.unique)
                uniques << x.name << cols.join(QStringLiteral(", "));
        }
        db.exec(QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
                    .arg(Database::quote(sqlName), defs.join(QStringLiteral(",\n    "))));

        // Access shows a table in the order of its primary key, else as stored.
        if (primary)
            std::stable_sort(
                rows.begin(), rows.end(), [primary](const AccessRow& a, const AccessRow& b) {
                    for (size_t k = 0; k < primary->columns.size(); ++k) {
                        const int c = compareValues(a[primary->columns[k]], b[primary->columns[k]]);
                        if (c != 0)
                            return primary->descending[k] ? c > 0 : c < 0;
                    }
                    return false;
                });

        QStringList columns, marks;
        for (const AccessColumn& c : table.columns) {
            columns << Database::quote(c.name);
            marks << QStringLiteral("?");
        }
        SQLite::Statement insert(db.handle(),
                                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(Database::quote(sqlName), columns.join(QLatin1Char(',')),
                                          marks.join(QLatin1Char(',')))
                                     .toStdString());
        qint64 maxKey = 0;
        bool keyInOrder = true;
        for (const AccessRow& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                bind(insert, i + 1, row[i]);
            try {
                insert.exec();
            } catch (const SQLite::Exception& e) {
                throw fail(name, QString::fromUtf8(e.what()));
            }
            insert.reset();
            if (keyColumn >= 0) {
                const qint64 key = row[keyColumn].toLongLong();
                if (key <= maxKey)
                    keyInOrder = false;
                maxKey = std::max(maxKey, key);
            }
        }
        if (!keyInOrder && events.note)
            events.note(QStringLiteral("таблица %1: строки хранились не по возрастанию ключа %2; "
                                       "порядок таблицы теперь по ключу")
                            .arg(name, table.columns[size_t(keyColumn)].name));
        if (keyColumn >= 0 && !keyRestartsWhenEmptied(name))
            sequences[sqlName] = {table.columns[size_t(keyColumn)].name,
                                  std::max(maxKey, table.lastAutoNumber)};
        for (qsizetype u = 0; u + 1 < uniques.size(); u += 2) {
            try {
                db.exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                            .arg(Database::quote(sqlName + QLatin1Char('.') + uniques[u]),
                                 Database::quote(sqlName), uniques[u + 1]));
            } catch (const Error& e) {
                if (events.note)
                    events.note(QStringLiteral("таблица %1: индекс «%2» не перенесён (%3); "
                                               "строки перенесены")
                                    .arg(name, uniques[u], e.description()));
            }
        }
        if (events.table)
            events.table(sqlName, qint64(rows.size()));
    }
    // The links are read from the catalogue's own rows; a catalogue row that does not read
    // costs the listing its links, not the base its tables.
    if (events.note) {
        try {
            for (const AccessLink& link : reader.linkedTables())
                events.note(linkNote(link));
        } catch (const Error& e) {
            reader.requireWholeFile();
            events.note(
                QStringLiteral("связанные таблицы не названы: каталог базы не читается (%1)")
                    .arg(e.description()));
        }
    }

    for (const Reference& r : kReferences) {
        auto key = std::find_if(sequences.begin(), sequences.end(), [&](const auto& s) {
            return text::sameName(s.first, QString::fromUtf8(r.keyTable));
        });
        const QString table = db.tableName(QString::fromUtf8(r.table));
        if (key == sequences.end() || table.isEmpty() ||
            !db.hasColumn(table, QString::fromUtf8(r.column)))
            continue;
        const Rows m = db.query(
            QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)) AS m FROM %2")
                .arg(Database::quote(QString::fromUtf8(r.column)), Database::quote(table)));
        if (!m.empty() && !m.front().isNull(QStringLiteral("m")))
            key->second.second =
                std::max(key->second.second, qint64(m.front().number(QStringLiteral("m"))));
    }
    for (const auto& [table, s] : sequences) {
        if (s.second <= 0)
            continue;
        if (db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"),
                    {s.second, table}) == 0)
            db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                    {table, s.second});
    }

    createKnownIndexes(db);
    transaction.commit();
}

} // namespace

void convertAccessFile(const QString& source, const QString& target,
                       const ConversionEvents& events) {
    const AccessReader reader(source, events.cutShort);
    try {
        copyTables(reader, target, events);
    } catch (...) {
        // A page missing from the file is the cause of whatever failed after it was asked for.
        reader.requireWholeFile();
        throw;
    }
}

} // namespace darvela::data
