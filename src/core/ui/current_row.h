#pragma once

#include <QObject>

class QAbstractItemView;

namespace darvela {

// A list shows the row it makes current when it takes the focus as if it were chosen, and the
// clerk takes it for chosen: Enter and the context-menu key then act on it. So the row that is
// current when the list takes the focus with nothing selected is selected as well.
class CurrentRowSelected : public QObject {
    Q_OBJECT
public:
    explicit CurrentRowSelected(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
};

} // namespace darvela
