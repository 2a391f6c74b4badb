#pragma once

#include "core/menu_model.h"
#include "core/shown_base.h"
#include "costing/dish_base.h"
#include "costing/points_of_sale.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace darvela {

struct Context;
class Database;

namespace costing {

// One row of the preliminary costing card. A product row has its number, name, norm (gross
// mass for 100 portions), unit price and cost of 100 portions; a total row its caption and an
// amount (the yield row a text). A figure that cannot be had (gross 0, coefficient 0) is left
// without a value.
struct CardRow {
    int number = 0; // 0 on a total row
    QString name;
    std::optional<double> norm;
    std::optional<double> price;
    std::optional<double> sum;
    QString sumText; // the yield row's amount
    bool total = false;
};

// The settings of section Calc that the card's figures take: the mass unit of its norms and
// prices, and the coefficient of the unit a price is recalculated to (none without one). A
// value beyond sense is reported once and its default used.
struct CardSettings {
    double k = 1;
    std::optional<double> koef;
};
CardSettings readCardSettings(Context& ctx);

// Show_Calc without the grid: the rows of the costing card of the dish in product list 1 of
// the model, with the settings of section Calc as they stand now, or as read before.
std::vector<CardRow> Show_Calc(Context& ctx, const MenuModel& model);
std::vector<CardRow> Show_Calc(Context& ctx, const MenuModel& model, const CardSettings& read);

// The dish name of a dish node's text: the text up to "     [", or the whole text.
QString dishNameOfNode(const QString& nodeText);
// A dish node's text: the name and, after five blanks, the yield in brackets.
QString dishNodeText(const DishEntry& dish);

// What the preliminary-costing window works on: the dish base its tree was filled from and a
// menu model of its own, so that the menus being composed elsewhere stay as they are.
class PreliminaryCosting {
public:
    explicit PreliminaryCosting(Context& ctx);
    ~PreliminaryCosting();

    // trShowBases: opens the dish base that connection 3 is on now and gives its catalogue.
    // Later costings read this base, wherever connection 3 is pointed meanwhile.
    std::vector<CatalogueRow> bases();
    // trShowDishes: the dish list of the group at a 1-based catalogue position.
    std::vector<DishEntry> dishes(int position);

    // The points of sale for the list; the ID of an entry, checked against the table (-1 with
    // a message when it is gone). The costing base they come from is the window's own.
    std::vector<PointOfSale> points();
    int pointId(const std::optional<int>& entryId);

    // Costs the dish of a node under the group of that display name, for the point of a list
    // entry (nothing for no entry) and a requested yield ("" for the recipe's own), into menu 1
    // of the window's model, registering its card. False when the group is not in the
    // catalogue: the card is then left alone. A costing base switched since the points were
    // listed is refused (errc::BaseSwitched): no point of it was chosen, and no card of it is
    // registered.
    bool cost(const QString& groupName, const QString& nodeText, const QString& yield,
              const std::optional<int>& pointEntry,
              const QDateTime& now = QDateTime::currentDateTime());

    // The card of the dish costed last.
    std::vector<CardRow> card() const;
    const MenuModel& model() const { return model_; }

private:
    Context& ctx_;
    std::unique_ptr<Database> base_;
    QString catalogue_;
    MenuModel model_;
    CardSettings read_; // at the last costing
    ShownBase shown_;
};

} // namespace costing
} // namespace darvela
