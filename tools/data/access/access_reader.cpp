#include "data/access/access_reader.h"

#include "data/access/access_fields.h"
#include "data/access/access_library.h"
#include "data/access/access_page_guard.h"
#include "data/access/access_stored_values.h"

#include <QFileInfo>
#include <map>
#include <set>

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

QString cutShortText(const MissingPages& m) {
    if (m.needed > 0)
        return QStringLiteral("файл обрезан: страниц в нём %1 из не менее чем %2")
            .arg(m.inFile)
            .arg(m.needed);
    if (m.written > 0)
        return QStringLiteral("файл обрезан: из его %1 страниц записаны %2, дальше одни нули")
            .arg(m.inFile)
            .arg(m.written);
    return QStringLiteral("файл повреждён: страница %1 из одних нулей").arg(m.blank);
}

} // namespace

// Owns the open handle: a reader that fails half-way through its making closes it too.
struct AccessReader::Impl {
    explicit Impl(MdbHandle* handle) : mdb(handle) {}
    ~Impl() {
        pages.reset();
        mdb_close(mdb);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    MdbHandle* mdb;
    std::unique_ptr<CodePageText> jet3; // the code page of a Jet 3 file
    LibraryText text{nullptr};
    qint64 fileSize = 0;
    std::unique_ptr<PageWatch> pages;

    void requireWholeFile() const {
        if (const std::optional<MissingPages> m = pages->missing())
            throw accessFailure(cutShortText(*m));
    }

    MdbCatalogEntry* find(const QString& table, bool userTable) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && bool(mdb_is_user_table(e)) == userTable &&
                text.name(e->object_name) == table)
                return e;
        }
        return nullptr;
    }
    MdbCatalogEntry* entry(const QString& table) const {
        if (MdbCatalogEntry* e = find(table, true))
            return e;
        throw accessFailure(QStringLiteral("нет таблицы ") + table);
    }

    // A base that lost pages of a table that does not come across (the system's own, the
    // storage of forms) is cut short all the same: every table's definition and data pages are
    // asked for once. libmdb's complaints are not heard here; those about the tables that come
    // across are, when their rows are read.
    void askForEveryTablesPages() const {
        withoutComplaints([this] {
            for (unsigned i = 0; i < mdb->num_catalog; ++i) {
                auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
                if (e->object_type != MDB_TABLE)
                    continue;
                MdbTableDef* t = mdb_read_table(e);
                if (!t)
                    continue;
                mdb_rewind_table(t);
                while (mdb_read_next_dpg(t)) {
                }
                mdb_free_tabledef(t);
            }
        });
        requireWholeFile();
    }

    std::vector<AccessColumn> columns(const TableDefinition& def) const;
    std::vector<AccessRow> rows(MdbCatalogEntry* e, const QString& name, QStringList* notes) const;
};

std::vector<AccessColumn> AccessReader::Impl::columns(const TableDefinition& def) const {
    std::vector<AccessColumn> out;
    for (unsigned i = 0; i < def.get()->num_cols; ++i) {
        const MdbColumn* c = def.column(i);
        AccessColumn col;
        col.name = text.name(c->name);
        col.type = c->col_type;
        col.size = c->col_size;
        // Complex columns carry the automatic flag too; only a long integer is a key.
        col.autoNumber = c->is_long_auto && c->col_type == MDB_LONGINT;
        col.required = isYes(columnProperty(c, "Required"));
        // Jet refuses the empty text unless the column allows it in so many words.
        col.allowEmpty = isYes(columnProperty(c, "AllowZeroLength"));
        col.defaultValue = text.fromLibrary(columnProperty(c, "DefaultValue"));
        col.precision = c->col_prec;
        col.scale = c->col_scale;
        // A calculated column names the type of its result apart from the type of its storage.
        col.expression = text.fromLibrary(columnProperty(c, "Expression"));
        if (!col.expression.isEmpty()) {
            // Its rules are the expression's; a result may well be empty.
            col.allowEmpty = true;
            col.required = false;
            const int result = columnProperty(c, "ResultType").toInt();
            if (result != 0)
                col.type = result;
        }
        out.push_back(col);
    }
    return out;
}

AccessReader::AccessReader(const QString& path, std::function<void(const QString& why)> cutShort) {
    MdbHandle* mdb = mdb_open(path.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!mdb)
        throw accessFailure(QStringLiteral("файл не открывается как база Access"));
    d = std::make_unique<Impl>(mdb);
    // A base is a whole number of pages; anything else lost its end.
    const qint64 size = QFileInfo(path).size();
    d->fileSize = size;
    const qint64 page = mdb->fmt->pg_size;
    if (size % page != 0)
        throw accessFailure(
            QStringLiteral("файл обрезан: длина %1 байт не кратна размеру страницы %2")
                .arg(size)
                .arg(page));
    PageWatch::Told told;
    if (cutShort)
        told = [cutShort](const MissingPages& m) { cutShort(cutShortText(m)); };
    d->pages = std::make_unique<PageWatch>(mdb, std::move(told));
    if (IS_JET3(mdb)) {
        iconv_close(mdb->iconv_in);
        mdb->iconv_in = iconv_open("UTF-8", "ISO-8859-1");
        d->jet3 = std::make_unique<CodePageText>(mdb->f->code_page);
        d->text = LibraryText(d->jet3.get());
    }
    const bool catalogue = mdb_read_catalog(mdb, MDB_ANY);
    d->requireWholeFile();
    if (!catalogue)
        throw accessFailure(QStringLiteral("не читается каталог базы"));
    d->askForEveryTablesPages();
}

