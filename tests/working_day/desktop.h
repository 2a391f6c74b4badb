#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace darvela::testing {

// The X display the program runs on, driven from outside as a user would: keys and text
// through xdotool, windows found by their titles. Every wait polls and is bounded.
class Desktop {
public:
    // Whether a display and xdotool are there at all.
    static QString unavailableReason();

    // Runs xdotool; its output, or an empty text when it failed or took too long.
    static QString xdotool(const QStringList& arguments, int timeoutMs = 10000);

    static void key(const QStringList& keys);
    static void key(const QString& key, int times = 1);
    // Types ASCII text; other characters would need a keyboard map of their own.
    static void type(const QString& text);

    // The visible top-level window whose title matches the pattern, or 0 when none did
    // before the deadline.
    static unsigned long waitWindow(const QString& titlePattern, QDeadlineTimer deadline);
    // Waits until that window is gone.
    static bool waitGone(unsigned long window, QDeadlineTimer deadline);
    static void focus(unsigned long window);
    // Asks the window to close, as its title bar's close button does.
    static bool requestClose(unsigned long window);
    // A picture of the whole screen into that file.
    static bool screenshot(const QString& path);
    // Whether a window manager has taken the display.
    static bool windowManagerRuns();
    // A message box with that title (the title as the window names itself to X, without the
    // program's name): answered by Enter once it has the keyboard.
    static void answer(const QString& titlePattern, QDeadlineTimer deadline);
};

// The sample bases made anew by the built data tool in that folder.
void createSampleBases(const QString& data);
// Starts the built program on those bases. It draws on the display, with a home, settings and
// a runtime folder of its own in `folder`: the single-copy lock lives in the runtime folder, and
// another copy elsewhere must not ask this one.
void startProgram(QProcess& program, const QString& folder, const QString& data);

} // namespace darvela::testing
