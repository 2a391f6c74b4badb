#include "core/ui/select_all.h"

#include <QApplication>
#include <QLineEdit>

namespace darvela {

void select_All_Act() {
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        box->selectAll();
}

} // namespace darvela
