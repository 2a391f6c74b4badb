#include "data/access_reader.h"

#include "platform/error.h"
#include "platform/text.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mdbtools.h>
#include <set>
#include <unistd.h>

namespace darvela::data {

namespace {

// Row offsets on a data page carry two flag bits above the offset itself: a row that moved to
// another page leaves a pointer marked kMovedRow; the row it moved to is marked kLookedUpRow,
// and so is a deleted row, which carries both.
constexpr int kOffsetMask = 0x1fff;
constexpr int kMovedRow = 0x4000;
constexpr int kLookedUpRow = 0x8000;
// A moved row may move again; a longer chain than this is damage.
constexpr int kMaxHops = 8;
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

    qint64 fileSize = 0;

    QVariant value(MdbColumn* col, const MdbField& f) const;
    QByteArray longValue(MdbColumn* col, const MdbField& f) const;
};

AccessReader::AccessReader(const QString& path) : d(std::make_unique<Impl>()) {
    d->path = path;
    d->mdb = mdb_open(path.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!d->mdb)
        throw failure(QStringLiteral("файл не открывается как база Access"));
    // A base is a whole number of pages; anything else lost its end.
    const qint64 size = QFileInfo(path).size();
    d->fileSize = size;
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
        // Complex columns carry the automatic flag too; only a long integer is a key.
        col.autoNumber = c->is_long_auto && c->col_type == MDB_LONGINT;
        col.required = yes(prop(c, "Required"));
        // Jet refuses the empty text unless the column allows it in so many words.
        col.allowEmpty = yes(prop(c, "AllowZeroLength"));
        col.defaultValue = d->fromLibrary(prop(c, "DefaultValue"));
        col.precision = c->col_prec;
        col.scale = c->col_scale;
        out.columns.push_back(col);
    }
    // libmdb returns no array from this call even when it read the indexes; what it read is in
    // the table definition. Its complaints about an index it cannot resolve go to standard
    // error, where they would count as a damaged base: the rows still read, so they are kept
    // out of it, and each index that could not be carried is named instead.
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError >= 0 && sink >= 0)
        ::dup2(sink, STDERR_FILENO);
    mdb_read_indices(t);
    std::fflush(stderr);
    if (savedError >= 0 && sink >= 0)
        ::dup2(savedError, STDERR_FILENO);
    if (sink >= 0)
        ::close(sink);
    if (savedError >= 0)
        ::close(savedError);
    const unsigned indexCount = t->indices ? t->indices->len : 0;
    if (indexCount < t->num_idxs)
        out.notes << QStringLiteral(
                         "таблица %1: индексов не прочитано: %2 из %3, они не перенесены")
                         .arg(name)
                         .arg(t->num_idxs - indexCount)
                         .arg(t->num_idxs);
    for (unsigned i = 0; i < indexCount; ++i) {
        const auto* x = static_cast<const MdbIndex*>(g_ptr_array_index(t->indices, i));
        if (x->index_type == kRelationIndex)
            continue;
        AccessIndex idx;
        idx.name = d->name(x->name);
        idx.primary = x->index_type == kPrimaryIndex;
        idx.unique = idx.primary || (x->flags & MDB_IDX_UNIQUE);
        bool whole = x->num_keys > 0 && x->num_keys <= MDB_MAX_IDX_COLS;
        for (unsigned k = 0; whole && k < x->num_keys; ++k) {
            // Keys name a column by its number in the definition, counted from 1.
            int pos = -1;
            for (unsigned j = 0; j < t->num_cols; ++j)
                if (def.column(j)->col_num == x->key_col_num[k] - 1)
                    pos = int(j);
            if (pos < 0)
                whole = false;
            idx.columns.push_back(pos);
            idx.descending.push_back(x->key_col_order[k] == MDB_DESC);
        }
        if (!whole) {
            out.notes << QStringLiteral(
                             "таблица %1: индекс «%2» не перенесён: библиотека чтения не "
                             "нашла его столбцы; строки перенесены")
                             .arg(name, idx.name);
            continue;
        }
        out.indexes.push_back(idx);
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
    case MDB_OLE:
        return QVariant(longValue(col, f));
    case MDB_COMPLEX:
        // The number of the value's rows in a hidden table; the values stay there.
        need(4);
        return QVariant(qint64(qFromLittleEndian<qint32>(bytes)));
    case int(AccessType::ExtDateTime): {
        const auto text = extendedDateText(QByteArray(reinterpret_cast<const char*>(bytes), f.siz));
        if (!text)
            throw failure(QStringLiteral("столбец ") + name(col->name) +
                          QStringLiteral(": расширенные дата и время не читаются"));
        return QVariant(*text);
    }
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
        // A type this reader does not know comes across as the bytes the row holds.
        return QVariant(QByteArray(reinterpret_cast<const char*>(bytes), f.siz));
    }
}

