#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// A small Access 97 (Jet 3) base written byte by byte, for trying the conversion on the oldest
// format: no such file is at hand, and no tool here writes one. It holds one user table with an
// automatic key, a text, a double, a date and a memo, its texts in code page 1251, its rows on
// as many pages as they need. The layout follows what libmdb reads (2048-byte pages; the page 0
// header, the catalogue MSysObjects on page 2, usage maps as rows of a data page).
namespace darvela::testing {

struct Jet3Row {
    qint32 id = 0;
    QVariant name;  // QString, or invalid for NULL
    QVariant price; // double, or invalid
    QVariant day;   // double, days since 30.12.1899, or invalid
    QVariant note;  // QString kept in the row as a memo, or invalid
};

// The table's name and columns: "ID" (long, automatic), "Name" (text of 50), "Price" (double),
// "Day" (date), "Note" (memo).
QByteArray jet3Base(const QString& table, const std::vector<Jet3Row>& rows);

} // namespace darvela::testing
