#pragma once

namespace darvela {

class MenuModel;
class Prompts;

namespace composition {

// Summ_Rec_New: the nutrient totals of the recipe card in model.Rec_Cards, into model.Rec_Summ
// (element 1 the dish, then one element per semi-finished product in card order). A card that
// cannot finish (a cycle, a repeated code, a missing parent) is an Error; it never hangs.
void Summ_Rec_New(MenuModel& model, Prompts& prompts);

} // namespace composition
} // namespace darvela