QByteArray AccessReader::Impl::longValue(MdbColumn* col, const MdbField& f) const {
    // A long value starts with its length and kind, then where its data lies: in the row itself,
    // in one row of another page, or in a chain of such rows, each naming the next.
    const auto damaged = [&](const QString& why) {
        return failure(QStringLiteral("столбец ") + name(col->name) + QStringLiteral(": ") + why);
    };
    if (f.siz < MDB_MEMO_OVERHEAD)
        throw damaged(QStringLiteral("значение короче своего типа"));
    const auto* bytes = static_cast<const unsigned char*>(f.value);
    const quint32 head = qFromLittleEndian<quint32>(bytes);
    const qint64 length = head & 0x3fffffff;
    if (length > fileSize)
        throw damaged(QStringLiteral("длина значения больше файла"));
    if (head & 0x80000000u)
        return QByteArray(reinterpret_cast<const char*>(bytes) + MDB_MEMO_OVERHEAD,
                          f.siz - MDB_MEMO_OVERHEAD);
    qint32 pointer = qFromLittleEndian<qint32>(bytes + 4);
    const auto piece = [&](qint32 at, bool chained, qint32* next) {
        void* buffer = nullptr;
        int start = 0;
        size_t size = 0;
        if (mdb_find_pg_row(mdb, at, &buffer, &start, &size) != 0 || !buffer)
            throw damaged(QStringLiteral("страница значения не читается"));
        start &= kOffsetMask;
        const size_t skip = chained ? 4 : 0;
        if (size < skip || size_t(start) + size > size_t(mdb->fmt->pg_size))
            throw damaged(QStringLiteral("значение выходит за свою страницу"));
        const char* data = static_cast<const char*>(buffer) + start;
        if (next)
            *next = qint32(qFromLittleEndian<quint32>(data));
        return QByteArray(data + skip, qsizetype(size - skip));
    };
    if (head & 0x40000000u)
        return piece(pointer, false, nullptr).left(length);
    if ((head & 0xc0000000u) != 0 || (head & 0x3f000000u) != 0)
        throw damaged(QStringLiteral("неизвестный вид значения"));
    QByteArray out;
    std::set<qint32> seen;
    while (pointer != 0) {
        if (!seen.insert(pointer).second)
            throw damaged(QStringLiteral("страницы значения ссылаются по кругу"));
        qint32 next = 0;
        out += piece(pointer, true, &next);
        if (out.size() > length)
            throw damaged(QStringLiteral("значение длиннее своей длины"));
        pointer = next;
    }
    if (out.size() != length)
        throw damaged(QStringLiteral("значение короче своей длины"));
    return out;
}