AccessReader::~AccessReader() = default;

void AccessReader::requireWholeFile() const {
    d->requireWholeFile();
}

bool AccessReader::isJet3() const {
    return IS_JET3(d->mdb);
}

QStringList AccessReader::tableNames() const {
    QStringList out;
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            out << d->text.name(e->object_name);
    }
    return out;
}

AccessTable AccessReader::table(const QString& name) const {
    MdbCatalogEntry* e = d->entry(name);
    TableDefinition def(e, name);
    MdbTableDef* t = def.get();
    AccessTable out;
    out.name = name;
    out.declaredRows = t->num_rows;
    out.columns = d->columns(def);
    // libmdb returns no array from this call even when it read the indexes; what it read is in
    // the table definition. Each index that could not be carried is named.
    readIndexesQuietly(t);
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
        idx.name = d->text.name(x->name);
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
    d->requireWholeFile();
    return out;
}

std::vector<AccessRow> AccessReader::rows(const QString& name, QStringList* notes) const {
    std::vector<AccessRow> out = d->rows(d->entry(name), name, notes);
    d->requireWholeFile();
    return out;
}

std::vector<AccessRow> AccessReader::Impl::rows(MdbCatalogEntry* e, const QString& name,
                                                QStringList* notes) const {
    TableDefinition def(e, name);
    MdbTableDef* t = def.get();
    const std::vector<AccessColumn> columns = this->columns(def);
    std::vector<qint64> unreadable(columns.size(), 0);
    const int pageSize = int(mdb->fmt->pg_size);
    std::vector<AccessRow> out;
    std::vector<MdbField> fields(std::max(1u, t->num_cols));
    const auto damaged = [&](const QString& why) {
        return accessFailure(QStringLiteral("таблица ") + name + QStringLiteral(": ") + why);
    };
    const FieldDecoder decoder(mdb, jet3.get(), fileSize);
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
                        throw accessFailure(QStringLiteral("столбец ") + columns[i].name +
                                            QStringLiteral(": значение выходит за пределы строки"));
                    const std::optional<QVariant> v = decoder.value(col, columns[i], f);
                    unreadable[i] += !v;
                    row.append(v.value_or(QVariant()));
                }
            } catch (const Error& err) {
                throw damaged(err.description());
            }
            out.push_back(std::move(row));
            if (moved && mdb_read_pg(mdb, page) != pageSize)
                throw damaged(QStringLiteral("страница %1 не читается").arg(page));
        }
    }
    for (size_t i = 0; notes && i < columns.size(); ++i)
        if (unreadable[i] > 0)
            *notes << QStringLiteral("таблица %1, столбец %2: сохранённый результат вычисления не "
                                     "читается в строках: %3; там столбец перенесён пустым")
                          .arg(name, columns[i].name)
                          .arg(unreadable[i]);
    return out;
}

std::vector<AccessLink> AccessReader::linkedTables() const {
    // The catalogue names each link with what it leads to: another Access file and the table's
    // name there (type 6), or an ODBC source (type 4).
    constexpr int kLinkedAccess = 6, kLinkedOdbc = 4;
    MdbCatalogEntry* e = d->find(QStringLiteral("MSysObjects"), false);
    if (!e)
        return {};
    const TableDefinition def(e, QStringLiteral("MSysObjects"));
    std::map<QString, int> at;
    const std::vector<AccessColumn> columns = d->columns(def);
    for (size_t i = 0; i < columns.size(); ++i)
        at[columns[i].name] = int(i);
    if (!at.count(QStringLiteral("Name")) || !at.count(QStringLiteral("Type")))
        return {};
    const auto field = [&](const AccessRow& r, const char* column) {
        const auto it = at.find(QString::fromLatin1(column));
        return it == at.end() ? QString() : r.value(it->second).toString();
    };
    std::vector<AccessLink> out;
    for (const AccessRow& r : d->rows(e, QStringLiteral("MSysObjects"), nullptr)) {
        const qint64 type = r.value(at[QStringLiteral("Type")]).toLongLong();
        if (type != kLinkedAccess && type != kLinkedOdbc)
            continue;
        out.push_back(
            {field(r, "Name"), field(r, "Database"), field(r, "ForeignName"), field(r, "Connect")});
    }
    d->requireWholeFile();
    return out;
}

} // namespace darvela::data
