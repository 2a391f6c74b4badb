#pragma once

#include <QString>
#include <QStringList>

namespace darvela {

struct Context;
class InstanceLock;

// The start-up before the main window exists: the second-copy question, the settings, the
// command line, the base check, the four connections, the schema upgrade and the menu
// variants. Throws ProgramEnd where the program must end.
void startUp(Context& context, InstanceLock& lock, const QStringList& arguments);

// The status text once the main window is shown.
inline const char* const ReadyText = "Программа загружена и готова к работе.";

// What the status line says once the main window is shown: ready, or, when the user chose to
// go on without a base that could not be opened, which base the program works without.
QString startStatus(const Context& context);

} // namespace darvela
