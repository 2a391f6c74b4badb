/*
 * Joins a file name to the templates folder and passes the result through paths::host.
 */
#include "documents/template_path.h"

#include "core/context.h"
#include "platform/paths.h"

namespace darvela::documents {

QString templateFile(const Context& ctx, const QString& fileName) {
    return paths::host(paths::join(ctx.paths.templatesFolder(), fileName));
}

} // namespace darvela::documents