std::vector<AccessRow> AccessReader::rows(const QString& name) const {
    MdbCatalogEntry* e = d->entry(name);
    Impl::TableDef def(e, name);
    MdbTableDef* t = def.t;
    MdbHandle* mdb = d->mdb;
    const int pageSize = int(mdb->fmt->pg_size);
    std::vector<AccessRow> out;
    std::vector<MdbField> fields(std::max(1u, t->num_cols));
    const auto damaged = [&](const QString& why) {
        return failure(QStringLiteral("таблица ") + name + QStringLiteral(": ") + why);
    };
    // The pages of the table, each once, and on each its rows in the order of their slots, as
    // Access shows a table without a primary key. libmdb's own row fetching reads a moved row
    // where it now lies, after the rest; here it is read through the pointer it left behind.
    std::set<guint32> pages;
    mdb_rewind_table(t);
    while (mdb_read_next_dpg(t)) {
        const guint32 page = t->cur_phys_pg;
        if (!pages.insert(page).second)
            throw damaged(QStringLiteral("страница %1 встречается дважды").arg(page));
        const int slotCount = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        if (slotCount < 0 || slotCount > pageSize / 2)
            throw damaged(QStringLiteral("страница %1 повреждена").arg(page));
        for (int slot = 0; slot < slotCount; ++slot) {
            int start = 0;
            size_t length = 0;
            if (mdb_find_row(mdb, slot, &start, &length) != 0)
                throw damaged(QStringLiteral("строка не находится на странице %1").arg(page));
            // Deleted, or moved here from another page: such a row is read through its pointer.
            if (start & kLookedUpRow)
                continue;
            bool moved = false;
            for (int hop = 0; start & kMovedRow; ++hop) {
                if (hop == kMaxHops || length < 4)
                    throw damaged(QStringLiteral("строка ссылается на другую страницу неверно"));
                const quint32 pointer =
                    quint32(mdb_get_int32(mdb->pg_buf, start & kOffsetMask)) & 0xffffffffu;
                const quint32 target = pointer >> 8;
                if (mdb_read_pg(mdb, target) != pageSize || mdb->pg_buf[0] != 0x01 ||
                    guint32(mdb_get_int32(mdb->pg_buf, 4)) != guint32(e->table_pg))
                    throw damaged(
                        QStringLiteral("строка ссылается на страницу %1, не принадлежащую таблице")
                            .arg(target));
                moved = true;
                if (mdb_find_row(mdb, int(pointer & 0xff), &start, &length) != 0)
                    throw damaged(QStringLiteral("строка не находится на странице %1").arg(target));
            }
            const int rowStart = start & kOffsetMask;
            // A row written before columns were added holds fewer of them; the rest are NULL.
            if (mdb_crack_row(t, rowStart, length, fields.data()) < 0)
                throw damaged(QStringLiteral("строка не разбирается"));
            AccessRow row;
            row.reserve(t->num_cols);
            try {
                for (unsigned i = 0; i < t->num_cols; ++i) {
                    const MdbField& f = fields[i];
                    MdbColumn* col = def.column(i);
                    if (!f.is_null && col->col_type != MDB_BOOL &&
                        (f.siz < 0 || f.start < rowStart ||
                         qint64(f.start) + f.siz > qint64(rowStart) + qint64(length)))
                        throw failure(QStringLiteral("столбец ") + d->name(col->name) +
                                      QStringLiteral(": значение выходит за пределы строки"));
                    row.append(d->value(col, f));
                }
            } catch (const Error& err) {
                throw damaged(err.description());
            }
            out.push_back(std::move(row));
            if (moved && mdb_read_pg(mdb, page) != pageSize)
                throw damaged(QStringLiteral("страница %1 не читается").arg(page));
        }
    }
    return out;
}

std::optional<QString> AccessReader::extendedDateText(const QByteArray& stored) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{19}):(\d{19}):(\d)$)"));
    const qsizetype end = stored.indexOf('\0');
    const auto m = re.match(QString::fromLatin1(end < 0 ? stored : stored.left(end)));
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 days = m.captured(1).toLongLong();
    const qint64 ticks = m.captured(2).toLongLong();
    constexpr qint64 kTicksPerDay = 864'000'000'000LL;
    // 01.01.0001 is Julian day 1721426; Access allows dates up to the year 9999.
    const QDate date = QDate::fromJulianDay(1721426 + days);
    if (!date.isValid() || date.year() > 9999 || ticks >= kTicksPerDay)
        return std::nullopt;
    const qint64 seconds = ticks / 10'000'000;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(".%1").arg(ticks % 10'000'000, 7, 10, QLatin1Char('0'));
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
