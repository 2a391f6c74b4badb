#include "core/ui/access_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcutEvent>
#include <QTabBar>
#include <functional>
#include <vector>

namespace darvela {

namespace {

// A control of a window that underlines the letter, and what its access key does.
struct Claimant {
    QWidget* control;
    std::function<void(bool alone)> activate;
};

bool underlines(const QString& text, const QKeySequence& key) {
    return !text.isEmpty() && QKeySequence::mnemonic(text) == key;
}

void focus(QWidget* w) {
    if (w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::ShortcutFocusReason);
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

// As Qt's own controls answer their access key: a label gives the focus to its buddy (and
// presses a buddy button), a button is pressed, a tab is chosen. A letter that two controls of
// the window share only moves the focus.
std::vector<Claimant> claimants(QWidget* window, const QKeySequence& key) {
    std::vector<Claimant> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QWidget* buddy = label->buddy();
            if (buddy && buddy->isEnabled() && underlines(label->text(), key))
                found.push_back({label, [buddy](bool alone) {
                                     focus(buddy);
                                     if (auto* b = qobject_cast<QAbstractButton*>(buddy);
                                         b && alone)
                                         b->animateClick();
                                 }});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (underlines(button->text(), key))
                found.push_back({button, [button](bool alone) {
                                     if (alone)
                                         button->animateClick();
                                     else
                                         focus(button);
                                 }});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (underlines(group->title(), key))
                found.push_back({group, [group](bool) {
                                     if (group->isCheckable())
                                         group->setChecked(!group->isChecked());
                                     else if (QWidget* next = group->nextInFocusChain();
                                              next && group->isAncestorOf(next))
                                         focus(next);
                                 }});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && underlines(tabs->tabText(i), key))
                    found.push_back({tabs, [tabs, i](bool) { tabs->setCurrentIndex(i); }});
        }
    }
    return found;
}

} // namespace

AccessKeys::AccessKeys(QMdiArea* area, QObject* parent) : QObject(parent), area_(area) {
    qApp->installEventFilter(this);
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut)
        return false;
    const auto* se = static_cast<QShortcutEvent*>(event);
    // Only a letter that two controls claim is handed out in turn; one claimed once is Qt's.
    if (!se->isAmbiguous())
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != area_->window())
        return false;
    QMdiSubWindow* active = area_->activeSubWindow();
    QWidget* focused = QApplication::focusWidget();
    if (!active || !active->widget() || !focused || !active->isAncestorOf(focused))
        return false;
    const std::vector<Claimant> mine = claimants(active->widget(), se->key());
    if (mine.empty())
        return false;
    const int n = int(mine.size());
    int& turn = turns_[se->key()];
    mine[size_t(turn % n)].activate(n == 1);
    turn = (turn + 1) % n;
    return true;
}

} // namespace darvela
