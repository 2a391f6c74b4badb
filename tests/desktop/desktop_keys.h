#pragma once

#include "app_ui/program_kitchen.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace darvela::testing {

// Why the desktop is not there (no Xvfb, openbox or xdotool); empty when it is.
QString& desktopMissing();

// Keys through the X server, as xdotool names them ("ctrl+F4", "Return", "Cyrillic_be"), a
// short gap between them; the program's events run meanwhile and a moment after.
void pressKeys(const QStringList& keys);
// Types ASCII text key by key.
void typeKeys(const QString& text);
// Lets the program take what the display sent it.
void settle(int ms = 300);

// The sample kitchen's program, maximised on the desktop's screen with the keyboard.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    ProgramKitchen& program() { return *kitchen_; }
    // The active child window's widget, or nullptr for none.
    QWidget* activeChild() const;
    // Opens a child window by its menu key and waits until it is the active one.
    QWidget* open(const QString& key, const char* objectName);

private:
    std::unique_ptr<ProgramKitchen> kitchen_;
};

} // namespace darvela::testing
