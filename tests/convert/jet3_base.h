#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Small Access 97 (Jet 3) bases written byte by byte, for trying the conversion on the oldest
// format and on cases no file at hand holds: no tool here writes one. The layout follows what
// libmdb reads (2048-byte pages; the page 0 header, the catalogue MSysObjects on page 2, usage
// maps as rows of a data page).
namespace darvela::testing {

// One value as the row keeps it: its bytes, or none for NULL.
using Jet3Value = std::optional<QByteArray>;

struct Jet3Column {
    QString name;
    int type;   // the file's type code
    int size;   // bytes of a fixed column, or the length of a text
    bool fixed; // kept in the fixed part of the row
    bool automatic = false;
};

struct Jet3Table {
    QString name;
    std::vector<Jet3Column> columns;
    std::vector<std::vector<Jet3Value>> rows;
    // The second row moved to a page of its own and left a pointer behind, as an edit that
    // made it longer does.
    bool secondRowMoved = false;
};

// A table of another base that the file only links to: an Access file, or, where connect is
// given, an ODBC source.
struct Jet3Link {
    QString name;
    QString database;
    QString foreignName;
    QString connect;
};

struct Jet3File {
    int codePage = 1251; // as the header names it; 0 names none
    std::vector<Jet3Table> tables;
    std::vector<Jet3Link> links;
};

QByteArray jet3File(const Jet3File& file);

// Values as a row keeps them: texts in the file's code page, a memo within the row.
Jet3Value jet3Text(const QString& s, int codePage = 1251);
Jet3Value jet3Memo(const QString& s, int codePage = 1251);
Jet3Value jet3Long(qint32 v);
Jet3Value jet3Double(double v);
Jet3Value jet3Int64(qint64 v);

struct Jet3Row {
    qint32 id = 0;
    QVariant name;  // QString, or invalid for NULL
    QVariant price; // double, or invalid
    QVariant day;   // double, days since 30.12.1899, or invalid
    QVariant note;  // QString kept in the row as a memo, or invalid
};

// A base of code page 1251 with one table: "ID" (long, automatic), "Name" (text of 50),
// "Price" (double), "Day" (date), "Note" (memo); its second row has moved.
QByteArray jet3Base(const QString& table, const std::vector<Jet3Row>& rows);

} // namespace darvela::testing
