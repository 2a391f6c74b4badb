#pragma once

#include "core/records.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace darvela {

// One row of the product statement: a product and its totals over the composed menus.
struct VedProdRow {
    QString code;
    double gross = 0;
    double net = 0;
    double portions = 0;
    QString fullName;
};

// The menus being composed: per menu its dish lines, and per dish line the list of its costed
// product lines, which the line's ID names by number. Lists are numbered from 1, as the keys
// of the trees number them. A window that must not disturb the menus being composed (the
// preliminary costing) keeps a model of its own.
class MenuModel {
public:
    MenuModel() { resetDishProds(); }

    // aMenuRation and aMenuNames, re-created together: one empty menu per name.
    void recreateMenus(const QStringList& names);
    int menuCount() const { return int(menus_.size()); }
    // The dish lines of menu k (1..menuCount()); any other k is an error.
    colBludo& menu(int k);
    const colBludo& menu(int k) const;
    QString menuName(int k) const;
    bool anyDish() const;

    // aDishProds: at least one list; list n (1-based) is created on first touch.
    colBludo& dishProds(int n);
    // List n as it stands; a number outside 1..dishProdsCount() is an error.
    const colBludo& dishProds(int n) const;
    int dishProdsCount() const { return int(dishProds_.size()); }
    void resetDishProds();
    // The list for a new dish line: the single empty list while no dish line names it, or a
    // new one.
    int newDishProds();
    // Removes list n; later lists move down and every dish line that named them follows.
    void removeDishProds(int n);

    colBludo Rec_Cards;
    std::vector<clsProds> Rec_Summ;
    std::vector<VedProdRow> aVedProd;

private:
    struct Menu {
        QString name;
        colBludo lines;
    };
    std::vector<Menu> menus_;
    std::vector<colBludo> dishProds_;
};

} // namespace darvela
