#pragma once

#include "reference/suppliers_table.h"

#include <QWidget>

class QMenu;
class QTableWidget;

namespace darvela {

struct Context;

namespace reference {

// frmPostavshiki, "Поставщики": the suppliers with their names and comments, which can be
// edited in the grid, and the popup to add and delete them.
class SuppliersWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersWindow(Context& ctx, QWidget* parent = nullptr);

    void addSupplier();
    void deleteSupplier();
    QMenu* popup() const { return popup_; }
    QTableWidget* grid() const { return grid_; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showPopup(const QPoint& global, bool byKey);
    int selectedRow() const;
    bool run(const char* procedure, const std::function<void()>& work);

    Context& ctx_;
    SuppliersTable table_; // remembers the base it listed
    QTableWidget* grid_;
    QMenu* popup_;
    bool loading_ = false;
};

} // namespace reference
} // namespace darvela
