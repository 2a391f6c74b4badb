#include "data/access_reader.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mdbtools.h>

namespace darvela::data {

namespace {

// Row offsets on a data page carry two flag bits above the offset itself.
constexpr int kOffsetMask = 0x1fff;
constexpr int kDeletedRow = 0x4000;
// Index kinds in a table definition: 1 the primary key, 2 the other side of a relation.
constexpr int kPrimaryIndex = 1;
constexpr int kRelationIndex = 2;

Error failure(const QString& text) {
    return Error(errc::CannotConnect, text);
}

// libmdb hands out text it allocated with glib.
QString takeUtf8(char* s) {
    if (!s)
        return {};
    QString out = QString::fromUtf8(s);
    g_free(s);
    return out;
}

QString prop(const MdbColumn* c, const char* key) {
    const char* v = mdb_col_get_prop(c, key);
    return v ? QString::fromUtf8(v) : QString();
}

bool yes(const QString& v) {
    return v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

struct AccessReader::Impl {
    MdbHandle* mdb = nullptr;
    QString path;

    // Jet 3 keeps single bytes of the writer's code page. libmdb is told to pass them through
    // as Latin-1, one character per byte, and they are mapped here, by the 1251 table.
    QString name(const char* s) const { return fromLibrary(QString::fromUtf8(s)); }
    QString fromLibrary(QString s) const {
        if (!IS_JET3(mdb))
            return s;
        for (QChar& c : s)
            if (c.unicode() < 256)
                c = text::fromCp1251(c.unicode());
        return s;
    }

    MdbCatalogEntry* entry(const QString& table) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && mdb_is_user_table(e) &&
                name(e->object_name) == table)
                return e;
        }
        throw failure(QStringLiteral("нет таблицы ") + table);
    }

    struct TableDef {
        MdbTableDef* t;
        TableDef(MdbCatalogEntry* e, const QString& name) : t(mdb_read_table(e)) {
            if (!t)
                throw failure(QStringLiteral("не читается описание таблицы ") + name);
            if (!mdb_read_columns(t)) {
                mdb_free_tabledef(t);
                throw failure(QStringLiteral("не читаются столбцы таблицы ") + name);
            }
        }
        ~TableDef() { mdb_free_tabledef(t); }
        TableDef(const TableDef&) = delete;
        TableDef& operator=(const TableDef&) = delete;
        MdbColumn* column(unsigned i) const {
            return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        }
    };

    QVariant value(MdbColumn* col, const MdbField& f) const;
};

AccessReader::AccessReader(const QString& path) : d(std::make_unique<Impl>()) {
    d->path = path;
    d->mdb = mdb_open(path.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!d->mdb)
        throw failure(QStringLiteral("файл не открывается как база Access"));
    // A base is a whole number of pages; anything else lost its end.
    const qint64 size = QFileInfo(path).size();
    const qint64 page = d->mdb->fmt->pg_size;
    if (size % page != 0) {
        mdb_close(d->mdb);
        throw failure(QStringLiteral("файл обрезан: длина %1 байт не кратна размеру страницы %2")
                          .arg(size)
                          .arg(page));
    }
    if (IS_JET3(d->mdb)) {
        iconv_close(d->mdb->iconv_in);
        d->mdb->iconv_in = iconv_open("UTF-8", "ISO-8859-1");
    }
    if (!mdb_read_catalog(d->mdb, MDB_ANY)) {
        mdb_close(d->mdb);
        throw failure(QStringLiteral("не читается каталог базы"));
    }
}

AccessReader::~AccessReader() {
    mdb_close(d->mdb);
}

bool AccessReader::isJet3() const {
    return IS_JET3(d->mdb);
}

QStringList AccessReader::tableNames() const {
    QStringList out;
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            out << d->name(e->object_name);
    }
    return out;
}

AccessTable AccessReader::table(const QString& name) const {
    MdbCatalogEntry* e = d->entry(name);
    Impl::TableDef def(e, name);
    MdbTableDef* t = def.t;
    AccessTable out;
    out.name = name;
    out.declaredRows = t->num_rows;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const MdbColumn* c = def.column(i);
        AccessColumn col;
        col.name = d->name(c->name);
        col.type = c->col_type;
        col.size = c->col_size;
        col.autoNumber = c->is_long_auto;
        col.required = yes(prop(c, "Required"));
        // Jet refuses the empty text unless the column allows it in so many words.
        col.allowEmpty = yes(prop(c, "AllowZeroLength"));
        col.defaultValue = d->fromLibrary(prop(c, "DefaultValue"));
        col.precision = c->col_prec;
        col.scale = c->col_scale;
        out.columns.push_back(col);
    }
    if (mdb_read_indices(t)) {
        for (unsigned i = 0; i < t->num_idxs; ++i) {
            const auto* x = static_cast<const MdbIndex*>(g_ptr_array_index(t->indices, i));
            if (x->index_type == kRelationIndex)
                continue;
            AccessIndex idx;
            idx.name = d->name(x->name);
            idx.primary = x->index_type == kPrimaryIndex;
            idx.unique = idx.primary || (x->flags & MDB_IDX_UNIQUE);
            for (unsigned k = 0; k < x->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                // Keys name a column by its number in the definition, counted from 1.
                int pos = -1;
                for (unsigned j = 0; j < t->num_cols; ++j)
                    if (def.column(j)->col_num == x->key_col_num[k] - 1)
                        pos = int(j);
                if (pos < 0)
                    throw failure(QStringLiteral("индекс ") + idx.name +
                                  QStringLiteral(" ссылается на несуществующий столбец"));
                idx.columns.push_back(pos);
                idx.descending.push_back(x->key_col_order[k] == MDB_DESC);
            }
            out.indexes.push_back(idx);
        }
    }
    // The definition page keeps the last automatic key given, just after the row count; it
    // remembers keys of rows that were deleted since.
    MdbHandle* mdb = d->mdb;
    if (mdb_read_pg(mdb, e->table_pg) == mdb->fmt->pg_size) {
        const long last = mdb_get_int32(mdb->pg_buf, mdb->fmt->tab_num_rows_offset + 4);
        if (last > 0 && last < 0x7fffffff)
            out.lastAutoNumber = last;
    }
    return out;
}

