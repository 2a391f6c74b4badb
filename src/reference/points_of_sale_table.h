#pragma once

#include "core/shown_base.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace reference {

// A point of sale as the points-of-sale window lists it.
struct SalePoint {
    int id = 0;
    QString name; // "(без имени)" for none
    QVariant markup;
};

// The points-of-sale table of the costing base. Every change names the point by its ID, so a
// list that another window changed meanwhile never edits the wrong row; and none reaches
// another costing base than the one list() read.
class PointsOfSaleTable {
public:
    explicit PointsOfSaleTable(Context& ctx);

    std::vector<SalePoint> list();
    // The program's error when the costing base was switched since list().
    void checkBase() const { shown_.check(); }
    // Before a question about a point: the program's error when the base was switched, is
    // busy, or another copy deleted the point.
    void checkPoint(int id);
    // The markup as the box shows it: the stored text when it is a number, else "0".
    QString markupText(int id);
    // Stores the text as typed when it is a number; false when it is not (nothing stored). A
    // point deleted meanwhile by another program is the program's error, as in rename().
    bool storeMarkup(int id, const QString& typed);
    void rename(int id, const QString& name);
    void remove(int id);
    int add(const QString& name);

private:
    Database& db();
    Context& ctx_;
    ShownBase shown_;
};

} // namespace reference
} // namespace darvela
