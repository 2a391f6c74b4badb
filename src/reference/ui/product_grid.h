#pragma once

#include "core/guard.h"

#include <QTableWidget>
#include <functional>

class QAction;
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

    // An amount with two decimals, empty for none.
    static QString amount(const QVariant& v);
    // A value shown as stored: a number with the decimal comma, as every number on screen.
    static QString asStored(const QVariant& v);
    static QAction* addItem(QMenu* menu, const QString& text, const QString& help,
                            const QString& name);
    // The module named in the grids' error messages.
    static const QString Module;

    Context& ctx_;
    Guard guard_;

private:
    int shownRows_ = 5;
    int stretched_ = -1;
    std::vector<int> widths_; // of the columns as set up, 0 for a hidden one
};

} // namespace reference
} // namespace darvela
