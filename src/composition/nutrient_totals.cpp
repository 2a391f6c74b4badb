#include "composition/nutrient_totals.h"

#include "platform/error.h"

namespace darvela::composition {

void Summ_Rec_New(MenuModel&, Prompts&) {
    throw Error(errc::Generic, QStringLiteral("Summ_Rec_New"));
}

} // namespace darvela::composition
