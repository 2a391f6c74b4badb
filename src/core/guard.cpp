#include "core/guard.h"

#include "core/error_reporter.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QCoreApplication>

namespace darvela {

QString damageStatus(const Error& damage) {
    return damage.description()
        .section(QLatin1Char('\r'), 0, 1)
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

bool guarded(Prompts& prompts, const QString& module, const QString& procedure,
             const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        Show_Err(prompts, e, module, procedure);
        if (e.number() == errc::Damaged)
            prompts.status(damageStatus(e));
    } catch (const ProgramEnd& end) {
        QCoreApplication::exit(end.exitCode);
    }
    return false;
}

} // namespace darvela
