#pragma once

#include "costing/preliminary_costing.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace darvela {

struct Context;
class GridLayout;

namespace costing {

// fCalcMini: costs one dish of the dish base for a point of sale and a yield, and shows its
// costing card. A double click on a dish, or Enter on it, costs it.
class PreliminaryCostingWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // The clock gives the moment of a costing: its month chooses the seasonal percentages,
    // and the card is registered at it.
    explicit PreliminaryCostingWindow(Context& ctx, Clock clock = &QDateTime::currentDateTime,
                                      QWidget* parent = nullptr);
    ~PreliminaryCostingWindow() override;

    static constexpr const char* Name = "fCalcMini";

    // Wide enough for the card's four columns beside the tree.
    QSize sizeHint() const override { return {1100, 560}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillBases();
    void loadDishes(QTreeWidgetItem* base);
    void costSelected();
    void formGrid();
    void showCard();

    Context& ctx_;
    Clock clock_;
    PreliminaryCosting costing_;
    QLabel* lblReal_;
    QComboBox* cboReal_;
    QLabel* lblBl_;
    QTreeWidget* tvBases_;
    QLabel* lOut_;
    QLineEdit* tOut_;
    QTableWidget* sCalc_;
    std::unique_ptr<GridLayout> layout_;
};

} // namespace costing
} // namespace darvela
