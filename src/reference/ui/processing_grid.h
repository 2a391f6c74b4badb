#pragma once

#include "reference/processing.h"
#include "reference/ui/product_grid.h"

#include <optional>

class QMenu;

namespace darvela::reference {

// sgrMeh: the processing variants of the product on show.
class ProcessingGrid : public ProductGrid {
    Q_OBJECT
public:
    ProcessingGrid(Context& ctx, ProductBase& products, QWidget* parent);

    // Show_Meh for the product with that code (none: the grid stays empty).
    void showProduct(std::optional<int> code);
    bool standardRow() const;
    QMenu* popup() const { return popup_; }

    void Meh_Obr_Add();
    void Del_Meh_Obr();
    void Def_Meh_Obr();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refill();
    void report(const Outcome& o);
    int fieldOf(int row) const;
    void commit(int row, int column, const QString& value);

    ProductBase& products_;
    Processing processing_;
    std::optional<int> code_;
    bool seasonal_ = false;
    QMenu* popup_;
};

} // namespace darvela::reference
