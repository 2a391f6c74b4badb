/*
 * A line edit limited to yield numbers that reports Enter by a signal and selects its whole text
 * on focus, so that typing replaces the old value.
 */
#include "menus/ui/yield_box.h"

#include "core/ui/number_box.h"

#include <QKeyEvent>
#include <QTimer>

namespace darvela::menus {

YieldBox::YieldBox(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtOut"));
    takeNumbers(this, NumberValidator::Kind::Yield);
}

void YieldBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Repeats of a held Enter are swallowed, so one press emits the signal once.
        if (!event->isAutoRepeat())
            emit enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void YieldBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

} // namespace darvela::menus
