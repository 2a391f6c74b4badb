#pragma once

namespace darvela {

struct Context;
class MainWindow;

namespace reference {

// Ties the main menu's commands of the reference windows: products, suppliers, the additional
// bases, the settings, the menu variants, the points of sale and the about box.
void tieReferenceCommands(Context& ctx, MainWindow& window);

} // namespace reference
} // namespace darvela
