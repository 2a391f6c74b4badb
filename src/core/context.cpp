/*
 * Sets up the state of a run around one settings store and one prompts object, reads the
 * dish-value key, and works out which file holds the product table.
 */
#include "core/context.h"

#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include <cmath>

namespace darvela {

std::optional<int> codeKeySetting(const Settings& settings) {
    const QString v = settings.Get_Reg(Settings::Bl, QStringLiteral("Code_Key"),
                                       QString::number(ValueCodec::DefaultKey));
    const auto n = numbers::parse(v);
    // A fraction such as 12,5 is refused rather than cut to 12.
    if (!n || *n != std::trunc(*n) || !ValueCodec::validKey(int(*n)))
        return std::nullopt;
    return int(*n);
}

// Members are initialised in the order the header declares them: settings must come before codec,
// whose key is read through it, and paths before connections, which keeps a reference to it.
Context::Context(SettingsStore& s, Prompts& p, QString folder)
    : store(s), settings(s), prompts(p), programFolder(std::move(folder)), connections(paths, s, p),
      codec(codeKeySetting(settings).value_or(ValueCodec::DefaultKey),
            [&p](const QString& message) {
                if (!p.question(message, Prompts::Icon::Critical, QString()))
                    throw ProgramEnd{1};
                return true;
            }) {
    settings.setReporter([&p](const QString& text) {
        p.message(text, Prompts::Icon::Warning, QStringLiteral("Дарвела"));
    });
}

Context::ProductTableRef Context::ProdTableRef() const {
    // An open connection 2 wins over the configured path, since ReConnectSet may have pointed it
    // at another file.
    const QString stored =
        connections.isOpen(2) ? connections.path(2) : paths.basePath(paths.dbProd);
    return {paths::host(stored), paths.tbProd};
}

} // namespace darvela
