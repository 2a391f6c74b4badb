#pragma once

#include "core/guard.h"
#include "reference/prices.h"
#include "reference/product_base.h"

#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace darvela {

struct Context;

namespace reference {

class MarkupGrid;
class PickList;
class PriceGrid;
class ProcessingGrid;
class TypeAheadList;

// frmProdNew, "Продукты": the editor of the product base. Lists the products, shows one (the
// product on show, by its code) with its names, seasonal flag and three grids.
class ProductWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProductWindow(Context& ctx, QWidget* parent = nullptr);
    ~ProductWindow() override;

    // The code of the product on show; nothing when none is.
    std::optional<int> currentCode() const { return code_; }

    // Show_Act_Prod and Button for the product at a position of the list (from 0).
    void showAt(int index);
    void Show_Act_Prod();
    void Button();
    void LoadProds();

    // The commands of the popup menu.
    void addProduct();
    void deleteProduct();
    void storeNames();
    void openPickList();
    void moveTo(int index);

    QMenu* popup() const { return popup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void build();
    void buildPopup();
    int indexOf(int code) const;
    void setStoreEnabled(bool on);
    bool run(const char* procedure, const std::function<void()>& work);

    Context& ctx_;
    Guard guard_;
    ProductBase products_;
    PriceTable prices_;
    std::vector<ProductItem> items_;
    std::optional<int> code_;
    enum class Placement { None, Placing, Placed } placement_ = Placement::None;

    TypeAheadList* lProds_;
    QLabel* lFind_;
    QLineEdit* txtFN_;
    QLineEdit* txtSN_;
    QCheckBox* chkSez_;
    QLabel* lblCodeActProd_;
    PriceGrid* sgrPrice_;
    MarkupGrid* sgrNac_;
    ProcessingGrid* sgrMeh_;
    QPushButton* cmdAdd_;
    QPushButton* cmdDel_;
    QPushButton* cmdSpis_;
    QPushButton* cmdFirst_;
    QPushButton* cmdBack_;
    QPushButton* cmdForw_;
    QPushButton* cmdEnd_;
    QPushButton* cmdUpdate_;
    QMenu* popup_;
    QList<QAction*> items10_;
};

} // namespace reference
} // namespace darvela
