#include "core/ui/date_box.h"

#include "core/error_reporter.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <optional>

namespace darvela {

namespace {

bool isSeparator(QChar c) {
    return QStringLiteral(".,/-").contains(c);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digits typed for each part of the date, day, month and year, from the part that typing
// began with. A day or a month is ended by its second digit or by a point, the year by its
// fourth digit.
struct TypedParts {
    QString part[3];
    bool complete = false; // the year has its four digits
};

// Nothing when the text cannot begin a date: a point with no digit before it, after the year,
// or a digit beyond the year's fourth.
std::optional<TypedParts> readTyped(const QString& typed, int first) {
    TypedParts t;
    int p = first;
    bool full = false; // the part has all its digits; the next digit begins the next part
    for (const QChar c : typed) {
        if (isDigit(c)) {
            if (full) {
                ++p;
                full = false;
            }
            if (p > 2)
                return std::nullopt;
            t.part[p] += c;
            full = t.part[p].size() == (p == 2 ? 4 : 2);
        } else {
            if (p == 2 || t.part[p].isEmpty())
                return std::nullopt;
            ++p;
            full = false;
        }
    }
    t.complete = p == 2 && t.part[2].size() == 4;
    return t;
}

// Whether the parts typed can still make a date: each part with all its digits within its
// range, a day from 1 to 31, a month from 1 to 12, a year within the box's years.
bool possible(const TypedParts& t, int firstYear, int lastYear) {
    const auto within = [](const QString& part, int digits, int low, int high) {
        return part.size() < digits || (part.toInt() >= low && part.toInt() <= high);
    };
    return within(t.part[0], 2, 1, 31) && within(t.part[1], 2, 1, 12) &&
           within(t.part[2], 4, firstYear, lastYear);
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

} // namespace

DateBox::DateBox(Prompts& prompts, const QDate& date, QWidget* parent)
    : QDateEdit(date, parent), prompts_(prompts) {
    // The calendar names its months and days in Russian whatever the host's language.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    calendarWidget()->installEventFilter(this);
}

void DateBox::showTyped() {
    // The parts before the one typing began with stay as shown. The box's own reading of its
    // text is held off: it would check each part against the others shown.
    const QString before = numbers::formatDate(date()).left(3 * firstPart_);
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(before + typed_);
    lineEdit()->setCursorPosition(lineEdit()->text().size());
}

void DateBox::drop() {
    typed_.clear();
    setDate(date()); // writes the date shown again
}

void DateBox::type(QChar c) {
    if (!typing())
        firstPart_ = fromDay_ ? 0 : std::clamp(currentSectionIndex(), 0, 2);
    const QString longer = typed_ + (isSeparator(c) ? QChar(u'.') : c);
    auto parts = readTyped(longer, firstPart_);
    const int firstYear = minimumDate().year();
    const int lastYear = maximumDate().year();
    if (firstPart_ > 0 && (!parts || !possible(*parts, firstYear, lastYear))) {
        // What cannot be the month or the year on from there is a whole date, typed where the
        // cursor happened to stand: it is read from the day.
        if (auto whole = readTyped(longer, 0); whole && possible(*whole, firstYear, lastYear)) {
            firstPart_ = 0;
            parts = whole;
        }
    }
    if (!parts)
        return;
    typed_ = longer;
    showTyped();
    if (parts->complete && finish())
        setCurrentSection(QDateTimeEdit::YearSection); // Tab now leaves the box
}

bool DateBox::finish() {
    const TypedParts t = readTyped(typed_, firstPart_).value_or(TypedParts{});
    const QDate shown = date();
    typed_.clear();
    fromDay_ = true; // the next date typed begins anew
    const QString day = t.part[0].isEmpty() ? QString::number(shown.day()) : t.part[0];
    const QString month = t.part[1].isEmpty() ? QString::number(shown.month()) : t.part[1];
    QString year = t.part[2].isEmpty() ? QString::number(shown.year()) : t.part[2];
    // Two digits are a year of this century, as the office writes it.
    if (year.size() == 2)
        year = QStringLiteral("20") + year;
    const QDate typed =
        year.size() == 4 ? QDate(year.toInt(), month.toInt(), day.toInt()) : QDate();
    if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
        setDate(typed);
        return true;
    }
    drop();
    prompts_.message(QStringLiteral("Такой даты нет: ") + day.rightJustified(2, u'0') +
                         QLatin1Char('.') + month.rightJustified(2, u'0') + QLatin1Char('.') +
                         year + QLatin1Char('.') + CR + QStringLiteral("Осталась дата ") +
                         numbers::formatDate(shown) + QLatin1Char('.'),
                     Prompts::Icon::Warning, QString());
    return false;
}

void DateBox::showCalendar() {
    if (typing() && !finish())
        return;
    // The box opens its calendar only on a press of its arrow, found as the box finds it.
    QStyleOptionComboBox combo;
    combo.initFrom(this);
    combo.editable = true;
    combo.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // The calendar moves the date with its selection; Esc goes back to the date it opened on,
    // as a list does.
    if (watched == static_cast<QObject*>(calendarWidget()) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        setDate(opened_);
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_F4 && held == Qt::NoModifier) ||
        (key == Qt::Key_Down && held == Qt::AltModifier)) {
        event->accept();
        showCalendar();
        return;
    }
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    if (plain && (isDigit(c) || (typing() && isSeparator(c)))) {
        event->accept();
        type(c);
        return;
    }
    if (typing()) {
        event->accept();
        if (key == Qt::Key_Backspace) {
            typed_.chop(1);
            if (typing())
                showTyped();
            else
                drop();
            return;
        }
        if (key == Qt::Key_Escape) {
            drop();
            return;
        }
        // Other characters are not part of a date; Shift comes before the comma.
        if (isModifierKey(key) || (plain && c.isPrint()))
            return;
        // Enter, the arrows and the like act on the date typed, once it is taken.
        if (!finish())
            return;
    }
    if (plain && isSeparator(c)) {
        // As a plain point, which steps to the next part: a Russian keyboard gives the comma
        // with Shift, and Shift would make the box take the key for a selection.
        QKeyEvent point(event->type(), Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        QDateEdit::keyPressEvent(&point);
        event->setAccepted(point.isAccepted());
        fromDay_ = false;
        return;
    }
    // A part chosen by the arrows is the one typed next.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End)
        fromDay_ = false;
    QDateEdit::keyPressEvent(event);
}

bool DateBox::focusNextPrevChild(bool next) {
    if (!typing()) {
        fromDay_ = false; // Tab within the box goes from part to part
        return QDateEdit::focusNextPrevChild(next);
    }
    // Tab after a date typed leaves the box; a date refused keeps it, to be typed again.
    if (!finish())
        return true;
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void DateBox::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    typed_.clear();
    // By the keyboard the date is typed from its start, from whichever side the focus came.
    fromDay_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
               event->reason() == Qt::ShortcutFocusReason;
    if (fromDay_)
        setSelectedSection(QDateTimeEdit::DaySection);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    if (typing())
        finish();
    QDateEdit::focusOutEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    if (typing() && !finish()) {
        event->accept();
        return;
    }
    opened_ = date();
    fromDay_ = false; // typing goes where the click put the cursor
    QDateEdit::mousePressEvent(event);
}

void DateBox::wheelEvent(QWheelEvent* event) {
    if (typing() && !finish()) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

} // namespace darvela
