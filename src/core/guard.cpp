#include "core/guard.h"

#include "core/error_reporter.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QCoreApplication>

namespace darvela {

bool guarded(Prompts& prompts, const QString& module, const QString& procedure,
             const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        Show_Err(prompts, e, module, procedure);
        // A damaged base stays so for the run: the status line no longer says all is well.
        if (e.number() == errc::Damaged)
            prompts.status(e.description()
                               .section(QLatin1Char('\r'), 0, 1)
                               .replace(QLatin1Char('\r'), QLatin1Char(' ')));
    } catch (const ProgramEnd& end) {
        QCoreApplication::exit(end.exitCode);
    }
    return false;
}

} // namespace darvela
