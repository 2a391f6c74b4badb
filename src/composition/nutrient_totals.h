#pragma once

namespace darvela {

class MenuModel;
class Prompts;

namespace composition {

// Summ_Rec_New: the nutrient totals of the recipe card in model.Rec_Cards, into model.Rec_Summ
// (element 1 the dish, then one element per semi-finished product in card order).
//
// A product line whose node is missing, a node without its own card line and a parent that
// cannot be found are shown and the totals go on without them. A card that can never finish
// (an element code used twice, the dish waiting for itself through a ring of parents) is
// shown and gives false. A card without a dish line and any failure of the arithmetic are an
// Error. After false or an Error Rec_Summ holds partial totals, which must not be shown as the
// dish's.
bool Summ_Rec_New(MenuModel& model, Prompts& prompts);

} // namespace composition
} // namespace darvela
