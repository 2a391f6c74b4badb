#include "convert/jet3_base.h"

#include "platform/text.h"

#include <QtEndian>
#include <array>
#include <cstring>
#include <optional>

namespace darvela::testing {

namespace {

constexpr int kPage = 2048;
constexpr int kRowCountOffset = 8;

void put16(QByteArray& b, qsizetype at, int v) {
    qToLittleEndian<quint16>(quint16(v), b.data() + at);
}
void put32(QByteArray& b, qsizetype at, qint64 v) {
    qToLittleEndian<quint32>(quint32(v), b.data() + at);
}

QByteArray cp1251(const QString& s) {
    QByteArray out;
    for (const QChar c : s)
        out += char(text::toCp1251(c).value_or('?'));
    return out;
}

// The header of page 0 past offset 0x18 is kept encrypted with RC4 under a fixed key; libmdb
// decrypts it and takes the base's own key (0: not encrypted) from it.
void rc4(QByteArray& b, qsizetype from, qsizetype length) {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b}; // 0x6b39dac7, little-endian
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = (unsigned char)(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + key[i % 4]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (qsizetype n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        b[from + n] = char(b[from + n] ^ s[(s[size_t(i)] + s[size_t(j)]) & 0xff]);
    }
}

struct Column {
    const char* name;
    int type;   // the file's type code
    int size;   // bytes of a fixed column, or the length of a text
    bool fixed; // kept in the fixed part of the row
    bool automatic = false;
};

// One value of a row: its bytes, or none for NULL.
using Value = std::optional<QByteArray>;

// A row as Jet 3 keeps it: the column count, the fixed columns at their offsets, the variable
// ones, then from the end backwards the null mask, the count of variable columns and their
// offsets, the end of the data first.
QByteArray encodeRow(const std::vector<Column>& columns, const std::vector<Value>& values) {
    QByteArray row(1, char(columns.size()));
    int fixedSize = 0;
    for (const Column& c : columns)
        if (c.fixed)
            fixedSize += c.size;
    row += QByteArray(fixedSize, '\0');
    int at = 1;
    QList<int> offsets;
    QByteArray nulls((int(columns.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < columns.size(); ++i) {
        if (values[i])
            nulls[qsizetype(i / 8)] = char(nulls[qsizetype(i / 8)] | (1 << (i % 8)));
        if (columns[i].fixed) {
            if (values[i])
                std::memcpy(row.data() + at, values[i]->constData(), size_t(columns[i].size));
            at += columns[i].size;
        }
    }
    for (size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].fixed) {
            offsets << int(row.size());
            if (values[i])
                row += *values[i];
        }
    offsets << int(row.size());
    for (qsizetype k = offsets.size() - 1; k >= 0; --k)
        row += char(offsets[k]);
    row += char(offsets.size() - 1);
    row += nulls;
    Q_ASSERT(row.size() < 256);
    return row;
}

// A data page of the table whose definition is on tdefPage, its rows from the end of the page
// back; flags are added to a row's offset (0x4000: a pointer to where the row moved, 0x8000:
// a row moved here).
QByteArray dataPage(int tdefPage, const std::vector<std::pair<QByteArray, int>>& rows) {
    QByteArray page(kPage, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    put32(page, 4, tdefPage);
    put16(page, kRowCountOffset, int(rows.size()));
    int end = kPage;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArray& r = rows[i].first;
        end -= int(r.size());
        std::memcpy(page.data() + end, r.constData(), size_t(r.size()));
        put16(page, kRowCountOffset + 2 + qsizetype(i) * 2, end | rows[i].second);
    }
    put16(page, 2, end - (kRowCountOffset + 2 + int(rows.size()) * 2));
    return page;
}

// A table definition page. Maps name the rows that hold its usage maps: page << 8 | row.
QByteArray tdefPage(const std::vector<Column>& columns, int rows, bool system, int usedMap,
                    int freeMap, int nextKey) {
    QByteArray page(kPage, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    page[2] = 'V';
    page[3] = 'C';
    put32(page, 12, rows);
    put32(page, 16, nextKey);
    page[20] = char(system ? 0x53 : 0x4e);
    int varCount = 0, fixedOffset = 0;
    for (const Column& c : columns)
        varCount += c.fixed ? 0 : 1;
    put16(page, 21, int(columns.size()));
    put16(page, 23, varCount);
    put16(page, 25, int(columns.size()));
    put32(page, 27, 0);
    put32(page, 31, 0);
    put32(page, 35, usedMap);
    put32(page, 39, freeMap);
    qsizetype at = 43;
    int var = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        page[at] = char(c.type);
        page[at + 1] = char(i);
        put16(page, at + 3, c.fixed ? 0 : var);
        put16(page, at + 5, int(i));
        page[at + 13] = char((c.fixed ? 0x01 : 0x02) | (c.automatic ? 0x04 : 0));
        put16(page, at + 14, c.fixed ? fixedOffset : 0);
        put16(page, at + 16, c.size);
        if (c.fixed)
            fixedOffset += c.size;
        else
            ++var;
        at += 18;
    }
    for (const Column& c : columns) {
        const QByteArray name = cp1251(QString::fromUtf8(c.name));
        page[at] = char(name.size());
        std::memcpy(page.data() + at + 1, name.constData(), size_t(name.size()));
        at += 1 + name.size();
    }
    put32(page, 8, at - 8);
    return page;
}

// A usage map of type 0: the first page it counts, then one bit per page.
QByteArray usageMap(const std::vector<int>& pages) {
    QByteArray map(5 + 16, '\0');
    for (const int p : pages)
        map[5 + p / 8] = char(map[5 + p / 8] | (1 << (p % 8)));
    return map;
}

QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}
QByteArray le16(int v) {
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}
QByteArray le64(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian<double>(v, b.data());
    return b;
}

} // namespace

QByteArray jet3Base(const QString& table, const std::vector<Jet3Row>& rows) {
    constexpr int kCataloguePage = 2, kCatalogueData = 3, kMaps = 4, kTdef = 5, kFirstData = 6;

    QByteArray header(kPage, '\0');
    header[1] = 0x01;
    std::memcpy(header.data() + 4, "Standard Jet DB", 15);
    put32(header, 0x14, 0);      // Jet 3
    put16(header, 0x3a, 0x0419); // Russian
    put16(header, 0x3c, 1251);
    rc4(header, 0x18, 126);

    const std::vector<Column> catalogue = {{"Id", 0x04, 4, true},
                                           {"Name", 0x0a, 255, false},
                                           {"Type", 0x03, 2, true},
                                           {"Flags", 0x04, 4, true},
                                           {"LvProp", 0x0b, 0, false}};
    const std::vector<Column> user = {{"ID", 0x04, 4, true, true},
                                      {"Name", 0x0a, 50, false},
                                      {"Price", 0x07, 8, true},
                                      {"Day", 0x08, 8, true},
                                      {"Note", 0x0c, 0, false}};

    // The user rows, as many to a page as fit; the second row has moved to a page of its own
    // and left a pointer behind, as an edit that made it longer does.
    std::vector<QByteArray> encoded;
    qint32 highest = 0;
    for (const Jet3Row& r : rows) {
        const auto text = [](const QVariant& v) -> Value {
            return v.isValid() ? Value(cp1251(v.toString())) : std::nullopt;
        };
        const auto number = [](const QVariant& v) -> Value {
            return v.isValid() ? Value(le64(v.toDouble())) : std::nullopt;
        };
        Value memo;
        if (r.note.isValid()) {
            const QByteArray t = cp1251(r.note.toString());
            memo = le32(qint32(t.size()) | qint32(0x80000000u)) + QByteArray(8, '\0') + t;
        }
        encoded.push_back(
            encodeRow(user, {le32(r.id), text(r.name), number(r.price), number(r.day), memo}));
        highest = std::max(highest, r.id);
    }
    std::vector<QByteArray> dataPages;
    std::vector<std::pair<QByteArray, int>> current;
    int used = 0;
    std::vector<std::pair<size_t, size_t>> pointerAt; // (page index, slot) of the pointer
    const auto flush = [&] {
        if (current.empty())
            return;
        dataPages.push_back(dataPage(kTdef, current));
        current.clear();
        used = 0;
    };
    for (size_t i = 0; i < encoded.size(); ++i) {
        const bool moved = i == 1;
        const QByteArray stored = moved ? QByteArray(4, '\0') : encoded[i];
        if (used + stored.size() + 2 > kPage - 16)
            flush();
        if (moved)
            pointerAt.emplace_back(dataPages.size(), current.size());
        current.emplace_back(stored, moved ? 0x4000 : 0);
        used += int(stored.size()) + 2;
    }
    flush();
    std::vector<int> userPages;
    for (size_t p = 0; p < dataPages.size(); ++p)
        userPages.push_back(kFirstData + int(p));
    if (!pointerAt.empty()) {
        const int target = kFirstData + int(dataPages.size());
        dataPages.push_back(dataPage(kTdef, {{encoded[1], 0x8000}}));
        userPages.push_back(target);
        // Row 0 of the target page: its row number in the low byte, the page above it.
        const auto [page, slot] = pointerAt.front();
        QByteArray& p = dataPages[page];
        const int offset =
            qFromLittleEndian<quint16>(p.constData() + kRowCountOffset + 2 + qsizetype(slot) * 2) &
            0x1fff;
        put32(p, offset, qint64(target) << 8);
    }

    const QByteArray catalogueRow =
        encodeRow(catalogue, {le32(kTdef), cp1251(table), le16(1), le32(0), std::nullopt});
    const QByteArray maps = dataPage(0, {{usageMap({kCatalogueData}), 0},
                                         {usageMap({}), 0},
                                         {usageMap(userPages), 0},
                                         {usageMap({}), 0}});

    QByteArray file = header + QByteArray(kPage, '\0');
    file += tdefPage(catalogue, 1, true, kMaps << 8 | 0, kMaps << 8 | 1, 0);
    file += dataPage(kCataloguePage, {{catalogueRow, 0}});
    file += maps;
    file += tdefPage(user, int(rows.size()), false, kMaps << 8 | 2, kMaps << 8 | 3, highest + 1);
    for (const QByteArray& p : dataPages)
        file += p;
    return file;
}

} // namespace darvela::testing
