#pragma once

#include "core/guard.h"
#include "core/ui/number_box.h"

#include <QStyledItemDelegate>
#include <functional>

namespace darvela::reference {

// In-cell editing of a grid, as the product window's grids do it: the window decides for each
// cell which editor opens (or refuses the edit), and a committed edit reaches the window after
// the editor has closed, so that storing and refilling the grid never happen under an open
// editor. Enter commits, Esc cancels.
class CellEditing : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Gives the editor for a cell, or nullptr to refuse the edit.
    using Factory = std::function<QWidget*(QWidget* parent, int row, int column)>;
    // Receives the editor's text (a line edit) or the chosen index (a combo box, as text).
    using Commit = std::function<void(int row, int column, const QString& value)>;

    CellEditing(const Guard& guard, QObject* parent, Factory factory, Commit commit);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // A line edit that takes a number as every number box does.
    static QWidget* numberEditor(QWidget* parent, const QString& name, NumberValidator::Kind kind);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    Guard guard_;
    Factory factory_;
    Commit commit_;
};

} // namespace darvela::reference
