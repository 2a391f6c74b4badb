#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace darvela {

class Guard;
class Settings;

namespace reference {

// frmPostavkaNew, "Поставка продуктов": the header and lines of a delivery note, laid out but
// neither filled nor stored. It keeps only its placement and column widths.
class DeliveryWindow : public QWidget {
    Q_OBJECT
public:
    DeliveryWindow(const Guard& guard, Settings& settings, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* frame();

    Settings& settings_;
    bool loading_ = true;
    QLineEdit* txtNumNak_;
    QLineEdit* txtSubNumNak_;
    QDateEdit* dtpDate_;
    QComboBox* cboSeller_;
    QTableWidget* sgrNakl_;
};

} // namespace reference
} // namespace darvela
