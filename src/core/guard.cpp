#include "core/guard.h"

#include "core/error_reporter.h"
#include "platform/error.h"

#include <QCoreApplication>

namespace darvela {

bool guarded(Prompts& prompts, const QString& module, const QString& procedure,
             const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        Show_Err(prompts, e, module, procedure);
    } catch (const ProgramEnd& end) {
        QCoreApplication::exit(end.exitCode);
    }
    return false;
}

} // namespace darvela
