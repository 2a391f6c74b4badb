#pragma once

#include <QDateEdit>

namespace darvela {

// A date as the clerk types it, "03.02.2027", "3.2.2027" or "03022027": a separator after a
// day or month that was typed whole is not taken for a step to the next part, and a comma or
// a slash serves as the point. Reached by Tab or Shift+Tab, the box starts at the day.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool stepped_ = false; // the last digit filled its part and moved on to the next
};

} // namespace darvela
