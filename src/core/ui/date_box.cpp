#include "core/ui/date_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace darvela {

namespace {

bool isSeparator(const QString& text) {
    return text.size() == 1 && QStringLiteral(".,/-").contains(text.at(0));
}

} // namespace

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (isSeparator(text) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // "03" has already moved on to the month: the point that follows it is the one the
        // clerk writes, not a second step.
        if (stepped_) {
            stepped_ = false;
            event->accept();
            return;
        }
        // As a plain point: a Russian keyboard gives the comma with Shift, and Shift would
        // make the box take the key for a selection.
        QKeyEvent point(event->type(), Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        QDateEdit::keyPressEvent(&point);
        event->setAccepted(point.isAccepted());
        return;
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    // Shift pressed for the comma comes between the digit and its separator.
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_AltGr || key == Qt::Key_Meta)
        return;
    stepped_ = text.size() == 1 && text.at(0).isDigit() && currentSectionIndex() != before;
}

void DateBox::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    stepped_ = false;
    // By the keyboard the date is typed from its start, from whichever side the focus came.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason)
        setSelectedSection(QDateTimeEdit::DaySection);
}

} // namespace darvela
