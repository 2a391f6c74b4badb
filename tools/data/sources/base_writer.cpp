/*
 * Turns checked product, costing and dish records into database files, and copies ready files,
 * without ever showing a half-made one under its final name. Every public function goes through
 * whole(), which hands a callback a temporary path and renames the result once the callback has
 * returned. The three base writers keep one order inside it: make the schema, open the database,
 * insert within one transaction, commit. The database object lives inside the callback, so it is
 * gone before the rename. Errors leave as exceptions, after the temporary file is removed.
 */
#include "data/sources/base_writer.h"

#include "core/value_codec.h"
#include "data/sources/schema.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace darvela::data {

namespace {

// For "bases/a.mdb" this gives "bases/.a.mdb.part". Staying in the target's own folder keeps the
// final rename within one file system.
QString temporaryBeside(const QString& hostPath) {
    const QFileInfo target(hostPath);
    return target.dir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
}

// Either file may be absent: the results of remove() are ignored, so this can run before anything
// was made as well as after a failure.
void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Makes the file through make(temporary path), then moves it into place.
void whole(const QString& hostPath, const std::function<void(const QString&)>& make) {
    // This early test spares the work of building a base that could not be placed. It doesn't
    // replace the check on rename() below, since the file may appear while make() runs.
    if (QFileInfo::exists(hostPath))
        throw Error(errc::WriteFailed, QStringLiteral("Файл уже существует: ") + hostPath);
    const QString part = temporaryBeside(hostPath);
    // A part left by an interrupted run is ours to replace.
    removeWithJournal(part);
    try {
        make(part);
    } catch (...) {
        // Unwinding has already destroyed the callback's Transaction and Database, so the file is
        // no longer held open by them when it is removed.
        removeWithJournal(part);
        throw;
    }
    QFile::remove(part + QStringLiteral("-journal"));
    // rename() never replaces an existing file: one that appeared meanwhile stays as it is.
    if (!QFile::rename(part, hostPath)) {
        QFile::remove(part);
        throw Error(errc::WriteFailed, QStringLiteral("Не удалось записать файл: ") + hostPath);
    }
}

// Empty text and absent text are stored alike, as a null QVariant.
QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}
// Presence is tested, not the number: a markup of 0 is stored as 0, and only a missing one becomes
// null.
QVariant orNull(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

void writeProductBase(const QString& hostPath, const ProductBase& products) {
    whole(hostPath, [&](const QString& part) {
        schema::makeProductBase(part);
        Database db(part, Database::Mode::ReadWrite);
        // Declared after db, so it is destroyed first: the transaction must end while the
        // connection still exists.
        Transaction t(db);
        for (const auto& [code, p] : products.products) {
            // l72 tells which meaning the Потери columns carry in this row: 1 for percentages by
            // month, 0 for percentages belonging to the named variants in the Список columns.
            Values v = {{QStringLiteral("Код"), code},
                        {QStringLiteral("имя"), p.shortName},
                        {QStringLiteral("имя2"), p.fullName},
                        {QStringLiteral("l72"), p.months ? 1 : 0},
                        {QStringLiteral("Out"), p.out}};
            if (p.months) {
                // A seasonal product keeps one percentage per month in the same twelve columns.
                for (int m = 0; m < 12; ++m)
                    v.emplace_back(QStringLiteral("Потери%1").arg(m + 1), (*p.months)[size_t(m)]);
            } else {
                // Variant n goes to the pair numbered n + 1, so the first fills Список1 and
                // Потери1. Pairs past the last variant are left out of the insert. Nothing here
                // caps the count, so it must fit the columns of the table.
                for (size_t n = 0; n < p.variants.size(); ++n) {
                    v.emplace_back(QStringLiteral("Список%1").arg(n + 1), p.variants[n].first);
                    v.emplace_back(QStringLiteral("Потери%1").arg(n + 1), p.variants[n].second);
                }
            }
            db.insert(QStringLiteral("dt010"), v);
        }
        t.commit();
    });
}

void writeCostingBase(const QString& hostPath, const CostingBase& c) {
    whole(hostPath, [&](const QString& part) {
        schema::makeCostingBase(part);
        Database db(part, Database::Mode::ReadWrite);
        Transaction t(db);
        // Keys are given from 1 in file order: the rows of the source refer to each other so.
        for (const Supplier& s : c.suppliers)
            db.insert(QStringLiteral("dt101"),
                      {{QStringLiteral("l1"), s.name}, {QStringLiteral("l2"), orNull(s.comment)}});
        for (const Point& p : c.points)
            db.insert(QStringLiteral("dt103"),
                      {{QStringLiteral("l1"), p.name}, {QStringLiteral("l2"), orNull(p.markup)}});
        for (const Unit& u : c.units)
            db.insert(QStringLiteral("dt105"),
                      {{QStringLiteral("Pref"), u.name}, {QStringLiteral("Koef"), u.koef}});
        // Supplier and unit numbers already count from 1 here: supplier 2 is the second row put
        // into dt101. Sorting or skipping rows in the loops above would make prices point at the
        // wrong ones.
        for (const PriceRow& r : c.prices)
            db.insert(QStringLiteral("dt102"), {{QStringLiteral("KodProd"), r.product},
                                                {QStringLiteral("ID_Sel"), r.supplier},
                                                {QStringLiteral("EdI"), r.unit},
                                                {QStringLiteral("Kol"), orNull(r.quantity)},
                                                {QStringLiteral("Price"), r.price},
                                                {QStringLiteral("Nac"), orNull(r.markup)},
                                                {QStringLiteral("Date"), orNull(r.date)}});
        // A markup rule names a point and leaves ID_Sel and EdI to their defaults.
        for (const MarkupRule& r : c.markups)
            db.insert(QStringLiteral("dt102"), {{QStringLiteral("KodProd"), r.product},
                                                {QStringLiteral("ID_Real"), r.point},
                                                {QStringLiteral("Nac"), orNull(r.markup)},
                                                {QStringLiteral("Date"), orNull(r.date)}});
        t.commit();
    });
}

// Rows arrive readable and are encoded only here, on the way into the table, so the codec must
// hold the key that the program will read with.
void writeDishBase(const QString& hostPath, const DishBase& dishes, const ValueCodec& codec) {
    whole(hostPath, [&](const QString& part) {
        // The schema needs every group's table name up front, because each group gets a table of
        // its own.
        QStringList tables;
        for (const Group& g : dishes.groups)
            tables << g.table;
        schema::makeDishBase(part, tables);
        Database db(part, Database::Mode::ReadWrite);
        Transaction t(db);
        // g.table serves twice: as the name listed in Base_ID and as the table that receives the
        // rows. Both must stay the same text, or the group's rows can't be found from its entry.
        for (const Group& g : dishes.groups) {
            db.insert(QStringLiteral("Base_ID"),
                      {{QStringLiteral("BD_Table"), g.table}, {QStringLiteral("BD_Name"), g.name}});
            for (const RecipeRow& row : g.rows) {
                Values v;
                for (int n = 1; n <= RecipeRow::Columns; ++n) {
                    const QString column = QStringLiteral("l%1").arg(n);
                    // l25 and the "0" of none in l16 to l18 are stored as they are.
                    if (n == 25 || row.raw(n))
                        v.emplace_back(column, row.l(n));
                    else
                        v.emplace_back(column, codec.encode(row.l(n)));
                }
                db.insert(g.table, v);
            }
        }
        t.commit();
    });
}

void copyWhole(const QString& fromHostPath, const QString& toHostPath) {
    whole(toHostPath, [&](const QString& part) {
        // QFile::copy() refuses to overwrite, which works here because whole() has just removed
        // any leftover part.
        if (!QFile::copy(fromHostPath, part))
            throw Error(errc::WriteFailed,
                        QStringLiteral("Не удалось скопировать %1 в %2").arg(fromHostPath, part));
    });
}

} // namespace darvela::data
