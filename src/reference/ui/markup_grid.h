#pragma once

#include "reference/prices.h"
#include "reference/ui/product_grid.h"

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace darvela::reference {

// sgrNac: the markup rules of the product on show, priced over the selected price row.
class MarkupGrid : public ProductGrid {
    Q_OBJECT
public:
    MarkupGrid(Context& ctx, PriceTable& prices, std::function<int()> supplier, QWidget* parent);

    // Show_Nac for the product with that code.
    void showProduct(std::optional<int> code);
    QMenu* popup() const { return popup_; }

    void Nac_Add();
    void Nac_Del();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refill();
    void commit(int row, int column, const QString& value);
    int pointOf(int row) const;

    PriceTable& prices_;
    std::function<int()> supplier_;
    std::optional<int> code_;
    std::vector<PointItem> choices_; // the items of cboEdit
    QMenu* popup_;
};

} // namespace darvela::reference
