/*
 * Shows the products in a popup list and emits the code of one of them before it closes. The
 * constructor fills the list in the order of items_, so a list row serves directly as an index
 * into that vector. Enter, a double click and hiding the window end in choose(), where done_ lets
 * only the first of them count.
 */
#include "reference/ui/pick_list.h"

#include "core/guard.h"
#include "core/ui/window_placement.h"
#include "reference/ui/type_ahead_list.h"

#include <QLabel>
#include <QVBoxLayout>

namespace darvela::reference {

PickList::PickList(const Guard& guard, const std::vector<ProductItem>& items, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), items_(items) {
    setObjectName(QStringLiteral("cboProd"));
    setAttribute(Qt::WA_DeleteOnClose);
    list_ = new TypeAheadList(TypeAheadList::Kind::PickList, this);
    list_->setObjectName(QStringLiteral("cboProd"));
    list_->setToolTip(QStringLiteral("Список продуктов, имеющихся в системе"));
    lblBuff_ = new QLabel(this);
    lblBuff_->setObjectName(QStringLiteral("lblBuff"));
    list_->setLabel(lblBuff_);
    QStringList texts;
    for (const ProductItem& i : items_)
        texts << i.text;
    list_->setItems(texts);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(list_, 1);
    layout->addWidget(lblBuff_);
    resize(3090 / TwipsPerPixel * 3 / 2, 1545 / TwipsPerPixel * 2);
    guard.connect(list_, &TypeAheadList::chosen, this, "cboProd_KeyPress", &PickList::choose);
    guard.connect(list_, &QListWidget::itemDoubleClicked, this, "cboProd_DblClick",
                  [this](QListWidgetItem* item) { choose(list_->row(item)); });
    list_->setFocus();
}

void PickList::choose(int row) {
    // close() hides the window, which runs hideEvent() and so choose() again; done_ is set before
    // the signal and the close, so that second call ends here.
    if (done_)
        return;
    done_ = true;
    // No row: the first product, where the list starts.
    if (row < 0 || row >= int(items_.size()))
        row = 0;
    if (!items_.empty())
        emit chosenCode(items_[size_t(row)].code);
    close();
}

void PickList::hideEvent(QHideEvent* event) {
    // Leaving the list chooses too.
    QListWidgetItem* current = list_->currentItem();
    // The current item need not be selected. Without a selection -1 is passed, which choose()
    // turns into row 0.
    choose(current && current->isSelected() ? list_->row(current) : -1);
    QWidget::hideEvent(event);
}

} // namespace darvela::reference
