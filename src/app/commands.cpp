/*
 * Connects commands of the main window's menu to the windows and documents they open, and owns the
 * one office behind the exports. The constructor only registers handlers; they keep using the
 * context and the window by reference, so both must outlive this object. Excel is built on the
 * office, and the document commands on that Excel.
 */
#include "app/commands.h"

#include "app/document_commands.h"
#include "core/context.h"
#include "core/guard.h"
#include "core/ui/main_window.h"
#include "costing/ui/preliminary_costing_window.h"
#include "documents/excel.h"
#include "documents/templates.h"
#include "menus/ui/menu_window.h"
#include "platform/spreadsheet/office.h"
#include "reference/ui/reference_commands.h"

namespace darvela {

Commands::Commands(Context& context, MainWindow& window)
    : context_(context), window_(window), office_(std::make_unique<spreadsheet::Office>()),
      excel_(std::make_unique<Excel>(*office_)) {
    const Guard guard(context_.prompts, QStringLiteral("mdiMain"));
    window_.onCommand(guard, QStringLiteral("mnuCalcMini"), [this] {
        window_.openChild(QString::fromLatin1(costing::PreliminaryCostingWindow::Name),
                          [this] { return new costing::PreliminaryCostingWindow(context_); });
    });
    window_.onCommand(guard, QStringLiteral("menu"), [this] {
        // documents_ is still null when this is registered; the inner lambda reads it when the
        // menu window is made, so the command must not fire before the constructor ends.
        window_.openChild(QStringLiteral("frmMenu"), [this] {
            return new menus::MenuWindow(context_, documents_->menuExports());
        });
    });
    reference::tieReferenceCommands(context_, window_);
    window_.onCommand(guard, QStringLiteral("mEditCalc"),
                      [this] { Open_Shablon(context_, *excel_, QStringLiteral("calc.xlt")); });
    window_.onCommand(guard, QStringLiteral("mEditMenu"),
                      [this] { Open_Shablon(context_, *excel_, QStringLiteral("menucalc.xlt")); });
    documents_ = std::make_unique<DocumentCommands>(context_, window_, *excel_);
}

// Defined here, where the types held by unique_ptr are complete; the header only declares them.
Commands::~Commands() = default;

} // namespace darvela
