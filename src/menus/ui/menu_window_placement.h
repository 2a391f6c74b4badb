#pragma once

class QWidget;

namespace darvela {
class Settings;
}

namespace darvela::menus {

// The menu window keeps its placement by a rule of its own, in the section "Меню": any stored
// state but "0" opens it maximised, and its size and position are stored at every resize,
// whatever its state, followed by the state.
void loadMenuWindowPlacement(const Settings& settings, QWidget* frame);
void saveMenuWindowPlacement(Settings& settings, const QWidget* frame);

} // namespace darvela::menus
