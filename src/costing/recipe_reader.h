#pragma once

#include <QDate>
#include <QString>

namespace darvela {

struct Context;
class MenuModel;

namespace costing {

struct DishBase;

// Base_Bl_Read3: reads every row of one recipe, in stored order, into model.Rec_Cards,
// scaling each product row from the recipe's yield to the requested one (gross, net, yield
// text, composition); the dish and semi-finished rows stay as stored. An empty requested
// yield takes the recipe's, and the caller's text receives it. A valid versionDate further
// selects the rows of that version (l26) and second key (l27).
//
// False when the recipe has no rows: that is reported and the card is left alone. A value that
// does not convert, a recipe total of 0 or a composition list of a length that cannot be read
// is an Error, with the lines read so far left in the card.
bool Base_Bl_Read3(Context& ctx, MenuModel& model, const DishBase& base, const QString& name,
                   const QString& table, const QDate& versionDate, const QString& secondKey,
                   QString& requestedYield);

} // namespace costing
} // namespace darvela
