#pragma once

#include <QDialog>

class QLabel;
class QTimer;
class QWidget;

namespace darvela {
class Guard;
}

namespace darvela::reference {

// frmAbout2: the version, the build number and the credits, which rise without end in the gap
// between the upper and the lower panel.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const Guard& guard, QWidget* parent = nullptr);

    // One tick of the timer: 5 twips up, and back behind the lower panel once the text's
    // bottom edge meets the upper panel's.
    void tick();
    int creditsTop() const; // in twips
    QTimer* timer() const { return timText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* lblText_;
    QTimer* timText_;
    int topTwips_ = 0;
};

} // namespace darvela::reference
