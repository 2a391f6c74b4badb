#include "core/ui/popup.h"

#include <QAction>
#include <QMenu>

namespace darvela {

void showPopup(QMenu* menu, const QPoint& global, bool byKey) {
    menu->popup(global);
    if (!byKey)
        return;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
            menu->setActiveAction(a);
            return;
        }
}

} // namespace darvela
