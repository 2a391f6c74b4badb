#include "core/menu_model.h"

#include "platform/error.h"

namespace darvela {

namespace {

Error noMenu(int k) {
    return Error(errc::IndexOutOfRange, QStringLiteral("Нет меню с номером %1").arg(k));
}

} // namespace

void MenuModel::recreateMenus(const QStringList& names) {
    menus_.clear();
    for (const QString& n : names)
        menus_.push_back(Menu{n, {}});
}

colBludo& MenuModel::menu(int k) {
    if (k < 1 || k > menuCount())
        throw noMenu(k);
    return menus_[size_t(k - 1)].lines;
}

const colBludo& MenuModel::menu(int k) const {
    if (k < 1 || k > menuCount())
        throw noMenu(k);
    return menus_[size_t(k - 1)].lines;
}

QString MenuModel::menuName(int k) const {
    if (k < 1 || k > menuCount())
        throw noMenu(k);
    return menus_[size_t(k - 1)].name;
}

bool MenuModel::anyDish() const {
    for (const Menu& m : menus_)
        if (m.lines.Count() > 0)
            return true;
    return false;
}

colBludo& MenuModel::dishProds(int n) {
    if (n < 1)
        throw Error(errc::IndexOutOfRange, QStringLiteral("Индекс вне диапазона"));
    if (n > dishProdsCount())
        dishProds_.resize(size_t(n));
    return dishProds_[size_t(n - 1)];
}

const colBludo& MenuModel::dishProds(int n) const {
    if (n < 1 || n > dishProdsCount())
        throw Error(errc::IndexOutOfRange, QStringLiteral("Индекс вне диапазона"));
    return dishProds_[size_t(n - 1)];
}

void MenuModel::resetDishProds() {
    dishProds_.assign(1, colBludo{});
}

int MenuModel::newDishProds() {
    // The single empty list is free while no dish line names it; the line that is to name it
    // may already be in its menu. A dish without products keeps its empty list to itself.
    // Looked for only then: a walk of every line at every add would make adding a group of
    // dishes grow with the square of its size.
    const auto named = [this] {
        for (const Menu& m : menus_)
            for (const clsProds& line : m.lines)
                if (line.ID == QLatin1String("1"))
                    return true;
        return false;
    };
    if (dishProds_.size() == 1 && dishProds_[0].empty() && !named())
        return 1;
    dishProds_.emplace_back();
    return dishProdsCount();
}

void MenuModel::removeDishProds(int n) {
    if (n < 1 || n > dishProdsCount())
        throw Error(errc::IndexOutOfRange, QStringLiteral("Индекс вне диапазона"));
    if (dishProds_.size() == 1) {
        resetDishProds();
        return;
    }
    dishProds_.erase(dishProds_.begin() + (n - 1));
    for (Menu& m : menus_)
        for (clsProds& line : m.lines) {
            const int id = line.ID.toInt();
            if (id > n)
                line.ID = QString::number(id - 1);
        }
}

} // namespace darvela
