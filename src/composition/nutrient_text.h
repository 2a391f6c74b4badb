#pragma once

#include <QString>

namespace darvela {

class MenuModel;
class Settings;

namespace composition {

// Get_HS_Text: the nutrient summary of model.Rec_Summ element 1 for a portion of that yield
// ("" means the yield of the card); "" when no composition option is on. A dish yield of 0 with
// an option on, or an option that is no number, is an Error.
QString Get_HS_Text(const Settings& settings, const MenuModel& model, const QString& portionYield);

} // namespace composition
} // namespace darvela
