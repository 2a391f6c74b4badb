#pragma once

// The kitchen of the costing tests with the reference tables whole: the product table with its
// names, standard value and twelve variants, and the price, supplier and unit tables of the
// costing base as the product window edits them.

#include "costing/kitchen.h"

namespace darvela::testing {

class ReferenceKitchen : public Kitchen {
public:
    ReferenceKitchen() {
        QString cols;
        for (int n = 1; n <= 12; ++n)
            cols += QStringLiteral(", \"Список%1\" TEXT").arg(n);
        for (int n = 1; n <= 12; ++n)
            cols += QStringLiteral(", \"Потери%1\" REAL").arg(n);
        productSql(QStringLiteral("DROP TABLE dt010; CREATE TABLE dt010(\"Код\" INTEGER PRIMARY "
                                  "KEY AUTOINCREMENT, \"имя\" TEXT, \"имя2\" TEXT, l72 INTEGER "
                                  "DEFAULT 0, \"Out\" REAL DEFAULT 100%1);")
                       .arg(cols));
        costingSql(QStringLiteral(
            "DROP TABLE dt102; DROP TABLE dt105;"
            "CREATE TABLE dt101(ID INTEGER PRIMARY KEY AUTOINCREMENT, l1 TEXT, l2 TEXT);"
            "CREATE TABLE dt102(ID INTEGER PRIMARY KEY AUTOINCREMENT, KodProd INTEGER, ID_Sel "
            "INTEGER DEFAULT NULL, ID_Real INTEGER DEFAULT NULL, EdI INTEGER DEFAULT 1, Kol REAL, "
            "Price REAL, Nac REAL, Date TEXT);"
            "CREATE TABLE dt105(ID INTEGER PRIMARY KEY AUTOINCREMENT, Pref TEXT, Koef REAL);"));
    }

    Database& products() { return context->connections.db(2); }
    // One value of the first row a query gives.
    QVariant costingValue(const QString& sql) { return first(costing(), sql); }
    QVariant productValue(const QString& sql) { return first(products(), sql); }

private:
    static QVariant first(Database& db, const QString& sql) {
        const Rows rows = db.query(sql);
        return rows.empty() ? QVariant() : rows.front().value(0);
    }
};

} // namespace darvela::testing
