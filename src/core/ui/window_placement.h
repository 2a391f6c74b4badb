#pragma once

#include <qnamespace.h>

class QWidget;

namespace darvela {

class Settings;

// Save_Form_Pos and Load_Form_Pos: a window's state, size and position in the section named
// by its caption, in twips (15 to a pixel). A child window is placed by its MDI frame. A stored
// value that is no number is left alone, as a missing one is.
void Save_Form_Pos(Settings& settings, QWidget* window);
void Load_Form_Pos(const Settings& settings, QWidget* window);

inline constexpr int TwipsPerPixel = 15;

// Makes a window minimised, maximised or neither, and changes nothing else of its state. The
// whole state holds whether a child window is the active one too: taking that away shows the
// child again from inside the change, and a window placing itself when shown would be placed
// within its own placing.
void setSizeState(QWidget* frame, Qt::WindowState size);

// Gives a window its drawn outer size, or more where its contents need it, within the work
// area; a child window's frame takes that size. For the first showing, before a stored
// placement is applied.
void resizeToDrawn(QWidget* window, int widthTwips, int heightTwips);

// Closes a window; a child window closes with its frame, which would otherwise stay behind empty.
void closeWindow(QWidget* window);

} // namespace darvela
