/*
 * Turns a plain Enter on the view's current editable cell into opening its editor, and passes the
 * other events on to the base class.
 */
#include "core/ui/enter_edits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace darvela {

EnterEdits::EnterEdits(QAbstractItemView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
}

bool EnterEdits::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that one modifier is allowed; a held
    // Enter opens nothing by its repeats.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    const QModelIndex at = view_->currentIndex();
    if (!at.isValid() || !(at.flags() & Qt::ItemIsEditable))
        return QObject::eventFilter(watched, event);
    // An open editor takes the keys itself; one that opens now takes the focus.
    view_->edit(at);
    QWidget* editor = QApplication::focusWidget();
    // edit() returns nothing here, so the focus tells whether an editor opened.
    if (!editor || !view_->viewport()->isAncestorOf(editor))
        return QObject::eventFilter(watched, event);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    return true;
}

} // namespace darvela
