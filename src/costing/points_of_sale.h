#pragma once

#include <QString>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace costing {

// A point of sale as a list shows it: its ID and its name ("(без имени)" for none).
struct PointOfSale {
    int ID = 0;
    QString name;
};

// Load_Real_List without the list: the points in table order. An empty table is reported
// ("Нет точек реализации") and gives an empty list; a list read again to follow another copy's
// changes may leave that unsaid. A list keeps each entry's ID, so that a point deleted meanwhile
// is never mistaken for the one behind it.
std::vector<PointOfSale> Load_Real_List(Context& ctx, bool tellEmpty = true);

// Get_ID_Real: the ID of the point at a 1-based position of the table order; a position of 0
// or less gives the first. A position beyond the table, or an empty table, is reported
// ("Ошибка, точка реализации отсутствует в списке") and gives -1.
int Get_ID_Real(Context& ctx, int position);

// The ID of a list entry, checked against the table: a point that is gone is reported as
// Get_ID_Real reports a position beyond the table, and gives -1.
int Check_ID_Real(Context& ctx, int id);

// Whether the point is in the table now: asked again inside a write that stores its ID, since
// another copy of the program may delete it after the list was read.
bool pointExists(Database& db, const QString& tbReal, int id);
// What such a write says when the point is gone.
QString pointGoneText();

// Get_Real_Nac: the point's own markup in percent, with its fraction; 0 for no such point and
// for an empty or non-numeric markup ("12.5" and "12,5" both read 12.5).
double Get_Real_Nac(Context& ctx, int id);

} // namespace costing
} // namespace darvela
