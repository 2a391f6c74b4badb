/*
 * Notes which bases connections 1 and 2 were on when the window's contents were taken, and
 * compares on request to tell whether they were switched since. The connection watch merely passes
 * the news to the window.
 */
#include "menus/menu_bases.h"

#include "core/context.h"
#include "menus/dish_source.h"

namespace darvela::menus {

MenuBases::MenuBases(Context& ctx, const DishSource& dishes, std::function<void()> switched)
    : ctx_(ctx), dishes_(dishes),
      composed_(ctx.connections, 1,
                QStringLiteral("База калькуляций была переключена: окно показывает меню прежней "
                               "базы.")),
      points_(ctx.connections, 1, QString()), products_(ctx.connections, 2, QString()) {
    watch_ = ctx_.connections.watch([told = std::move(switched)](int) { told(); });
    composed_.remember();
    points_.remember();
    products_.remember();
}

MenuBases::~MenuBases() {
    ctx_.connections.unwatch(watch_);
}

void MenuBases::composedHere() {
    composed_.remember();
    told_ = false;
}

// The told_ flag makes this answer true once per switch: the next call gives false, until the
// composed base is back in use or composedHere() resets it.
bool MenuBases::tellSwitch() {
    if (composed_.same()) {
        told_ = false;
        return false;
    }
    if (told_)
        return false;
    told_ = true;
    return true;
}

bool MenuBases::productsSwitched() const {
    // A product base that did not open at start-up is no base to follow.
    return ctx_.connections.isOpen(2) && !products_.same();
}

bool MenuBases::dishesSwitched() const {
    return dishes_.switched();
}

} // namespace darvela::menus
