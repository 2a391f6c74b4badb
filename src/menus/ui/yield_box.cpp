#include "menus/ui/yield_box.h"

#include "core/helpers.h"

#include <QKeyEvent>
#include <QTimer>

namespace darvela::menus {

YieldBox::YieldBox(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtOut"));
}

void YieldBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            emit enterPressed();
        return;
    }
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !Key_Num_Ok(t.at(0), true))
        return;
    QLineEdit::keyPressEvent(event);
}

void YieldBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

} // namespace darvela::menus
