#pragma once

#include "reference/additional_bases.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

namespace darvela {

struct Context;

namespace reference {

// fDopBB_2, fDopBProd, fDopCalc: the choice of an additional dish, product or costing base.
class AdditionalBaseWindow : public QWidget {
    Q_OBJECT
public:
    // onCaption receives the new caption text of the main window after a costing base switch.
    AdditionalBaseWindow(Context& ctx, BaseKind kind, std::function<void(const QString&)> onCaption,
                         QWidget* parent = nullptr);

    // The product-base window refuses to open when the product base did not open at start-up
    // (after saying so); false then.
    static bool mayOpen(Context& ctx, BaseKind kind);

    void installSelected();
    QListWidget* list() const { return lBases_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Context& ctx_;
    BaseKind kind_;
    std::function<void(const QString&)> onCaption_;
    QListWidget* lBases_;
    QPushButton* cInst_;
    bool placed_ = false;
};

} // namespace reference
} // namespace darvela
