#pragma once

#include "core/shown_base.h"

#include <QString>
#include <functional>
#include <optional>

namespace darvela {
struct Context;
}

namespace darvela::menus {

class DishSource;

// The bases behind the menu window. The menus composed were costed and registered on one
// costing base: none of them is saved, corrected or registered in another. The points of sale
// and the dish tree are read anew when their bases are switched.
class MenuBases {
public:
    // switched: told after any connection was re-pointed, for the window to follow.
    MenuBases(Context& ctx, const DishSource& dishes, std::function<void()> switched);
    ~MenuBases();
    MenuBases(const MenuBases&) = delete;
    MenuBases& operator=(const MenuBases&) = delete;

    // The composed menus are those of the costing base in use: opened, cleared or loaded.
    void composedHere();
    bool composedSame() const { return composed_.same(); }
    // The program's error (errc::BaseSwitched) when the costing base was switched since.
    void check() const { composed_.check(); }
    // True the first time it is asked after the composed menus' base was switched away.
    bool tellSwitch();

    // The point the composed menus were costed for, kept as their base is: every write of them
    // goes under it, and the point box shows it through every switch of bases.
    struct Point {
        int id = -1;
        QString name;
    };
    void composedAt(const Point& point) { point_ = point; }
    void forgetPoint() { point_.reset(); }
    const std::optional<Point>& composedPoint() const { return point_; }

    // The points of sale shown are those of the costing base in use.
    void pointsHere() { points_.remember(); }
    bool pointsSwitched() const { return !points_.same(); }
    bool dishesSwitched() const;
    // The product base was switched since it was last told: dishes are costed from it now.
    bool productsSwitched() const;
    void productsHere() { products_.remember(); }

private:
    Context& ctx_;
    const DishSource& dishes_;
    ShownBase composed_;
    ShownBase points_;
    ShownBase products_;
    std::optional<Point> point_;
    int watch_ = 0;
    bool told_ = false;
};

} // namespace darvela::menus
