#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace darvela {

struct Context;

class Excel;

namespace spreadsheet {
class Sheet;
}

namespace documents {

// The price list of all priced products as plain data: one row per delivery price row (a row
// of the price table with a supplier), and per point of sale the product's markup rule.
struct PriceList {
    struct Point {
        qint64 ID = 0;
        QString name;
    };
    struct Row {
        QVariant KodProd;
        QString name;
        QVariant Price; // null when the row has none
        QString Pref;
        QVariant Nac;
        // The markup rule for each point, in the order of points; none for a point without one.
        std::vector<std::optional<double>> rules;
    };
    std::vector<Point> points;
    std::vector<Row> rows;
    // Whether any price row was found, listed or left out.
    bool found = false;
};

// Reads the list from the costing base, the product base and the units and points tables.
// With hideNull, price rows with no price or a price of 0 are left out. A markup rule applies
// to every row of its product; a later rule of one product and point replaces an earlier one.
// progress gets each product's full name as the walk passes it, null when the product has none
// (such a row is still listed, with an empty name).
PriceList readPriceList(Context& ctx, bool hideNull,
                        const std::function<void(const QVariant&)>& progress = {});

// Writes the list onto an empty sheet: the headers in row 9, the rows from row 10 on, two
// columns for every point, in blocks.
void writePriceList(spreadsheet::Sheet& sheet, const PriceList& list);

// Show_All_Prod_White_Price: the list in a new workbook, shown at the end. No price row gives
// "Не удалось составить таблицу!" and no workbook; a failure is reported once and ends the run.
// A product without a full name is reported, each time the walk passes it, and still listed.
// Gives the workbook it showed.
std::optional<spreadsheet::Workbook> Show_All_Prod_White_Price(Context& ctx, Excel& excel);

} // namespace documents
} // namespace darvela
