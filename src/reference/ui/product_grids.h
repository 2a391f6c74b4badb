#pragma once

#include "core/guard.h"
#include "reference/prices.h"
#include "reference/processing.h"

#include <QTableWidget>
#include <functional>
#include <optional>

class QMenu;

namespace darvela {

struct Context;

namespace reference {

// What the three grids of the product window share: the window's settings section for their
// column widths, the messages, and the guard around every handler.
class ProductGrid : public QTableWidget {
    Q_OBJECT
public:
    ProductGrid(Context& ctx, const QString& name, QWidget* parent);

    struct Column {
        const char* key;
        QString caption;
        const char* widthKey;
        int width;
        bool visible;
    };
    // Form_SGR for this grid: columns with their stored widths, kept when the user resizes.
    void setColumns(const std::vector<Column>& columns);
    void clearRows() { setRowCount(0); }
    int selectedRow() const; // -1 for none
    // Wide enough for every visible column and the scroll bar, and high enough for the rows
    // that the grid should show without scrolling.
    QSize sizeHint() const override;
    void setShownRows(int rows) { shownRows_ = rows; }

protected:
    // The column that takes the grid's spare room; without one, the last column does.
    void setStretchedColumn(int column) { stretched_ = column; }
    // Runs a handler under the guard; false when it failed (the failure is shown).
    bool run(const char* procedure, const std::function<void()>& work);
    void plainMessage(const QString& text);
    void focusInEvent(QFocusEvent* event) override;
    // Tab walks the cells and leaves the grid after its last cell, Shift+Tab before its first,
    // so that the keyboard is never held in a grid.
    bool focusNextPrevChild(bool next) override;
    // The key that opens a cell's editor is not typed into it: the editor shows the cell's
    // text, selected, and the clerk types over it.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void setCell(int row, int column, const QString& text, const QVariant& data = {});

    Context& ctx_;
    Guard guard_;

private:
    int shownRows_ = 5;
    int stretched_ = -1;
    std::vector<int> widths_; // of the visible columns, as set up
};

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

// sgrPrice: the delivery price rows of the product on show.
class PriceGrid : public ProductGrid {
    Q_OBJECT
public:
    PriceGrid(Context& ctx, PriceTable& prices, QWidget* parent);

    // Show_Price; selects the first cell when there is a row.
    void showProduct(std::optional<int> code);
    // The supplier of the selected row, 0 for none.
    int selectedSupplier() const;

signals:
    // The markup grid follows the selected price row.
    void priceRowChanged();

private:
    void fill(int keepRow);
    void commit(int row, int column, const QString& value);

    PriceTable& prices_;
    std::optional<int> code_;
    std::vector<Unit> units_;
};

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

} // namespace reference
} // namespace darvela
