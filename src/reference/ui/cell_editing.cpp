/*
 * Bridges a Qt item view and a window that owns the data: the view asks for an editor, the factory
 * supplies it, and the edited value goes back to the window's callback instead of into the model.
 * The event filter narrows Qt's usual ways of ending an edit before passing the remaining events
 * to the base class.
 */
#include "reference/ui/cell_editing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace darvela::reference {

CellEditing::CellEditing(const Guard& guard, QObject* parent, Factory factory, Commit commit)
    : QStyledItemDelegate(parent), guard_(guard), factory_(std::move(factory)),
      commit_(std::move(commit)) {}

QWidget* CellEditing::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex& index) const {
    // A null result opens no editor, so it must not reach installEventFilter.
    QWidget* editor = factory_(parent, index.row(), index.column());
    if (editor)
        editor->installEventFilter(const_cast<CellEditing*>(this));
    return editor;
}

void CellEditing::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(index.data(Qt::DisplayRole).toString());
        line->selectAll();
    }
    // A combo box comes with its choice made by the factory.
}

void CellEditing::setModelData(QWidget* editor, QAbstractItemModel*,
                               const QModelIndex& index) const {
    QString value;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        value = line->text();
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        value = QString::number(combo->currentIndex());
    // Only plain copies enter the queued call: by the time it runs the editor may be gone and a
    // refill may have made the index stale.
    const int row = index.row();
    const int column = index.column();
    // After the editor has closed: the window stores and refills the grid.
    guard_.later(parent(), QStringLiteral("CommitEdit"),
                 [commit = commit_, row, column, value] { commit(row, column, value); });
}

bool CellEditing::eventFilter(QObject* editor, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A list with nothing chosen neither commits nor cancels.
            if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->currentIndex() < 0)
                return true;
        }
        // Leaving by Tab would commit as well; only Enter commits.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
    }
    // The base filter would commit on focus loss, so the edit is closed here with a revert and the
    // event is swallowed.
    if (event->type() == QEvent::FocusOut) {
        // Clicking elsewhere cancels: only Enter stores.
        if (auto* w = qobject_cast<QWidget*>(editor); w && !w->isAncestorOf(qApp->focusWidget())) {
            // Dropping down the list moves focus from the combo box to its view. Without this
            // exception the editor would close as soon as its list opened.
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (!combo || !combo->view()->isVisible()) {
                emit closeEditor(w, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

QWidget* CellEditing::numberEditor(QWidget* parent, const QString& name,
                                   NumberValidator::Kind kind) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFrame(false);
    takeNumbers(e, kind);
    return e;
}

} // namespace darvela::reference
