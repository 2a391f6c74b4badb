#pragma once

class QMenu;
class QPoint;

namespace darvela {

// Shows a popup at a point of the screen. Opened by the context-menu key its first item is
// active, as in a menu opened by its key: Enter chooses it, the arrows move from it and a
// letter goes to the items' access letters.
void showPopup(QMenu* menu, const QPoint& global, bool byKey);

} // namespace darvela
