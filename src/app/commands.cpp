#include "app/commands.h"

#include "core/context.h"
#include "core/ui/main_window.h"

namespace darvela {

Commands::Commands(Context& context, MainWindow& window) : context_(context), window_(window) {}

} // namespace darvela
