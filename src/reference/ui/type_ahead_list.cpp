/*
 * Gathers typed keys into search_ and selects the row that findLowered gives for it. The search
 * runs over lowered_, lower-case copies of the item texts, which must match the list row for row.
 * A key press edits the text and searches from the top; the release of Up or Down searches on from
 * the row the press has reached, so the two handlers depend on each other. kind_ decides which
 * keys the list keeps for its owner's signals.
 */
#include "reference/ui/type_ahead_list.h"

#include <QScrollBar>
#include <algorithm>

#include "reference/type_ahead.h"

#include <QKeyEvent>
#include <QLabel>

namespace darvela::reference {

TypeAheadList::TypeAheadList(Kind kind, QWidget* parent) : QListWidget(parent), kind_(kind) {
    setUniformItemSizes(true); // thousands of rows lay out at once
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Builds the lower-case copies and measures the widest text in one pass, so that neither searching
// nor sizeHint has to go through the items for it again. The search text is left as it was.
void TypeAheadList::setItems(const QStringList& items) {
    clear();
    addItems(items);
    lowered_.clear();
    lowered_.reserve(items.size());
    const QFontMetrics fm = fontMetrics();
    widest_ = 0;
    for (const QString& s : items) {
        lowered_ << s.toLower();
        widest_ = std::max(widest_, fm.horizontalAdvance(s));
    }
    setCurrentRow(-1);
    // The widest text feeds sizeHint, so the layout has to ask for it again.
    updateGeometry();
}

QSize TypeAheadList::sizeHint() const {
    // Wide enough for the longest name, within reason: a very long one is cut at the edge.
    const QSize base = QListWidget::sizeHint();
    const int text = widest_ + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 12;
    const int cap = fontMetrics().averageCharWidth() * 50;
    // With a base width of 256 and a cap of 350, a text of 300 gives 300, 500 gives 350 and 100
    // gives 256. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    return {std::clamp(text, base.width(), std::max(base.width(), cap)), base.height()};
}

void TypeAheadList::renameItem(int row, const QString& text) {
    if (row < 0 || row >= count())
        return;
    item(row)->setText(text);
    // Without this the search would still find the old name.
    lowered_[row] = text.toLower();
}

void TypeAheadList::removeItemAt(int row) {
    if (row < 0 || row >= count())
        return;
    // takeItem hands the item over to the caller, so it must be deleted here. The copy in lowered_
    // goes with it, or later rows would be found one place off.
    delete takeItem(row);
    lowered_.removeAt(row);
}

void TypeAheadList::clearSearch() {
    search_.clear();
    showSearch();
}

void TypeAheadList::showSearch() {
    if (label_) {
        label_->setText(search_);
        label_->adjustSize();
    }
}

// A negative row changes nothing, so the previous selection stays.
void TypeAheadList::select(int row) {
    if (row < 0)
        return;
    setCurrentRow(row);
    scrollToItem(item(row));
}

// Each arrival of the focus starts a new search; the selection is not touched here.
void TypeAheadList::focusInEvent(QFocusEvent* event) {
    clearSearch();
    QListWidget::focusInEvent(event);
}

void TypeAheadList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
        key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
        // With nothing selected the focus has left an unselected current item on the first
        // row; the first step selects that row instead of passing over it.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && count() > 0 &&
            selectedItems().isEmpty()) {
            select(0);
            event->accept();
            return;
        }
        QListWidget::keyPressEvent(event);
        return;
    }
    if (kind_ == Kind::ProductList && (key == Qt::Key_Delete || key == Qt::Key_Insert)) {
        event->accept();
        return; // acted on at release, as the window does
    }
    int code = 0;
    QChar typed;
    if (key == Qt::Key_Escape)
        code = KeyEsc;
    else if (key == Qt::Key_Backspace)
        code = (event->modifiers() & Qt::ControlModifier) ? KeyCtrlBackspace : KeyBackspace;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        code = KeyEnter;
        typed = QChar(KeyEnter);
    } else if (!event->text().isEmpty() && key != Qt::Key_Delete &&
               (event->text().at(0).isPrint() || event->text().at(0).unicode() < 32)) {
        // Control characters (Ctrl with a letter) are search text as well.
        typed = event->text().at(0);
        // Only the first character of the event's text counts. Ctrl with A arrives as character 1,
        // which passes the test for codes below 32.
        code = typed.unicode();
    } else {
        QListWidget::keyPressEvent(event);
        return;
    }
    // These two cases come before the search is edited. Esc with a search text, and Enter without
    // a selected item, go on to editSearch.
    if (kind_ == Kind::PickList) {
        if (code == KeyEsc && search_.isEmpty()) {
            emit chosen(-1);
            return;
        }
        // Being current is not enough: the focus can leave the first row current but unselected,
        // and Enter must not choose it.
        if (code == KeyEnter && currentRow() >= 0 && currentItem() && currentItem()->isSelected()) {
            emit chosen(currentRow());
            return;
        }
    }
    if (!editSearch(search_, code, typed)) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Each edit searches from row 0 again, so a shortened text can move the selection back up.
    select(findLowered(lowered_, search_, 0, 1));
    event->accept();
    showSearch();
}

void TypeAheadList::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    // A held key sends repeated releases; only the final one may emit a signal or start a search.
    if (event->isAutoRepeat()) {
        QListWidget::keyReleaseEvent(event);
        return;
    }
    if (kind_ == Kind::ProductList && key == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    if (kind_ == Kind::ProductList && key == Qt::Key_Insert) {
        emit insertPressed();
        return;
    }
    if ((key == Qt::Key_Down || key == Qt::Key_Up) &&
        (!search_.isEmpty() || kind_ == Kind::PickList)) {
        // The list has moved by one item on the press; the search starts there, without wrap.
        const int step = key == Qt::Key_Down ? 1 : -1;
        // If rows 2 and 7 match and row 2 is selected, pressing Down moves to 3 and the release
        // goes on to 7.
        select(findLowered(lowered_, search_, currentRow(), step));
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

} // namespace darvela::reference
