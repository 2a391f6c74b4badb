#pragma once

#include "menus/composing.h"

#include <QTreeWidget>
#include <vector>

namespace darvela::menus {

// lProds: the second tab, one row per menu that holds dishes and one per dish with its
// portions. A double click or Enter asks for the portions of the row, or of every dish of a
// menu row; the right button and the menu key ask for the popup.
class PortionsList : public QTreeWidget {
    Q_OBJECT
public:
    explicit PortionsList(QWidget* parent = nullptr);

    void showRows(const std::vector<PortionsRow>& rows);
    // The rows the portions entry sets: the selected dish row, or the dish rows under the
    // selected menu row up to the next menu row. Empty when no row is selected.
    std::vector<QTreeWidgetItem*> rowsToSet() const;
    static int menuOf(const QTreeWidgetItem* row);
    static int dishOf(const QTreeWidgetItem* row);

signals:
    void portionsWanted();
    // By the context-menu key or the mouse.
    void popupWanted(const QPoint& at, bool byKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace darvela::menus
