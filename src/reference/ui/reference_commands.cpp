/*
 * Connects menu commands to the windows they open. Most go through openChild with a window name
 * and a function that makes the window; the additional bases first ask whether they may open, and
 * the about box is kept in a shared pointer instead. The handlers stay registered after the
 * function returns and hold ctx and w by reference, so both must outlive them.
 */
#include "reference/ui/reference_commands.h"

#include "core/context.h"
#include "core/guard.h"
#include "core/ui/main_window.h"
#include "reference/ui/about_box.h"
#include "reference/ui/additional_base_window.h"
#include "reference/ui/list_windows.h"
#include "reference/ui/product_window.h"
#include "reference/ui/settings_window.h"
#include "reference/ui/suppliers_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

namespace darvela::reference {

void tieReferenceCommands(Context& ctx, MainWindow& w) {
    const Guard guard(ctx.prompts, QStringLiteral("mdiMain"));
    // The helper itself runs only during this call, so it may hold guard by reference. The handler
    // it registers lives longer and therefore copies name and make; name stays a bare pointer, so
    // it must point to lasting text such as the literals below.
    auto child = [&ctx, &w, &guard](const char* command, const char* name, auto make) {
        w.onCommand(guard, QString::fromUtf8(command), [&ctx, &w, name, make] {
            w.openChild(QString::fromLatin1(name), [&] { return make(ctx); });
        });
    };
    child("base_prod", "frmProdNew", [](Context& c) { return new ProductWindow(c); });
    child("Поставщики", "frmPostavshiki", [](Context& c) { return new SuppliersWindow(c); });
    child("Rename_Menu", "frmRenameMenu", [](Context& c) { return new MenuVariantsWindow(c); });
    child("real", "fReal", [](Context& c) { return new PointsOfSaleWindow(c); });
    child("Feat_Sys", "frmFeat", [](Context& c) { return new SettingsWindow(c); });

    const std::pair<const char*, BaseKind> bases[] = {{"mDopBB", BaseKind::Dish},
                                                      {"mDopProd", BaseKind::Product},
                                                      {"calc_base", BaseKind::Costing}};
    for (const auto& [command, kind] : bases) {
        w.onCommand(guard, QString::fromLatin1(command), [&ctx, &w, kind] {
            // Asked at every command and before openChild, so a refusal creates no window.
            if (!AdditionalBaseWindow::mayOpen(ctx, kind))
                return;
            w.openChild(info(kind).windowName, [&] {
                return new AdditionalBaseWindow(ctx, kind,
                                                [&w](const QString& dbWS) { w.Update_Cap(dbWS); });
            });
        });
    }

    // The settings window reads its check boxes again whenever it becomes active.
    guard.connect(w.mdiArea(), &QMdiArea::subWindowActivated, &w, "Form_Activate",
                  [](QMdiSubWindow* sub) {
                      // Qt passes null when no subwindow is active any more, and a window of
                      // another type fails the cast; neither has an effect here.
                      if (sub)
                          if (auto* settings = qobject_cast<SettingsWindow*>(sub->widget()))
                              settings->activate();
                  });

    // The about box is a window of its own, one at a time.
    auto about = std::make_shared<QPointer<AboutBox>>();
    // The QPointer turns null when the box is destroyed, so the next command makes a new one;
    // until then the existing box is brought forward. The handler holds its own copy of guard,
    // since the local one ends with this function.
    w.onCommand(guard, QStringLiteral("about"), [&w, about, guard] {
        if (!*about) {
            *about = new AboutBox(guard, &w);
            (*about)->show();
        }
        (*about)->raise();
        (*about)->activateWindow();
    });
}

} // namespace darvela::reference
