/*
 * Builds an Access 97 database in memory and returns it as one byte array. Values are turned into
 * bytes first, then encodeRow packs a row, dataPage lays rows on a page and tdefPage describes
 * their table. jet3File joins these and gives out the page numbers: a page's number is its place
 * in the array, so the order in which pages are appended has to agree with the numbers written
 * into definitions, usage maps and row pointers. jet3Base is a short way to one table with preset
 * columns. No state is kept between calls.
 */
#include "convert/jet3_base.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <iconv.h>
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

// Code page 0 is turned into 1251 here, so a file whose header names no code page still has its
// texts in 1251. An empty string gives an empty array, which a row keeps as a present value of no
// bytes, unlike NULL.
QByteArray encoded(const QString& s, int codePage) {
    iconv_t cd = iconv_open(
        QByteArray("CP" + QByteArray::number(codePage == 0 ? 1251 : codePage)).constData(),
        "UTF-8");
    Q_ASSERT(cd != iconv_t(-1));
    QByteArray in = s.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = size_t(in.size()), room = size_t(out.size());
    iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    out.truncate(to - out.data());
    return out;
}

// The header of page 0 past offset 0x18 is kept encrypted with RC4 under a fixed key; libmdb
// decrypts it and takes the base's own key (0: not encrypted) from it.
void rc4(QByteArray& b, qsizetype from, qsizetype length) {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b}; // 0x6b39dac7, little-endian
    // The state is rebuilt from the key on each call, so the keystream starts afresh at from.
    // Since it is applied with xor, the same call would also decrypt.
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

using Column = Jet3Column;
using Value = Jet3Value;

// A row as Jet 3 keeps it: the column count, the fixed columns at their offsets, the variable
// ones, then from the end backwards the null mask, the count of variable columns and their
// offsets, the end of the data first.
QByteArray encodeRow(const std::vector<Column>& columns, const std::vector<Value>& values) {
    Q_ASSERT(values.size() == columns.size());
    // With a 4-byte long 1 and the text "сыр" in 1251 the row has 12 bytes: the column count 2,
    // the long, the text at offset 5, the offsets 8 and 5, the variable count 1 and the mask 0x03.
    QByteArray row(1, char(columns.size()));
    int fixedSize = 0;
    for (const Column& c : columns)
        if (c.fixed)
            fixedSize += c.size;
    // Room for all fixed columns is taken at once, so a NULL one keeps its zero bytes and those
    // after it stay where tdefPage says, its offsets being counted from after the column count.
    row += QByteArray(fixedSize, '\0');
    int at = 1;
    QList<int> offsets;
    QByteArray nulls((int(columns.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < columns.size(); ++i) {
        // A set bit means that the column has a value.
        if (values[i])
            nulls[qsizetype(i / 8)] = char(nulls[qsizetype(i / 8)] | (1 << (i % 8)));
        if (columns[i].fixed) {
            // Copies the column's size whatever the length of the value, so a fixed value must
            // hold at least that many bytes.
            if (values[i])
                std::memcpy(row.data() + at, values[i]->constData(), size_t(columns[i].size));
            at += columns[i].size;
        }
    }
    for (size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].fixed) {
            // A NULL variable column adds an offset but no bytes, so its offset equals the next
            // one; the mask is what tells it from an empty text.
            offsets << int(row.size());
            if (values[i])
                row += *values[i];
        }
    // One more offset marks the end of the data, which is why the count written below is one less
    // than the list.
    offsets << int(row.size());
    for (qsizetype k = offsets.size() - 1; k >= 0; --k)
        row += char(offsets[k]);
    row += char(offsets.size() - 1);
    row += nulls;
    // Offsets are kept in one byte each, so a row must stay below 256 bytes.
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
    // One row of 12 bytes goes to 2036, its slot at 10 holds 2036, and the free space written at 2
    // is 2036 - 12 = 2024. Rows and slots grow towards each other, so the caller must pass no more
    // than fits on one page.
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
                    int freeMap, int nextKey, int codePage) {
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
    // Column entries of 18 bytes come first, then the names in the same order; with five columns
    // the names start at 43 + 90 = 133.
    qsizetype at = 43;
    int var = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        page[at] = char(c.type);
        page[at + 1] = char(i);
        // Variable columns are numbered among themselves, in the order in which encodeRow lists
        // their offsets.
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
        const QByteArray name = encoded(c.name, codePage);
        page[at] = char(name.size());
        std::memcpy(page.data() + at + 1, name.constData(), size_t(name.size()));
        at += 1 + name.size();
    }
    put32(page, 8, at - 8);
    return page;
}

