#pragma once

// Private to this folder's .cpp files: how a workbook handle reaches its model, its view, its
// sheets and its window.

#include "platform/spreadsheet/uno_p.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

namespace darvela::spreadsheet {

inline Reference<css::frame::XModel> modelOf(const BookHandle& b) {
    return Reference<css::frame::XModel>(b.document, css::uno::UNO_QUERY_THROW);
}

inline Reference<css::sheet::XSpreadsheetView> viewOf(const BookHandle& b) {
    return Reference<css::sheet::XSpreadsheetView>(modelOf(b)->getCurrentController(),
                                                   css::uno::UNO_QUERY_THROW);
}

inline Reference<css::container::XIndexAccess> sheetsOf(const BookHandle& b) {
    return Reference<css::container::XIndexAccess>(b.document->getSheets(),
                                                   css::uno::UNO_QUERY_THROW);
}

// None while the workbook has no frame.
inline Reference<css::awt::XWindow2> windowOf(const BookHandle& b) {
    auto controller = modelOf(b)->getCurrentController();
    if (!controller.is() || !controller->getFrame().is())
        return {};
    return Reference<css::awt::XWindow2>(controller->getFrame()->getContainerWindow(),
                                         css::uno::UNO_QUERY);
}

// The office gives an imported sheet the target's page style of the same name, or its default
// one, with the sheet name above and the page number below: a card would print across two
// pages. The copy takes a page style equal to its source's: the target's own when that is so
// already, as it is for workbooks of one template, else one made anew under a name of its own.
void carryPageStyle(const Reference<css::sheet::XSpreadsheetDocument>& sourceDocument,
                    const Reference<css::sheet::XSpreadsheet>& source,
                    const Reference<css::sheet::XSpreadsheetDocument>& targetDocument,
                    const Reference<css::sheet::XSpreadsheet>& copy);

// The .xls filter stores a formula's result as the kind of value that the office noted for the
// formula when it was entered, and the office notes that only for a formula entered into a cell
// of the standard number format; any other it stores as a number. So ="150/50" entered into a
// cell formatted 0.0 shows 150/50 and is stored as 0, and so is every formula that came in with
// a template, whatever its format; readers other than the office show that stored 0. Whoever
// stores the workbook, the user included, stores the right result once each formula whose
// result is a text has been entered again into the standard format, which shows a text as it
// is. justEntered: the formulas of the range have just been entered, so those of the standard
// format are right already.
void keepTextResults(const Reference<css::sheet::XCellRangesQuery>& where, bool justEntered);
// Every sheet's formulas, as a workbook made from a template has them.
void keepTextResults(const Reference<css::sheet::XSpreadsheetDocument>& document);

// Whether a window manager runs on the display; true without a display to ask.
bool windowManagerRuns();
// Asks the window manager, as a user's click on a task bar would, to give the keyboard to the
// window of that title; nothing without a display or a window manager.
void activateOnDesktop(const QString& title);

} // namespace darvela::spreadsheet
