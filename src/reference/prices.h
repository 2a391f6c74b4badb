#pragma once

#include "core/shown_base.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace reference {

// A delivery price row as the price grid shows it. A supplier or unit that is gone leaves its
// cell empty (Null).
struct PriceRow {
    qint64 id = 0;
    int supplier = 0;
    QVariant supplierName;
    QVariant kol;
    QVariant price;
    QVariant nac;
    QVariant date;
    QVariant unitId;
    QVariant unitName;
};

struct Unit {
    int id = 0;
    QString name;
};

// A markup rule of a product as the markup grid shows it.
struct MarkupRow {
    qint64 id = 0;
    int point = 0;
    QVariant pointName;
    QVariant nac;
    double price = 0;
};

struct PointItem {
    int id = 0;
    QString name;
};

// The result of a write that may be refused with a message.
struct Stored {
    bool done = true;
    QString message;
};

// The price table of the costing base (connection 1): delivery price rows, which name a
// supplier, and markup rules, which name a point of sale. Rows are found by their ID and the
// product by its code; a costing base switched since the rows were read is refused.
class PriceTable {
public:
    explicit PriceTable(Context& ctx, std::function<QDate()> today = {});

    // Show_Price: the product's price rows in stored order. The first row (supplier 1) is added
    // only when the product has no price row at all.
    std::vector<PriceRow> Show_Price(int code);
    std::vector<Unit> units();

    // Rec_Postav for the one edited cell: a price or a delivery markup typed in the grid (an
    // empty text stores 0), or the unit chosen by its ID. The other fields keep their values.
    Stored storePrice(qint64 rowId, const QString& typed);
    Stored storeDeliveryMarkup(qint64 rowId, const QString& typed);
    Stored storeUnit(qint64 rowId, int unitId);

    // The base price b of a supplier's price row: price, delivery markup and global markup.
    double basePrice(int supplier, int code);
    // Show_Nac: the rules of the product whose point exists, in ID order, priced over b.
    std::vector<MarkupRow> Show_Nac(int code, int supplier);
    int pointCount();
    // The points that have no rule for the product, in table order.
    std::vector<PointItem> freePoints(int code);
    bool pointExists(int point);

    // Nac_Name_Rec for a point: a new rule (no markup) or, with `rule`, that rule moved from
    // the point `from`, the one the grid shows it for.
    Stored setRulePoint(int code, std::optional<qint64> rule, int from, int point);
    // A markup typed for a point's rule; empty stores 0.
    Stored setRuleMarkup(int code, int point, const QString& typed);
    // A price typed for a point's rule becomes the markup (P - b) / b * 100.
    Stored setRulePrice(int code, int point, int supplier, const QString& typed);
    // Nac_Del.
    void removeRule(int code, int point);

    // Whether connection 1 is still on the base that the last Show_Price read, and the
    // program's error (errc::BaseSwitched) when it is not.
    bool sameBase() const;
    void checkBase() const;

private:
    Database& db();
    // One cell of a price row, in one transaction; a row that is gone is refused.
    Stored storeField(qint64 rowId, const QString& column, const QVariant& value);
    Stored writeRuleMarkup(int code, int point, double nac);
    Stored pointStillThere(int point);
    QString today() const;

    Context& ctx_;
    std::function<QDate()> today_;
    ShownBase shown_;
};

} // namespace reference
} // namespace darvela
