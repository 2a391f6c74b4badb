#pragma once

#include <QString>
#include <Qt>

class QTableWidget;

namespace darvela {

class Guard;
class Settings;

// The layout of a grid kept between runs: captions, widths, visibility and the order of its
// columns, and the sort column. Keys are those of the grid's window (its object name) and of
// the grid; each column has a key of its own, kept with its header item.
class GridLayout {
public:
    // windowName: the programmatic name of the grid's window; caption: its caption.
    GridLayout(QTableWidget* grid, Settings& settings, QString windowName, QString caption);

    // SGR_Add_Column: appends a column; the store may override caption, alignment, width,
    // visibility and fixed width. A stored value that is no number keeps the default.
    void SGR_Add_Column(const QString& key, const QString& caption, int width,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                        bool visible = true, bool fixedWidth = false);
    // The key of the column at a (0-based) logical position, and back.
    QString columnKey(int column) const;
    int columnOf(const QString& key) const;

    // SGR_Save_Width, SGR_Save_Order, SGR_Load_Order.
    void SGR_Save_Width(int column);
    void SGR_Save_Order();
    void SGR_Load_Order();
    // SGR_Sort: sorts by a 1-based column; 0 takes the one sorted by last (1 at first). The
    // column used is written back and stored.
    void SGR_Sort(int& sortColumn);
    int storedSortColumn() const;
    // Save_Col_Order: the display positions under the window's caption.
    void Save_Col_Order();

    // Saves widths and order whenever the user changes them; a failure to store them is
    // reported under the guard.
    void trackChanges(const Guard& guard);

private:
    QString key(const QString& column, const char* suffix) const;

    QTableWidget* grid_;
    Settings& settings_;
    QString window_;
    QString caption_;
    int sortColumn_ = 0; // the grid's tag
};

} // namespace darvela
