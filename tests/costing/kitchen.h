/*
 * Builds a temporary data folder with the costing, product and dish bases, lets a test fill it,
 * and then starts the program on it. The constructor creates the tables, and the SQL and recipe
 * helpers add rows through short connections of their own. start() then creates the context on the
 * same folder, settings and prompts. A recipe table has to exist before its rows are written, and
 * costing() works only after start().
 */
#pragma once

// A small kitchen for the costing tests: the three bases of a data folder made in a temporary
// folder, and a started program context on them.

#include "core/context.h"
#include "core/instance_lock.h"
#include "core/schema_upgrade.h"
#include "core/startup.h"
#include "core/value_codec.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace darvela::testing {

// Creates the file on first use and opens the existing one later, so the constructor and the SQL
// helpers can share it. The text may hold several statements, and an empty text runs none. The
// connection closes on return, and an SQL error leaves as an exception that ends the test.
inline void makeBase(const QString& path, const QString& sql) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql.toStdString());
}

// One row of a recipe table: plain values (encoded on writing) and stored values (written as
// they stand, such as the unencoded "0").
struct RecipeRow {
    // The key is the column number, so 13 stands for column l13. A column in neither map is left
    // out of the INSERT and stays NULL.
    std::map<int, QString> plain;
    // Put a column in one of the two maps only, since recipeRow() would otherwise name it twice in
    // the INSERT.
    std::map<int, QString> stored;
};

class Kitchen {
public:
    Kitchen() {
        // SQLite creates a missing file but not a missing folder, so the path has to exist before
        // the first makeBase().
        QDir().mkpath(bases());
        // The register table's statement comes from registerTableSql() instead of being spelt out,
        // so a change there reaches these tests too.
        makeBase(base("db101.mdb"),
                 QStringLiteral("CREATE TABLE dt104(ID INTEGER PRIMARY KEY);"
                                "CREATE TABLE \"Группы_ЕдИ\"(ID INTEGER PRIMARY KEY);"
                                "CREATE TABLE dt103(ID INTEGER PRIMARY KEY AUTOINCREMENT, l1 "
                                "TEXT, l2 TEXT);"
                                "CREATE TABLE dt105(ID INTEGER PRIMARY KEY, Koef DOUBLE);"
                                "CREATE TABLE dt102(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "KodProd INTEGER, ID_Sel INTEGER DEFAULT NULL, ID_Real INTEGER "
                                "DEFAULT NULL, EdI INTEGER DEFAULT 1, Price DOUBLE, Nac DOUBLE);"
                                "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, NameMenu TEXT);") +
                     registerTableSql() + QLatin1Char(';'));
        // Each piece starts with a comma because the text is appended straight after the l72
        // column; it adds Потери1 to Потери12.
        QString months;
        for (int m = 1; m <= 12; ++m)
            months += QStringLiteral(", \"Потери%1\" DOUBLE").arg(m);
        makeBase(base("db011.mdb"),
                 QStringLiteral("CREATE TABLE dt010(\"Код\" INTEGER PRIMARY KEY, l1 TEXT, l72 "
                                "INTEGER%1);")
                     .arg(months));
        // Only the catalogue is made here. Recipe tables differ from test to test and are added by
        // recipeTable().
        makeBase(base("bl_base.mdb"), QStringLiteral("CREATE TABLE Base_ID(BD_Table TEXT, "
                                                     "BD_Name TEXT);"));
    }

    QString bases() const { return dir.filePath(QStringLiteral("TRZ_Bases/DB")); }
    QString base(const QString& file) const { return bases() + QLatin1Char('/') + file; }

    void costingSql(const QString& sql) { makeBase(base("db101.mdb"), sql); }
    void productSql(const QString& sql) { makeBase(base("db011.mdb"), sql); }

