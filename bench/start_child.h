#pragma once

#include <QString>

namespace darvela::bench {

// The two programs whose start is compared, each run in a process of its own so that its time
// and peak memory are its own: the program's start on a data folder up to its ready main
// window, and an empty Qt main window. Both end as soon as their window is on screen.
int runProgramStart(int argc, char** argv, const QString& dataFolder);
int runEmptyWindow(int argc, char** argv);

} // namespace darvela::bench
