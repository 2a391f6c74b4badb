#include "menus/ui/menu_window_link.h"

#include "core/context.h"
#include "core/error_reporter.h"
#include "core/ui/main_window.h"
#include "menus/menu_store.h"
#include "menus/ui/menu_window.h"
#include "platform/error.h"
#include "platform/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>

namespace darvela::menus {

MenuWindow* MenuWindowLink::window() const {
    return qobject_cast<MenuWindow*>(main_.child(QStringLiteral("frmMenu")));
}

bool MenuWindowLink::confirmDiscard() {
    // Only changes not yet saved are lost; menus as saved or loaded can be loaded again.
    MenuWindow* w = window();
    return !w || w->commands().confirmDiscard();
}

void MenuWindowLink::ensureOpen() {
    if (!window())
        if (QAction* open = main_.command(QStringLiteral("menu")))
            open->trigger();
    if (!window())
        throw Error(errc::Generic, QStringLiteral("Окно меню не открылось"));
}

QString MenuWindowLink::choosePointOfSale(int position) {
    auto* list = window()->findChild<QComboBox*>(QStringLiteral("cboReal"));
    if (!list)
        return {};
    list->setCurrentIndex(position);
    // The window's own choice of a point lists that point's saved dates; a change from code
    // does not reach its handler by itself.
    if (list->currentIndex() >= 0)
        window()->commands().loadDates();
    return list->currentText();
}

void MenuWindowLink::setDate(const QDate& date) {
    if (auto* picker = window()->findChild<QDateEdit*>(QStringLiteral("dtpDate")))
        picker->setDate(date);
}

MenuModel& MenuWindowLink::model() {
    return ctx_.model;
}

void MenuWindowLink::readMenuFromBase(const QDate& date, qint64 idReal, const QString& name,
                                      int k) {
    MenuStore(ctx_).ReadMenuFromBase(ctx_.model, date, int(idReal), name, k);
}

void MenuWindowLink::Generate_Tree_Menu() {
    if (MenuWindow* w = window()) {
        // The menus shown now are those saved for the report's last date.
        w->commands().markUnchanged();
        w->commands().rebuild();
        w->commands().lockPointOfSale();
    }
}

} // namespace darvela::menus
