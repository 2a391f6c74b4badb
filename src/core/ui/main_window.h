#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QCloseEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace darvela {

class Guard;

// mdiMain: the frame of the program. Its menu holds every command; app/ ties each command to
// what it opens, and a command without a tie stays disabled. Child windows live in the MDI
// area, one of each kind.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    // The command of a menu item by the item's name (such as "base_prod"); nullptr for none.
    QAction* command(const QString& name) const;
    // Ties a command to its action, run under the guard as the command's click handler, and
    // enables it.
    void onCommand(const Guard& guard, const QString& name, std::function<void()> action);

    // Shows the single child window of that name: brings it to the front when it is open,
    // else makes it with the factory and shows it. Returns the window.
    QWidget* openChild(const QString& name, const std::function<QWidget*()>& factory);
    QWidget* child(const QString& name) const;
    static constexpr const char* AsksBeforeClosing = "asksBeforeClosing";
    QMdiArea* mdiArea() const { return mdi_; }

    // Update_Cap.
    void Update_Cap(const QString& dbWS);
    // The status line (lblMEss).
    void setStatus(const QString& text);
    QString status() const;

protected:
    // Closes every child window first, each through its own close handling; one that refuses
    // keeps the program open, and every other child with it: a child that may refuse (it asks
    // first) says so by the property AsksBeforeClosing, and is closed before the others.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl+F4 pressed in a list, calendar or menu open over a child window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void fitIntoArea(QMdiSubWindow* sub) const;

    QMdiArea* mdi_;
    QLabel* lblMEss_;
    QHash<QString, QAction*> commands_;
    QHash<QString, QPointer<QMdiSubWindow>> children_;
};

} // namespace darvela
