#pragma once

#include <QString>
#include <functional>

namespace darvela {

class Prompts;

// Runs the work of an event handler, so that no exception crosses the event loop: an Error is
// shown in the error box under the handler's module and procedure, and ProgramEnd ends the
// event loop with its exit code. True when the work finished.
bool guarded(Prompts& prompts, const QString& module, const QString& procedure,
             const std::function<void()>& work);

} // namespace darvela
