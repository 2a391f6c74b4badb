/*
 * Supplies the document commands in two ways: two are registered on the main menu by the
 * constructor, the others are handed to the menu window as a set of callbacks. Both ways use the
 * same menu printer, so the print state it keeps carries over between the menu window and the
 * window over a period. The handlers refer back to this object and read the model when they run,
 * not when they are made.
 */
#include "app/document_commands.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/main_window.h"
#include "documents/costing_batches.h"
#include "documents/excel.h"
#include "documents/menu_print.h"
#include "documents/menus_over_period.h"
#include "documents/price_list.h"
#include "documents/product_statement.h"
#include "documents/ui/menus_over_period_window.h"
#include "documents/write_off.h"
#include "menus/ui/menu_window_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace darvela {

DocumentCommands::DocumentCommands(Context& context, MainWindow& window, Excel& excel)
    : context_(context), window_(window), excel_(excel),
      printer_(std::make_unique<documents::MenuPrinter>(context, excel)),
      cards_(std::make_unique<CostingCardCommands>(context, excel)),
      menuWindow_(std::make_unique<menus::MenuWindowLink>(context, window)) {
    const Guard guard(context_.prompts, QStringLiteral("mdiMain"));
    window_.onCommand(guard, QStringLiteral("Prod_Svod"), [this] {
        guarded(context_.prompts, QStringLiteral("mPRods"),
                QStringLiteral("Show_All_Prod_White_Price"),
                [this] { documents::Show_All_Prod_White_Price(context_, excel_); });
    });
    window_.onCommand(guard, QStringLiteral("menu_svod"), [this] {
        // The guard is entered before the child window is opened, so it also covers the making of
        // that window inside the call.
        guarded(context_.prompts, QStringLiteral("fSvodMenu"), QStringLiteral("Form_Load"), [this] {
            window_.openChild(QStringLiteral("fSvodMenu"), [this] {
                return new documents::MenusOverPeriodWindow(context_, *menuWindow_, *printer_);
            });
        });
    });
}

DocumentCommands::~DocumentCommands() = default;

// The keys are gathered anew from the model on each call, so a batch follows the menus as they
// stand at that moment.
void DocumentCommands::cardBatch(bool inOneBook, const QDate& date) {
    QString noFolder;
    cards_->Calc_Prev_All(inOneBook, noFolder, menuTreeKeys(context_.model), date);
}

// The callbacks capture this object, so whoever holds the returned set must not call it after this
// object is gone. Only selectedMenu and card read the selected key; the others work from the date,
// and the keys or the model they need come from context_.
menus::MenuExports DocumentCommands::menuExports() {
    menus::MenuExports e;
    e.exportMenus = [this](const menus::MenuSelection& s) {
        printer_->Export_Menu_To_Excel(context_.model, s.date);
    };
    e.exportInOneFile = [this](const menus::MenuSelection& s) {
        printer_->Export_All_Menu_In_One_File(context_.model, s.date);
    };
    e.selectedMenu = [this](const menus::MenuSelection& s) {
        printer_->Preview_Select_Menu(context_.model, s.date, s.selectedKey);
    };
    e.card = [this](const menus::MenuSelection& s) { cards_->Calc_Prev(s.selectedKey, s.date); };
    e.cardsAll = [this](const menus::MenuSelection& s) { cardBatch(false, s.date); };
    e.cardsAllInOneBook = [this](const menus::MenuSelection& s) { cardBatch(true, s.date); };
    // The folder callback turns the path into a file URL first: a bare path such as C:/cards would
    // be parsed as a URL with the scheme "c".
    e.cardsToFolder = [this](const menus::MenuSelection& s) {
        cards_->CalcAllInFolder(menuTreeKeys(context_.model), s.date, [](const QString& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
    };
    // The inner lambda borrows the selection by reference, so it is good only within this call and
    // must not be kept for later.
    e.productStatement = [this](const menus::MenuSelection& s) {
        guarded(context_.prompts, QStringLiteral("frmMenu"), QStringLiteral("CalcVedProd"), [&] {
            documents::productStatementCommand(context_, excel_, context_.model, s.date);
        });
    };
    e.writeOff = [this](const menus::MenuSelection& s) {
        guarded(context_.prompts, QStringLiteral("frmMenu"), QStringLiteral("SaveVedToCalc"),
                [&] { documents::writeOffCommand(context_, context_.model, s.date); });
    };
    return e;
}

} // namespace darvela
