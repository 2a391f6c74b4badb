#include "core/ui/current_row.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

namespace darvela {

CurrentRowSelected::CurrentRowSelected(QAbstractItemView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
}

bool CurrentRowSelected::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::FocusIn && view_->model() &&
        view_->selectionModel() && !view_->selectionModel()->hasSelection()) {
        QModelIndex current = view_->currentIndex();
        if (!current.isValid())
            current = view_->model()->index(0, 0, view_->rootIndex());
        if (current.isValid())
            view_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace darvela
