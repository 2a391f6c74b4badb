#pragma once

#include "reference/prices.h"
#include "reference/ui/product_grid.h"

#include <optional>
#include <vector>

namespace darvela::reference {

// sgrPrice: the delivery price rows of the product on show.
class PriceGrid : public ProductGrid {
    Q_OBJECT
public:
    PriceGrid(Context& ctx, PriceTable& prices, QWidget* parent);

    // Show_Price; selects the first cell when there is a row.
    void showProduct(std::optional<int> code);
    // The supplier of the selected row, 0 for none.
    int selectedSupplier() const;
    // Whether the last fill read the rows: one that failed has told why, and the markup grid
    // does not read the same base again for it.
    bool rowsRead() const { return rowsRead_; }

signals:
    // The markup grid follows the selected price row.
    void priceRowChanged();

private:
    void fill(int keepRow);
    void commit(int row, int column, const QString& value);

    PriceTable& prices_;
    std::optional<int> code_;
    std::vector<Unit> units_;
    bool rowsRead_ = true;
};

} // namespace darvela::reference
