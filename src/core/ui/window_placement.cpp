#include "core/ui/window_placement.h"

#include "core/settings.h"
#include "platform/error.h"
#include "platform/numbers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace darvela {

namespace {

QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

std::optional<int> pixels(const Settings& s, const QString& section, const char* key) {
    const auto v = numbers::parse(s.get(section, QString::fromLatin1(key)));
    if (!v || std::abs(*v) > 1e8)
        return std::nullopt;
    return int(std::lround(*v / TwipsPerPixel));
}

// Changes only whether the window is minimised, maximised or neither. The whole state holds
// whether a child window is the active one too: taking that away shows the child again from
// inside the change, and a window placing itself when shown would be placed within its own
// placing.
void setSizeState(QWidget* frame, Qt::WindowState size) {
    constexpr Qt::WindowStates sizes =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates now = frame->windowState();
    const Qt::WindowStates wanted = (now & ~sizes) | size;
    if (wanted != now)
        frame->setWindowState(wanted);
}

} // namespace

void resizeToDrawn(QWidget* window, int widthTwips, int heightTwips) {
    QWidget* frame = frameOf(window);
    QSize room = frame->screen() ? frame->screen()->availableGeometry().size() : QSize();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        room = sub->mdiArea()->viewport()->size();
    QSize size = frame->sizeHint().expandedTo(
        QSize(widthTwips / TwipsPerPixel, heightTwips / TwipsPerPixel));
    if (!room.isEmpty())
        size = size.boundedTo(room);
    frame->resize(size);
}

void closeWindow(QWidget* window) {
    if (window)
        frameOf(window)->close();
}

void Save_Form_Pos(Settings& s, QWidget* window) {
    if (!window)
        return;
    QWidget* frame = frameOf(window);
    const QString section = window->windowTitle();
    const Qt::WindowStates st = frame->windowState();
    const QString state = st & Qt::WindowMinimized   ? QStringLiteral("1")
                          : st & Qt::WindowMaximized ? QStringLiteral("2")
                                                     : QStringLiteral("0");
    // Called on every resize, inside the event: a settings file that cannot be written costs
    // the placement, not a message per resize, and not the program.
    try {
        s.set(section, QStringLiteral("WindowState"), state);
        if (state != QLatin1String("0"))
            return;
        const QRect g = frame->geometry();
        s.set(section, QStringLiteral("Height"), QString::number(g.height() * TwipsPerPixel));
        s.set(section, QStringLiteral("Width"), QString::number(g.width() * TwipsPerPixel));
        s.set(section, QStringLiteral("Top"), QString::number(g.top() * TwipsPerPixel));
        s.set(section, QStringLiteral("Left"), QString::number(g.left() * TwipsPerPixel));
    } catch (const Error&) {
    }
}

void Load_Form_Pos(const Settings& s, QWidget* window) {
    if (!window)
        return;
    QWidget* frame = frameOf(window);
    const QString section = window->windowTitle();
    const QString state = s.get(section, QStringLiteral("WindowState"));
    if (state == QLatin1String("2")) {
        setSizeState(frame, Qt::WindowMaximized);
        return;
    }
    // A window is never restored minimised.
    if (state == QLatin1String("1") || state == QLatin1String("0"))
        setSizeState(frame, Qt::WindowNoState);
    QRect g = frame->geometry();
    if (auto h = pixels(s, section, "Height"); h && *h > 0)
        g.setHeight(*h);
    if (auto w = pixels(s, section, "Width"); w && *w > 0)
        g.setWidth(*w);
    if (auto t = pixels(s, section, "Top"))
        g.moveTop(*t);
    if (auto l = pixels(s, section, "Left"))
        g.moveLeft(*l);
    frame->setGeometry(g);
}

} // namespace darvela
