#pragma once

namespace darvela {

class MenuModel;
class Prompts;

namespace composition {

// Summ_Rec_New: the nutrient totals of the recipe card in model.Rec_Cards, into model.Rec_Summ
// (element 1 the dish, then one element per semi-finished product in card order).
//
// A product line whose node is missing, a node without its own card line and a parent that
// cannot be found are shown and the totals go on without them. A card that cannot be totalled
// at all (no dish line, an element code used twice, nodes subordinate to each other in a ring)
// and any failure of the arithmetic are an Error: Rec_Summ then holds partial totals, which
// must not be shown as the dish's.
void Summ_Rec_New(MenuModel& model, Prompts& prompts);

} // namespace composition
} // namespace darvela
