#pragma once

#include <QStringList>

namespace darvela {

struct Context;

namespace reference {

// The places Menu1 to Menu100 of section Calc hold the menu variant names.
inline constexpr int MaxMenuVariants = 100;

// The names as the variants window lists them; with Menu1 empty the three defaults are stored
// first.
QStringList loadMenuVariants(Context& ctx);

// Save_Params: stores the names contiguously from Menu1 and rebuilds MenuTypeNames. A list
// longer than the places is refused (false) and nothing is stored.
bool saveMenuVariants(Context& ctx, const QStringList& names);

} // namespace reference
} // namespace darvela
