#pragma once

#include <QDate>

namespace darvela {

struct Context;
class MenuModel;

namespace menus {

// The three corrections inside a composed menu. Each asks through the prompts, reports its own
// failures and answers whether it changed the model (the caller then rebuilds the menu tree).

// Price_Prod_Correct for product line i of dish slot n, at the point of sale. The price asked
// for is that of the unit of the product's price row; the correction is stored at once, as a
// markup rule of the point or as the price row itself, and every line of the product in the
// composed menus is re-costed.
bool Price_Prod_Correct(Context& ctx, MenuModel& model, int n, int i, int idReal,
                        const QDate& today);

// CorPrice for the dish of the slot in menu k: the dish's own markup is set so that its price
// becomes the price typed.
bool CorPrice(Context& ctx, MenuModel& model, int k, int slot);

// ReCalcOut for the dish of the slot in menu k: its product lines are scaled from the old
// yield to the new one.
bool ReCalcOut(Context& ctx, MenuModel& model, int k, int slot);

// Prices that agree to 12 significant digits count as equal: the costing's own arithmetic
// leaves noise in the last digits.
bool samePrice(double a, double b);

} // namespace menus
} // namespace darvela
