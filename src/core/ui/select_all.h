#pragma once

namespace darvela {

// select_All_Act: when the control with the focus is a text box, its whole text is selected, so
// that what the user types next replaces it.
void select_All_Act();

} // namespace darvela
