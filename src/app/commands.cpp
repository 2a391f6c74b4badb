#include "app/commands.h"

#include "core/context.h"
#include "core/ui/main_window.h"
#include "documents/excel.h"
#include "documents/templates.h"
#include "platform/spreadsheet/office.h"

namespace darvela {

Commands::Commands(Context& context, MainWindow& window)
    : context_(context), window_(window), office_(std::make_unique<spreadsheet::Office>()),
      excel_(std::make_unique<Excel>(*office_)) {
    window_.onCommand(QStringLiteral("mEditCalc"),
                      [this] { Open_Shablon(context_, *excel_, QStringLiteral("calc.xlt")); });
    window_.onCommand(QStringLiteral("mEditMenu"),
                      [this] { Open_Shablon(context_, *excel_, QStringLiteral("menucalc.xlt")); });
}

Commands::~Commands() = default;

} // namespace darvela
