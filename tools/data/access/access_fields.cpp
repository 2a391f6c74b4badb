#include "data/access/access_fields.h"

#include "data/access/access_stored_values.h"
#include "data/access/access_table.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <set>

namespace darvela::data {

namespace {

// Row offsets on a data page carry flag bits above the offset itself.
constexpr int kOffsetMask = 0x1fff;

} // namespace

QString FieldDecoder::text(const QByteArray& stored) const {
    return jet3Text_ ? jet3Text_->decode(stored) : jet4Text(stored);
}

std::optional<QVariant> FieldDecoder::value(MdbColumn* col, const AccessColumn& column,
                                            const MdbField& f) const {
    const auto* bytes = static_cast<const unsigned char*>(f.value);
    const auto fail = [&](const QString& why) {
        return accessFailure(QStringLiteral("столбец ") + column.name + QStringLiteral(": ") + why);
    };
    const auto need = [&](int n) {
        if (f.siz < n)
            throw fail(QStringLiteral("значение короче своего типа"));
    };
    const auto stored = [&] { return QByteArray(reinterpret_cast<const char*>(bytes), f.siz); };
    if (!column.expression.isEmpty()) {
        if (f.is_null)
            return QVariant();
        // A long text result is kept as a memo is, whatever type its storage is declared.
        const bool inLongValue = column.type == int(AccessType::Memo) || col->col_type == MDB_MEMO;
        return calculatedResult(inLongValue ? longValue(column, f) : stored(), column.type);
    }
    // A yes/no value lives in the row's null mask: a set bit is yes.
    if (col->col_type == MDB_BOOL)
        return QVariant(qint64(f.is_null ? 0 : 1));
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
    case int(AccessType::BigInt):
        need(8);
        return QVariant(qint64(qFromLittleEndian<qint64>(bytes)));
    case MDB_MONEY:
        // Money is a whole number of ten-thousandths.
        need(8);
        return QVariant(double(qFromLittleEndian<qint64>(bytes)) / 10000.0);
    case MDB_FLOAT: {
        need(4);
        const float v = qFromLittleEndian<float>(bytes);
        if (!std::isfinite(v))
            throw fail(QStringLiteral("число не читается"));
        return QVariant(singleAsShown(v));
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        need(8);
        const double v = qFromLittleEndian<double>(bytes);
        if (!std::isfinite(v))
            throw fail(QStringLiteral("число не читается"));
        if (col->col_type == MDB_DOUBLE)
            return QVariant(v);
        return QVariant(accessDateText(v));
    }
    case MDB_BINARY:
        return QVariant(stored());
    case MDB_OLE:
        return QVariant(longValue(column, f));
    case MDB_COMPLEX:
        // The number of the value's rows in a hidden table; the values stay there.
        need(4);
        return QVariant(qint64(qFromLittleEndian<qint32>(bytes)));
    case int(AccessType::ExtDateTime): {
        const auto date = extendedDateText(stored());
        if (!date)
            throw fail(QStringLiteral("расширенные дата и время не читаются"));
        return QVariant(*date);
    }
    case MDB_TEXT:
        return QVariant(text(stored()));
    case MDB_MEMO:
        return QVariant(text(longValue(column, f)));
    case MDB_REPID: {
        const auto guid = guidText(stored());
        if (!guid)
            throw fail(QStringLiteral("значение короче своего типа"));
        return QVariant(*guid);
    }
    case MDB_NUMERIC: {
        need(17);
        const QString s =
            takeLibraryText(mdb_numeric_to_string(mdb_, f.start, col->col_scale, col->col_prec));
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok)
            throw fail(QStringLiteral("число не читается"));
        return QVariant(v);
    }
    default:
        // A type this reader does not know comes across as the bytes the row holds.
        return QVariant(stored());
    }
}

QByteArray FieldDecoder::longValue(const AccessColumn& column, const MdbField& f) const {
    // A long value starts with its length and kind, then where its data lies: in the row itself,
    // in one row of another page, or in a chain of such rows, each naming the next.
    const auto damaged = [&](const QString& why) {
        return accessFailure(QStringLiteral("столбец ") + column.name + QStringLiteral(": ") + why);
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
        // Long values live on data pages marked as theirs: any other page read here would give
        // the bytes of its rows for the value.
        const auto* page = static_cast<const unsigned char*>(buffer);
        if (page[0] != 0x01 || std::memcmp(page + 4, "LVAL", 4) != 0)
            throw damaged(
                QStringLiteral("на странице %1 нет длинных значений").arg(quint32(at) >> 8));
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