// A usage map of type 0: the first page it counts, then one bit per page, as many as the
// highest page needs.
QByteArray usageMap(const std::vector<int>& pages) {
    const int highest = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    // The first five bytes stay zero, so the map counts from page 0 and bit p stands for page p:
    // pages 6 and 9 set 0x40 in byte 5 and 0x02 in byte 6. An empty list gives 21 zero bytes.
    QByteArray map(5 + std::max(16, highest / 8 + 1), '\0');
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

} // namespace

Jet3Value jet3Text(const QString& s, int codePage) {
    return encoded(s, codePage);
}
Jet3Value jet3Memo(const QString& s, int codePage) {
    const QByteArray t = encoded(s, codePage);
    // Twelve bytes come before the text: its length with the top bit set, which marks a memo kept
    // in the row, then eight zeros. A text of three bytes starts with 03 00 00 80 and takes 15 in
    // all.
    return le32(qint32(t.size()) | qint32(0x80000000u)) + QByteArray(8, '\0') + t;
}
Jet3Value jet3Long(qint32 v) {
    return le32(v);
}
Jet3Value jet3Double(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian<double>(v, b.data());
    return b;
}
Jet3Value jet3Int64(qint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

QByteArray jet3File(const Jet3File& f) {
    constexpr int kCataloguePage = 2, kCatalogueData = 3, kMaps = 4, kFirstTable = 5;
    // After the catalogue, per table: its definition page, then its data pages.
    QByteArray header(kPage, '\0');
    header[1] = 0x01;
    std::memcpy(header.data() + 4, "Standard Jet DB", 15);
    put32(header, 0x14, 0); // Jet 3
    put16(header, 0x3a, f.codePage == 1251 ? 0x0419 : 0x0409);
    put16(header, 0x3c, f.codePage);
    // Bytes 0x18 to 0x95 are encrypted, the two fields just written among them, so this has to
    // come after them. The rest of the range was zero, so the base's own key is read as 0 and the
    // other pages can stay plain.
    rc4(header, 0x18, 126);

    const std::vector<Column> catalogue = {{QStringLiteral("Id"), 0x04, 4, true},
                                           {QStringLiteral("Name"), 0x0a, 255, false},
                                           {QStringLiteral("Type"), 0x03, 2, true},
                                           {QStringLiteral("Flags"), 0x04, 4, true},
                                           {QStringLiteral("LvProp"), 0x0b, 0, false},
                                           {QStringLiteral("Database"), 0x0c, 0, false},
                                           {QStringLiteral("ForeignName"), 0x0a, 255, false},
                                           {QStringLiteral("Connect"), 0x0c, 0, false}};
    const int cp = f.codePage;
    std::vector<QByteArray> tablePages;
    std::vector<QByteArray> catalogueRows;
    catalogueRows.push_back(
        encodeRow(catalogue, {le32(kCataloguePage), encoded(QStringLiteral("MSysObjects"), cp),
                              le16(1), le32(qint32(0x80000002u)), std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt}));
    QByteArray maps;
    // Rows 0 and 1 are the used and free maps of the catalogue itself; a table adds two more.
    std::vector<std::pair<QByteArray, int>> mapRows = {{usageMap({kCatalogueData}), 0},
                                                       {usageMap({}), 0}};
    int next = kFirstTable;
    for (const Jet3Table& t : f.tables) {
        const int tdef = next++;
        std::vector<QByteArray> encodedRows;
        // Stays 0 without automatic values, which makes the next key 1. An automatic value is read
        // back as a 4-byte long, so it must hold one.
        qint32 highest = 0;
        for (const std::vector<Value>& r : t.rows) {
            encodedRows.push_back(encodeRow(t.columns, r));
            for (size_t c = 0; c < t.columns.size(); ++c)
                if (t.columns[c].automatic && r[c])
                    highest = std::max(highest, qFromLittleEndian<qint32>(r[c]->constData()));
        }
        std::vector<QByteArray> dataPages;
        std::vector<std::pair<QByteArray, int>> current;
        int used = 0;
        std::optional<std::pair<size_t, size_t>> pointerAt; // (page index, slot) of the pointer
        const auto flush = [&] {
            if (current.empty())
                return;
            dataPages.push_back(dataPage(tdef, current));
            current.clear();
            used = 0;
        };
        for (size_t i = 0; i < encodedRows.size(); ++i) {
            const bool moved = t.secondRowMoved && i == 1;
            const QByteArray stored = moved ? QByteArray(4, '\0') : encodedRows[i];
            // The 16 bytes kept back cover the ten that come before the slots, so rows and slots
            // cannot meet.
            if (used + stored.size() + 2 > kPage - 16)
                flush();
            // Taken after the possible flush, so that it names the page and slot the placeholder
            // really gets.
            if (moved)
                pointerAt = {dataPages.size(), current.size()};
            current.emplace_back(stored, moved ? 0x4000 : 0);
            used += int(stored.size()) + 2;
        }
        flush();
        if (pointerAt) {
            dataPages.push_back(dataPage(tdef, {{encodedRows[1], 0x8000}}));
            // Row 0 of the target page: its row number in the low byte, the page above it.
            const int target = tdef + int(dataPages.size());
            const auto [page, slot] = *pointerAt;
            // Bound after the push_back above, which may move the pages in memory.
            QByteArray& p = dataPages[page];
            // The slot still carries 0x4000, which is masked off to leave the offset within the
            // page.
            const int offset = qFromLittleEndian<quint16>(p.constData() + kRowCountOffset + 2 +
                                                          qsizetype(slot) * 2) &
                               0x1fff;
            put32(p, offset, qint64(target) << 8);
        }
        std::vector<int> pages;
        for (size_t p = 0; p < dataPages.size(); ++p)
            pages.push_back(tdef + 1 + int(p));
        // Worked out before the two maps are added, so it names the row the first will take: 0x402
        // for the first table, with its free map at 0x403.
        const int usedMap = kMaps << 8 | int(mapRows.size());
        mapRows.emplace_back(usageMap(pages), 0);
        mapRows.emplace_back(usageMap({}), 0);
        tablePages.push_back(
            tdefPage(t.columns, int(t.rows.size()), false, usedMap, usedMap + 1, highest + 1, cp));
        for (const QByteArray& p : dataPages)
            tablePages.push_back(p);
        // Keeps the numbers in step with tablePages, so the next definition lands on the page it
        // is given.
        next += int(dataPages.size());
        catalogueRows.push_back(
            encodeRow(catalogue, {le32(tdef), encoded(t.name, cp), le16(1), le32(0), std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt}));
    }
    for (size_t i = 0; i < f.links.size(); ++i) {
        const Jet3Link& l = f.links[i];
        // A link has no definition page, so its Id starts from 0x10000, apart from the low page
        // numbers that tables use. Without a connect string the type is 6, an Access file; with
        // one it is 4, an ODBC source.
        catalogueRows.push_back(
            encodeRow(catalogue, {le32(qint32(0x10000 + i)), encoded(l.name, cp),
                                  le16(l.connect.isEmpty() ? 6 : 4), le32(0), std::nullopt,
                                  l.database.isEmpty() ? std::nullopt : jet3Memo(l.database, cp),
                                  encoded(l.foreignName, cp),
                                  l.connect.isEmpty() ? std::nullopt : jet3Memo(l.connect, cp)}));
    }
    std::vector<std::pair<QByteArray, int>> catalogueSlots;
    for (const QByteArray& r : catalogueRows)
        catalogueSlots.emplace_back(r, 0);

    // Pages are joined in the order of their numbers. The catalogue's definition is built this
    // late because its row count takes in the tables and links.
    QByteArray file = header + QByteArray(kPage, '\0');
    file +=
        tdefPage(catalogue, int(catalogueRows.size()), true, kMaps << 8 | 0, kMaps << 8 | 1, 0, cp);
    file += dataPage(kCataloguePage, catalogueSlots);
    file += dataPage(0, mapRows);
    for (const QByteArray& p : tablePages)
        file += p;
    return file;
}

QByteArray jet3Base(const QString& table, const std::vector<Jet3Row>& rows) {
    Jet3Table t;
    t.name = table;
    t.columns = {{QStringLiteral("ID"), 0x04, 4, true, true},
                 {QStringLiteral("Name"), 0x0a, 50, false},
                 {QStringLiteral("Price"), 0x07, 8, true},
                 {QStringLiteral("Day"), 0x08, 8, true},
                 {QStringLiteral("Note"), 0x0c, 0, false}};
    t.secondRowMoved = true;
    // An invalid QVariant becomes NULL, while a valid empty string stays a text of no bytes.
    const auto text = [](const QVariant& v) -> Value {
        return v.isValid() ? jet3Text(v.toString()) : std::nullopt;
    };
    const auto number = [](const QVariant& v) -> Value {
        return v.isValid() ? jet3Double(v.toDouble()) : std::nullopt;
    };
    for (const Jet3Row& r : rows)
        t.rows.push_back({jet3Long(r.id), text(r.name), number(r.price), number(r.day),
                          r.note.isValid() ? jet3Memo(r.note.toString()) : std::nullopt});
    Jet3File f;
    f.tables.push_back(std::move(t));
    return jet3File(f);
}

} // namespace darvela::testing