    // A recipe table of 28 text columns, listed in the catalogue under a group name.
    void recipeTable(const QString& table, const QString& group) {
        QString cols;
        for (int i = 1; i <= 28; ++i)
            cols += QStringLiteral("%1l%2 TEXT").arg(i == 1 ? "" : ", ").arg(i);
        // Opened without the create flag, so a wrong dishFile fails here instead of leaving a new
        // empty base.
        SQLite::Database db(base(dishFile).toStdString(), SQLite::OPEN_READWRITE);
        // A table name cannot be a bound parameter, so it goes into the text in quotes; the
        // catalogue values below are bound.
        db.exec(QStringLiteral("CREATE TABLE \"%1\"(%2)").arg(table, cols).toStdString());
        SQLite::Statement st(db, "INSERT INTO Base_ID(BD_Table, BD_Name) VALUES (?, ?)");
        st.bind(1, table.toStdString());
        st.bind(2, group.toStdString());
        st.exec();
    }

    // Names and values are collected in the same order, encoded columns first. With l1 plain and
    // l17 stored, the statement becomes INSERT INTO "t"(l1,l17) VALUES (?,?).
    void recipeRow(const QString& table, const RecipeRow& row) {
        QStringList names, marks;
        std::vector<std::string> values;
        for (const auto& [c, v] : row.plain) {
            names << QStringLiteral("l%1").arg(c);
            values.push_back(codec.encode(v).toStdString());
        }
        for (const auto& [c, v] : row.stored) {
            names << QStringLiteral("l%1").arg(c);
            values.push_back(v.toStdString());
        }
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        SQLite::Database db(base(dishFile).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement st(db, QStringLiteral("INSERT INTO \"%1\"(%2) VALUES (%3)")
                                     .arg(table, names.join(','), marks.join(','))
                                     .toStdString());
        // SQLite counts parameters from 1, the vector from 0.
        for (int i = 0; i < int(values.size()); ++i)
            st.bind(i + 1, values[size_t(i)]);
        st.exec();
    }

    // The header row of a recipe: its name, yield, number and element code.
    void header(const QString& table, const QString& name, const QString& yield,
                const QString& number = QStringLiteral("1"),
                const QString& code = QStringLiteral("bld0001")) {
        // The "0" in l13 puts the row at the top of the recipe; product() writes the parent's
        // element code there instead. Columns 4, 5 and 22 stay NULL.
        recipeRow(table, {{{1, name},
                           {2, yield},
                           {3, number},
                           {13, QStringLiteral("0")},
                           {15, code},
                           {21, name}},
                          {}});
    }
    // A product row of a recipe: code, names, gross and net for the recipe's yield.
    void product(const QString& table, const QString& recipe, int code, const QString& name,
                 const QString& gross, const QString& net,
                 const QString& parent = QStringLiteral("bld0001")) {
        // l1 ties the row to its recipe. Net goes into l2 as the yield text and into l18 as the
        // weight. Code 5 is padded to "pro0005" in l15.
        recipeRow(table, {{{1, recipe},
                           {2, net},
                           {13, parent},
                           {14, QString::number(code)},
                           {15, QStringLiteral("pro%1").arg(code, 4, 10, QLatin1Char('0'))},
                           {17, gross},
                           {18, net},
                           {20, name},
                           {21, name}},
                          {}});
    }

    // Starts the program on the folder; the bases may still be changed afterwards through
    // their own connections.
    Context& start() {
        context = std::make_unique<Context>(store, prompts, dir.path());
        startUp(*context, lock,
                {QStringLiteral("/DIR:") + dir.filePath(QStringLiteral("TRZ_Bases"))});
        // Start-up has to use up whatever was scripted before it, so a test scripts the prompts
        // for its own calls after start().
        prompts.verifyDone();
        return *context;
    }

    // The context is null until start() has run.
    Database& costing() { return context->connections.db(1); }
    // Works before and after start(), since the context is built on this same store.
    void setting(const char* key, const QString& value) {
        store.set(QStringLiteral("Calc"), QLatin1String(key), value);
    }

    QTemporaryDir dir;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    ScriptedPrompts prompts;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    // Has to encode with the key the started context decodes with, or the reader could not read
    // the rows.
    ValueCodec codec{ValueCodec::DefaultKey};
    // The dish base that recipeTable() and recipeRow() write to.
    QString dishFile = QStringLiteral("bl_base.mdb");
    // Declared last and so destroyed first, before the store, prompts and folder it was built on.
    std::unique_ptr<Context> context;
};

} // namespace darvela::testing
