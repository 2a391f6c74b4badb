#pragma once

// The kitchen of the menu tests: a costing base with its saved-menus table, prices of three
// products, two points of sale, and a dish base of two groups.

#include "costing/kitchen.h"
#include "data/indexes.h"

namespace darvela::testing {

class MenuKitchen : public Kitchen {
public:
    MenuKitchen() {
        costingSql(QStringLiteral(
            "DROP TABLE Menu;"
            "CREATE TABLE Menu(ID INTEGER PRIMARY KEY AUTOINCREMENT, NameMenu TEXT, Date TEXT, "
            "ID_Real INTEGER, NameBl TEXT, KodProd INTEGER, Out DOUBLE, Kol DOUBLE, Price DOUBLE, "
            "Brutto DOUBLE, Netto DOUBLE, SN TEXT, FN TEXT, BaseName TEXT);"
            "CREATE TABLE dt101(ID INTEGER PRIMARY KEY, l1 TEXT);"
            "INSERT INTO dt101 VALUES (1, 'База');"
            "ALTER TABLE dt105 ADD COLUMN Pref TEXT;"
            "ALTER TABLE dt102 ADD COLUMN Date TEXT;"
            "INSERT INTO dt105(ID, Koef, Pref) VALUES (2, 0.001, 'кг');"
            // An egg weighs 40 g: a price per piece is 1/40 of it per gram.
            "INSERT INTO dt105(ID, Koef, Pref) VALUES (3, 0.025, 'шт');"
            "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '0');"
            "INSERT INTO dt103(ID, l1, l2) VALUES (2, 'Кафе', '30');"
            "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (1, 1, 2, 40);"
            "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (2, 1, 2, 30);"
            "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (3, 1, 3, 8);"));
        recipeTable(QStringLiteral("t1"), QStringLiteral("Первые блюда"));
        header(QStringLiteral("t1"), QStringLiteral("Борщ"), QStringLiteral("250"));
        product(QStringLiteral("t1"), QStringLiteral("Борщ"), 1, QStringLiteral("Свекла"),
                QStringLiteral("60"), QStringLiteral("50"));
        product(QStringLiteral("t1"), QStringLiteral("Борщ"), 2, QStringLiteral("Картофель"),
                QStringLiteral("80"), QStringLiteral("60"));
        header(QStringLiteral("t1"), QStringLiteral("Суп гороховый"), QStringLiteral("300"),
               QStringLiteral("2"), QStringLiteral("bld0002"));
        product(QStringLiteral("t1"), QStringLiteral("Суп гороховый"), 2,
                QStringLiteral("Картофель"), QStringLiteral("100"), QStringLiteral("75"),
                QStringLiteral("bld0002"));
        recipeTable(QStringLiteral("t2"), QStringLiteral("Вторые блюда"));
        header(QStringLiteral("t2"), QStringLiteral("Омлет"), QStringLiteral("150"),
               QStringLiteral("3"), QStringLiteral("bld0003"));
        product(QStringLiteral("t2"), QStringLiteral("Омлет"), 3, QStringLiteral("Яйцо"),
                QStringLiteral("80"), QStringLiteral("80"), QStringLiteral("bld0003"));
        setting("bShowDopBB", QStringLiteral("0"));
    }

    // Starts, with the indexes that the data tool gives every costing base.
    Context& startWithIndexes() {
        Context& ctx = start();
        data::createKnownIndexes(ctx.connections.db(1));
        return ctx;
    }
};

} // namespace darvela::testing
