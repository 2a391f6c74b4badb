#pragma once

#include <QObject>

class QAbstractItemView;

namespace darvela {

// Enter on a cell opens its editor, with the cell's text selected: the one key that only opens
// it. A key that is typed may open an editor too, and a grid decides whether that key is typed
// into it; Enter never is. A cell that takes no edit leaves Enter to the grid.
class EnterEdits : public QObject {
    Q_OBJECT
public:
    explicit EnterEdits(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
};

} // namespace darvela
