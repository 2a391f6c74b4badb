#pragma once

#include <QLineEdit>

namespace darvela::menus {

// txtOut: the yield to which an added recipe is recalculated. It takes a number as every number
// box does, and the separators of a composite yield; Enter asks for the add.
class YieldBox : public QLineEdit {
    Q_OBJECT
public:
    explicit YieldBox(QWidget* parent = nullptr);

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace darvela::menus
