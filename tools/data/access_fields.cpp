#include "data/access_fields.h"

#include "data/access_stored_values.h"
#include "data/access_table.h"

#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

namespace darvela::data {

namespace {

// Row offsets on a data page carry flag bits above the offset itself.
constexpr int kOffsetMask = 0x1fff;

} // namespace

QVariant FieldDecoder::value(MdbColumn* col, const MdbField& f) const {
    const auto* bytes = static_cast<const unsigned char*>(f.value);
    const auto need = [&](int n) {
        if (f.siz < n)
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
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
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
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
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
                                QStringLiteral(": число не читается"));
        if (col->col_type == MDB_DOUBLE)
            return QVariant(v);
        return QVariant(accessDateText(v));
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
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
                                QStringLiteral(": расширенные дата и время не читаются"));
        return QVariant(*text);
    }
    case MDB_TEXT:
        if (f.siz == 0)
            return QVariant(QString());
        return QVariant(text_.fromLibrary(
            takeLibraryText(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, MDB_TEXT, f.siz))));
    case MDB_MEMO: {
        need(MDB_MEMO_OVERHEAD);
        const quint32 length = qFromLittleEndian<quint32>(bytes) & 0x3fffffff;
        // libmdb writes a memo into a buffer of the bind size and cuts what does not fit.
        mdb_set_bind_size(mdb_, std::max<size_t>(MDB_BIND_SIZE, size_t(length) * 3 + 16));
        const QString s = text_.fromLibrary(
            takeLibraryText(mdb_col_to_string(mdb_, mdb_->pg_buf, f.start, MDB_MEMO, f.siz)));
        mdb_set_bind_size(mdb_, MDB_BIND_SIZE);
        if (length > 0 && s.isEmpty())
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
                                QStringLiteral(": длинный текст не читается"));
        return QVariant(s);
    }
    case MDB_REPID:
        need(16);
        return QVariant(takeLibraryText(mdb_uuid_to_string(mdb_->pg_buf, f.start)));
    case MDB_NUMERIC: {
        need(17);
        const QString s =
            takeLibraryText(mdb_numeric_to_string(mdb_, f.start, col->col_scale, col->col_prec));
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok)
            throw accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
                                QStringLiteral(": число не читается"));
        return QVariant(v);
    }
    default:
        // A type this reader does not know comes across as the bytes the row holds.
        return QVariant(QByteArray(reinterpret_cast<const char*>(bytes), f.siz));
    }
}

QByteArray FieldDecoder::longValue(MdbColumn* col, const MdbField& f) const {
    // A long value starts with its length and kind, then where its data lies: in the row itself,
    // in one row of another page, or in a chain of such rows, each naming the next.
    const auto damaged = [&](const QString& why) {
        return accessFailure(QStringLiteral("столбец ") + text_.name(col->name) +
                             QStringLiteral(": ") + why);
    };
    if (f.siz < MDB_MEMO_OVERHEAD)
        throw damaged(QStringLiteral("значение короче своего типа"));
    const auto* bytes = static_cast<const unsigned char*>(f.value);
    const quint32 head = qFromLittleEndian<quint32>(bytes);
    const qint64 length = head & 0x3fffffff;
    if (length > fileSize_)
        throw damaged(QStringLiteral("длина значения больше файла"));
    if (head & 0x80000000u)
        return QByteArray(reinterpret_cast<const char*>(bytes) + MDB_MEMO_OVERHEAD,
                          f.siz - MDB_MEMO_OVERHEAD);
    qint32 pointer = qFromLittleEndian<qint32>(bytes + 4);
    const auto piece = [&](qint32 at, bool chained, qint32* next) {
        void* buffer = nullptr;
        int start = 0;
        size_t size = 0;
        if (mdb_find_pg_row(mdb_, at, &buffer, &start, &size) != 0 || !buffer)
            throw damaged(QStringLiteral("страница значения не читается"));
        start &= kOffsetMask;
        const size_t skip = chained ? 4 : 0;
        if (size < skip || size_t(start) + size > size_t(mdb_->fmt->pg_size))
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

} // namespace darvela::data
