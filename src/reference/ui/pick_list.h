#pragma once

#include "reference/product_base.h"

#include <QWidget>
#include <vector>

class QLabel;

namespace darvela {
class Guard;
}

namespace darvela::reference {

class TypeAheadList;

// cboProd: the pick list of the product window, a small window without a title that lists the
// full names of all products. Enter or a double click chooses the selected product; Esc on an
// empty search, or leaving the list, chooses the selected one or else the first. It makes one
// choice and closes.
class PickList : public QWidget {
    Q_OBJECT
public:
    PickList(const Guard& guard, const std::vector<ProductItem>& items, QWidget* parent);

    TypeAheadList* list() const { return list_; }

signals:
    void chosenCode(int code);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void choose(int row);

    std::vector<ProductItem> items_;
    TypeAheadList* list_;
    QLabel* lblBuff_;
    bool done_ = false;
};

} // namespace darvela::reference
