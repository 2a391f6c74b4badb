#pragma once

#include <QDateEdit>

namespace darvela {

class Prompts;

// A date as the clerk types it: "03.02.2027", "3.2.2027", "03022027" or "01.09.25", a comma, a
// slash or a dash serving as the point. What is typed is held as typed and checked whole, never
// part by part against the month and year on show; a whole date is read from its day wherever
// the cursor stood. A date with a four-digit year is taken at its last digit, any other when
// the clerk leaves the box or presses Enter, the parts not typed coming from the date shown. A
// date that does not exist is refused with a message, and the box keeps its last date. Reached
// by Tab or Shift+Tab the box starts at the day; F4 and Alt+Down open the calendar, as they
// open a list.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    DateBox(Prompts& prompts, const QDate& date, QWidget* parent = nullptr);

    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typing() const { return !typed_.isEmpty(); }
    // Takes the character when the text stays the start of a date; a date complete with it is
    // taken at once.
    void type(QChar c);
    // Takes what was typed, or refuses it with the message; false when refused.
    bool finish();
    // Shows the box's date again, dropping what was typed.
    void drop();
    void showTyped();

    Prompts& prompts_;
    int firstPart_ = 0;    // the part of the date that typing began with: 0 day, 1 month, 2 year
    QString typed_;        // as typed from there, each separator as a point
    QDate opened_;         // the date when the calendar was last opened
    bool fromDay_ = false; // the next date typed begins with the day, wherever the cursor is
};

} // namespace darvela