QVariant AccessReader::Impl::value(MdbColumn* col, const MdbField& f) const {
    const auto* bytes = static_cast<const unsigned char*>(f.value);
    const auto need = [&](int n) {
        if (f.siz < n)
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": значение короче своего типа"));
    };
    switch (col->col_type) {
    case MDB_BOOL:
        // A yes/no value lives in the row's null mask: a set bit is yes.
        return QVariant(qint64(f.is_null ? 0 : 1));
    default:
        break;
    }
    if (f.is_null)
        return QVariant();
    switch (col->col_type) {
    case MDB_BYTE:
        need(1);
        return QVariant(qint64(bytes[0]));
    case MDB_INT:
        need(2);
        return QVariant(qint64(qFromLittleEndian<qint16>(bytes)));
    case MDB_LONGINT:
        need(4);
        return QVariant(qint64(qFromLittleEndian<qint32>(bytes)));
    case MDB_MONEY:
        // Money is a whole number of ten-thousandths.
        need(8);
        return QVariant(double(qFromLittleEndian<qint64>(bytes)) / 10000.0);
    case MDB_FLOAT: {
        // A single is shown by its shortest decimal form (0.1, not 0.100000001490116); the
        // double nearest that form is what the user typed and saw.
        need(4);
        const quint32 u = qFromLittleEndian<quint32>(bytes);
        float v;
        std::memcpy(&v, &u, sizeof v);
        if (!std::isfinite(v))
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": число не читается"));
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        double wide = 0;
        std::from_chars(buffer, end, wide);
        return QVariant(wide);
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        need(8);
        const quint64 u = qFromLittleEndian<quint64>(bytes);
        double v;
        std::memcpy(&v, &u, sizeof v);
        if (!std::isfinite(v))
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": число не читается"));
        if (col->col_type == MDB_DOUBLE)
            return QVariant(v);
        return QVariant(dateText(v));
    }
    case MDB_BINARY:
        return QVariant(QByteArray(reinterpret_cast<const char*>(bytes), f.siz));
    case MDB_TEXT:
        if (f.siz == 0)
            return QVariant(QString());
        return QVariant(
            fromLibrary(takeUtf8(mdb_col_to_string(mdb, mdb->pg_buf, f.start, MDB_TEXT, f.siz))));
    case MDB_MEMO: {
        need(MDB_MEMO_OVERHEAD);
        const quint32 length = qFromLittleEndian<quint32>(bytes) & 0x3fffffff;
        // libmdb writes a memo into a buffer of the bind size and cuts what does not fit.
        mdb_set_bind_size(mdb, std::max<size_t>(MDB_BIND_SIZE, size_t(length) * 3 + 16));
        const QString s =
            fromLibrary(takeUtf8(mdb_col_to_string(mdb, mdb->pg_buf, f.start, MDB_MEMO, f.siz)));
        mdb_set_bind_size(mdb, MDB_BIND_SIZE);
        if (length > 0 && s.isEmpty())
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": длинный текст не читается"));
        return QVariant(s);
    }
    case MDB_REPID:
        need(16);
        return QVariant(takeUtf8(mdb_uuid_to_string(mdb->pg_buf, f.start)));
    case MDB_NUMERIC: {
        need(17);
        const QString s =
            takeUtf8(mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec));
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok)
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": число не читается"));
        return QVariant(v);
    }
    default:
        throw failure(QStringLiteral("столбец ") + name(col->name) +
                      QStringLiteral(": тип %1 не переносится").arg(col->col_type));
    }
}

std::vector<AccessRow> AccessReader::rows(const QString& name) const {
    Impl::TableDef def(d->entry(name), name);
    MdbTableDef* t = def.t;
    MdbHandle* mdb = d->mdb;
    std::vector<AccessRow> out;
    std::vector<MdbField> fields(std::max(1u, t->num_cols));
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        // The row just fetched is on the page in the buffer; its fields are cracked again here
        // to keep NULL apart from the empty text and to read numbers from their bytes.
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &length) != 0 || (start & kDeletedRow))
            throw failure(QStringLiteral("таблица ") + name +
                          QStringLiteral(": строка не находится на странице"));
        if (mdb_crack_row(t, start & kOffsetMask, length, fields.data()) < int(t->num_cols))
            throw failure(QStringLiteral("таблица ") + name +
                          QStringLiteral(": строка не разбирается"));
        AccessRow row;
        row.reserve(t->num_cols);
        try {
            for (unsigned i = 0; i < t->num_cols; ++i)
                row.append(d->value(def.column(i), fields[i]));
        } catch (const Error& e) {
            throw failure(QStringLiteral("таблица ") + name + QStringLiteral(", ") +
                          e.description());
        }
        out.push_back(std::move(row));
    }
    if (out.size() != t->num_rows)
        throw failure(QStringLiteral("таблица %1: прочитано строк %2 из %3")
                          .arg(name)
                          .arg(out.size())
                          .arg(t->num_rows));
    return out;
}

QString AccessReader::dateText(double value) {
    // The fraction is the time of day whatever the sign: -1.25 is 29.12.1899 06:00.
    double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    if (std::fabs(days) > 3e6)
        throw failure(QStringLiteral("дата вне допустимого диапазона"));
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace darvela::data
