#include "composition/nutrient_text.h"

namespace darvela::composition {

QString Get_HS_Text(const Settings&, const MenuModel&, const QString&) {
    return {};
}

} // namespace darvela::composition
