#pragma once

namespace darvela {

struct Context;
class MenuModel;
class Settings;

namespace costing {

// Get_Price_Prod: the price of a product for a point of sale, from the price table of the
// costing base. supplier 0 means any supplier, and then a product with two or more price rows
// costs 0, as one without a row does. pointOfSale 0 means none. The point's own markup is
// rounded to a whole percent, a half to the even neighbour; nothing else is rounded.
double Get_Price_Prod(Context& ctx, int supplier, int productCode, bool useDeliveryMarkup,
                      int pointOfSale, bool useUnitCoefficient);

// Get_Koef_EdI: the coefficient of a unit of the units table; 1 unless exactly one row has
// that ID, and 1 for an empty coefficient.
double Get_Koef_EdI(Context& ctx, int unitId);

// Get_Global_Nac: the setting GlobalNac of section Calc; 0 for an empty or non-numeric value.
double Get_Global_Nac(const Settings& settings);

// Get_Bludo_Price: the sale price of a dish from its product list in the model (1-based),
// with the dish's own markup and, when switched on, VAT. 0 for a list beyond the last or an
// empty list. Not rounded.
double Get_Bludo_Price(const MenuModel& model, const Settings& settings, int dishProdsNumber,
                       double markup);

} // namespace costing
} // namespace darvela
