/*
 * Converts the frame's geometry between pixels and the twips kept in the settings. Loading reads
 * the state first and turns to size and position only when it is empty or "0". Each of the four
 * values is then applied by itself, so one that is missing or unusable leaves the frame's present
 * value.
 */
#include "menus/ui/menu_window_placement.h"

#include "core/settings.h"
#include "core/ui/window_placement.h"
#include "platform/numbers.h"

#include <QWidget>
#include <cmath>
#include <optional>

namespace darvela::menus {

namespace {

const QString Section = QStringLiteral("Меню");

// A stored value in pixels; one that is no number is left alone, as a missing one is.
std::optional<int> pixels(const Settings& s, const char* key) {
    const auto v = numbers::parse(s.get(Section, QString::fromLatin1(key)));
    // The limit is tested before the narrowing to int, so a huge stored number is dropped instead
    // of converted.
    if (!v || std::abs(*v) > 1e8)
        return std::nullopt;
    return int(std::lround(*v / TwipsPerPixel));
}

} // namespace

void loadMenuWindowPlacement(const Settings& s, QWidget* frame) {
    const QString state = s.get(Section, QStringLiteral("WindowState"));
    if (!state.isEmpty() && state != QLatin1String("0")) {
        setSizeState(frame, Qt::WindowMaximized);
        return;
    }
    QRect g = frame->geometry();
    if (auto h = pixels(s, "Height"); h && *h > 0)
        g.setHeight(*h);
    if (auto w = pixels(s, "Width"); w && *w > 0)
        g.setWidth(*w);
    // moveTop and moveLeft shift the rectangle and keep the size set above; setTop and setLeft
    // would stretch it. Negative positions are accepted, unlike sizes.
    if (auto t = pixels(s, "Top"))
        g.moveTop(*t);
    if (auto l = pixels(s, "Left"))
        g.moveLeft(*l);
    frame->setGeometry(g);
}

void saveMenuWindowPlacement(Settings& s, const QWidget* frame) {
    const QRect g = frame->geometry();
    s.set(Section, QStringLiteral("Height"), QString::number(g.height() * TwipsPerPixel));
    s.set(Section, QStringLiteral("Width"), QString::number(g.width() * TwipsPerPixel));
    s.set(Section, QStringLiteral("Top"), QString::number(g.top() * TwipsPerPixel));
    s.set(Section, QStringLiteral("Left"), QString::number(g.left() * TwipsPerPixel));
    const Qt::WindowStates st = frame->windowState();
    // Minimised is tested first, so a window minimised while maximised is stored as "1".
    s.set(Section, QStringLiteral("WindowState"),
          st & Qt::WindowMinimized   ? QStringLiteral("1")
          : st & Qt::WindowMaximized ? QStringLiteral("2")
                                     : QStringLiteral("0"));
}

} // namespace darvela::menus
