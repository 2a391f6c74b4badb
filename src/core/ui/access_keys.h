#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>

class QMdiArea;
class QWidget;

namespace darvela {

// The access keys of the active child window come before the main menu's: where a control of
// that window and a menu title underline the same letter, Alt with the letter reaches the
// control every time, instead of the two in turn. A letter that no control of the active window
// claims still opens its menu.
class AccessKeys : public QObject {
    Q_OBJECT
public:
    // Watches the shortcuts of the window that holds the area.
    AccessKeys(QMdiArea* area, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* area_;
    QHash<QKeySequence, int> turns_; // several controls of one window with the same letter
};

} // namespace darvela
