/*
 * Puts the program's error and notice boxes on screen through Prompts; the overload that takes an
 * Error only unpacks its description and number for the other one, so both kinds of error share
 * one layout.
 */
#include "core/error_reporter.h"

#include "platform/error.h"
#include "platform/prompts.h"

namespace darvela {

void Show_Err(Prompts& prompts, const QString& text, const QString& module,
              const QString& procedure, int code) {
    prompts.message(text + CR + module + CR + procedure + CR + QStringLiteral("Код: ") +
                        QString::number(code),
                    Prompts::Icon::Critical, QStringLiteral("Тарвенд"));
}

void Show_Err(Prompts& prompts, const Error& error, const QString& module,
              const QString& procedure) {
    Show_Err(prompts, error.description(), module, procedure, error.number());
}

void DBMsg(Prompts& prompts, const QString& text) {
    prompts.message(text, Prompts::Icon::None, QString());
}

} // namespace darvela
