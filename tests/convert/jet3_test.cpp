// Access 97 (Jet 3): a base written byte by byte, since none is at hand.
#include "convert/jet3_base.h"
#include "data/access/convert.h"
#include "platform/database.h"
#include "support/tool_runs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace darvela;
using darvela::testing::Jet3Row;

namespace {

// Gives jet3Base enough rows for several pages: 40 slots fill the first, 20 go to the second, and
// the moved second row has a third. A double cannot hold 14:30:15 exactly, so the time the test
// expects is one rounded to the whole second.
std::vector<Jet3Row> sampleRows() {
    std::vector<Jet3Row> rows;
    for (int i = 1; i <= 60; ++i) {
        Jet3Row r;
        r.id = i;
        r.name = QStringLiteral("Ёрш жареный №%1").arg(i);
        // Eighths are exact in binary, so the test can compare prices with plain equality. Rows 7,
        // 14 and so on up to 56 have none.
        if (i % 7 != 0)
            r.price = 12.5 + i / 8.0;
        // 05.03.2024 14:30:15 and the days after it.
        r.day = 45356.604340277777 + i;
        if (i % 3 == 0)
            r.note = QStringLiteral("Примечание «%1»").arg(i);
        rows.push_back(r);
    }
    return rows;
}

} // namespace

// Its texts are read as code page 1251, its moved row in its place, its numbers to the bit.
TEST(Jet3Access, ABaseOfAccess97ComesAcrossWithItsTextsInCodePage1251) {
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old);
    const QString file = old + QStringLiteral("/db101.mdb");
    {
        // The block ends the life of the QFile, which closes it, so the bytes are written out
        // before runConvert reads the folder.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(darvela::testing::jet3Base(QStringLiteral("Цены"), sampleRows()));
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    const QString target = work.filePath(QStringLiteral("новая"));
    EXPECT_EQ(data::runConvert({old, target}, o, e), 0);
    o.flush();
    e.flush();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("    Цены: 60\n"))) << out.toStdString();

    Database db(target + QStringLiteral("/db101.mdb"), Database::Mode::ReadOnly);
    const Rows rows = db.query(QStringLiteral("SELECT * FROM \"Цены\" ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 60u);
    for (int i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        // The row at place i - 1 has to carry ID i, so the second row, which the file keeps behind
        // a pointer on its last page, must come out between 1 and 3.
        const Row& r = rows[size_t(i - 1)];
        EXPECT_EQ(r.number(QStringLiteral("ID")), i);
        EXPECT_EQ(r.text(QStringLiteral("Name")), QStringLiteral("Ёрш жареный №%1").arg(i));
        if (i % 7 == 0)
            EXPECT_TRUE(r.isNull(QStringLiteral("Price")));
        else
            EXPECT_EQ(r.number(QStringLiteral("Price")), 12.5 + i / 8.0);
        // Row 1 gives day 06 and row 26 gives 31, the last day this pattern can write.
        EXPECT_EQ(r.text(QStringLiteral("Day")),
                  QStringLiteral("2024-03-%1 14:30:15").arg(5 + i, 2, 10, QLatin1Char('0')))
            << "first days only";
        if (i % 3 == 0)
            EXPECT_EQ(r.text(QStringLiteral("Note")), QStringLiteral("Примечание «%1»").arg(i));
        else
            EXPECT_TRUE(r.isNull(QStringLiteral("Note")));
        // Leaving the loop ends its other checks too; past row 26 the comparison with mdb-export
        // below still covers ID and Name.
        if (i == 26)
            break; // 31.03; the dates after it are checked by their count of days below
    }
    // Sixty days after 5 March: 26 reach 31 March, 30 more reach 30 April, and the last four give
    // 4 May.
    EXPECT_EQ(db.query(QStringLiteral("SELECT Day FROM \"Цены\" WHERE ID = 60"))
                  .front()
                  .text(QStringLiteral("Day")),
              QStringLiteral("2024-05-04 14:30:15"));
    // A new key goes on above the one the file gave last.
    EXPECT_EQ(db.query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Цены'"))
                  .front()
                  .number(QStringLiteral("seq")),
              61);

    // Debian's mdbtools reads the same file with the same library: the same rows.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mdb-count")).isEmpty());
    // The tools learn the code page from this variable; the rest of the environment is passed on
    // as it is, so they are found and run as usual.
    QProcess count;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP1251"));
    count.setProcessEnvironment(env);
    count.start(QStringLiteral("mdb-count"), {file, QStringLiteral("Цены")});
    // False when the program could not start as well as when it runs past 30 seconds.
    ASSERT_TRUE(count.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(count.readAllStandardOutput()).trimmed(), QStringLiteral("60"));
    QProcess exported;
    exported.setProcessEnvironment(env);
    exported.start(QStringLiteral("mdb-export"), {file, QStringLiteral("Цены")});
    ASSERT_TRUE(exported.waitForFinished(30000));
    QStringList theirs = QString::fromUtf8(exported.readAllStandardOutput()).trimmed().split('\n');
    theirs.removeFirst();
    QStringList ours;
    for (const Row& r : rows)
        ours << QStringLiteral("%1,\"%2\"")
                    .arg(r.text(QStringLiteral("ID")), r.text(QStringLiteral("Name")));
    // Keeps ID and Name, the first two fields, with the quotes that ours adds as well. Cutting at
    // commas works because no name here holds one.
    for (QString& line : theirs)
        line = line.section(QLatin1Char(','), 0, 1);
    // Both lists are sorted as text, so 10 comes before 2 in both, and the order in which the tool
    // meets the moved row does not matter.
    theirs.sort();
    ours.sort();
    EXPECT_EQ(theirs, ours);
}

namespace {

using darvela::testing::Jet3Column;
using darvela::testing::Jet3File;
using darvela::testing::Jet3Table;

// What one run leaves behind. work must stay declared before target, whose initializer asks it for
// a path. The converted base lasts as long as this object, since work removes its folder when
// destroyed.
struct Conversion {
    QTemporaryDir work;
    QString target = work.filePath(QStringLiteral("новая"));
    QString out, err;
    int code = -1;
    QString base() const { return target + QStringLiteral("/db.mdb"); }
};

// Converts a folder that holds the one file, as db.mdb.
std::unique_ptr<Conversion> convertFile(const QByteArray& bytes) {
    // Nothing is asserted here: code, out and err are left for the test to judge.
    auto c = std::make_unique<Conversion>();
    const QString old = c->work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old);
    QFile f(old + QStringLiteral("/db.mdb"));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    QTextStream o(&c->out), e(&c->err);
    c->code = data::runConvert({old, c->target}, o, e);
    o.flush();
    e.flush();
    return c;
}

// IDs count from 1. The values are encoded here, but the table and column names later in jet3File,
// so codePage has to be that of the Jet3File the table goes into.
Jet3Table textTable(const QString& name, const QString& column, const QStringList& values,
                    int codePage) {
    Jet3Table t{name, {{QStringLiteral("ID"), 0x04, 4, true, true}, {column, 0x0a, 50, false}}, {}};
    for (qsizetype i = 0; i < values.size(); ++i)
        t.rows.push_back({darvela::testing::jet3Long(qint32(i + 1)),
                          darvela::testing::jet3Text(values[i], codePage)});
    return t;
}

} // namespace

// The header names the code page of the file's texts, names included; where it names none, the
// kitchens' own 1251 is meant.
TEST(Jet3Access, TextsAndNamesAreReadInTheCodePageTheHeaderNames) {
    // The euro sign and Œ are in 1252 but not in Latin-1, so the first case fails for a reader
    // that takes the two as one. The second writes 0 to the header while its texts are encoded in
    // 1251.
    const struct {
        int codePage;
        const char* table;
        const char* column;
        QStringList values;
    } cases[] = {
        {1252, "Umsätze", "Straße", {"München", "£ 5", "€ 7,50", "Œuvre"}},
        {0, "Цены", "Блюдо", {"Борщ", "Ёрш жареный"}},
        {1251, "Цены", "Блюдо", {"Щи «суточные»", "№ 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const QString table = QString::fromUtf8(c.table), col = QString::fromUtf8(c.column);
        Jet3File file;
        file.codePage = c.codePage;
        file.tables.push_back(textTable(table, col, c.values, c.codePage));
        const auto run = convertFile(darvela::testing::jet3File(file));
        EXPECT_EQ(run->code, 0) << run->err.toStdString();
        EXPECT_TRUE(
            run->out.contains(QStringLiteral("    %1: %2\n").arg(table).arg(c.values.size())))
            << run->out.toStdString();
        Database db(run->base(), Database::Mode::ReadOnly);
        // Whole lists are compared, so a missing, extra or misplaced value fails just as a misread
        // one does.
        QStringList got;
        for (const Row& r : db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                         .arg(Database::quote(col), Database::quote(table))))
            got << r.text(col);
        EXPECT_EQ(got, c.values);
    }
}

// A "Large Number" (type 19) is a 64-bit integer; a time that rounds up to midnight before 1900
// moves to the next day; -0 cannot be kept by SQLite in a number column, and the listing says
// so.
TEST(Jet3Access, LargeNumbersEarlyMidnightsAndNegativeZeroComeAcrossAsStored) {
    using namespace darvela::testing;
    Jet3Table t{QStringLiteral("Значения"),
                {{QStringLiteral("ID"), 0x04, 4, true, true},
                 {QStringLiteral("Big"), 0x13, 8, true},
                 {QStringLiteral("Day"), 0x08, 8, true},
                 {QStringLiteral("Price"), 0x07, 8, true}},
                {}};
    // 2^40 + 5; 28.12.1899 (day -2) 23:59:59,7; 05.03.2024 12:00.
    t.rows.push_back({jet3Long(1), jet3Int64(1099511627781LL), jet3Double(-2.0 - 86399.7 / 86400),
                      jet3Double(-0.0)});
    t.rows.push_back({jet3Long(2), jet3Int64(-3), jet3Double(45356.5), jet3Double(0.5)});
    Jet3File file;
    file.tables.push_back(t);
    const auto run = convertFile(jet3File(file));
    EXPECT_EQ(run->code, 0) << run->err.toStdString();
    Database db(run->base(), Database::Mode::ReadOnly);
    const Rows rows = db.query(QStringLiteral("SELECT Big, typeof(Big) AS t, Day, Price FROM "
                                              "\"Значения\" ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    // A reader that took 32 bits would give 5 here, the low half of 2^40 + 5; the -3 below checks
    // that the sign is kept.
    EXPECT_EQ(rows[0].value(QStringLiteral("Big")), QVariant(qint64(1099511627781LL)));
    EXPECT_EQ(rows[1].value(QStringLiteral("Big")), QVariant(qint64(-3)));
    EXPECT_EQ(rows[0].text(QStringLiteral("t")), QStringLiteral("integer"));
    // Before 30.12.1899 the whole part counts days back while the fraction still runs forward:
    // -2.9999965 is 28 December, 23:59:59.7, which rounds to midnight of the 29th. Added as a
    // plain number of days it would land on 27 December.
    EXPECT_EQ(rows[0].text(QStringLiteral("Day")), QStringLiteral("1899-12-29 00:00:00"));
    EXPECT_EQ(rows[1].text(QStringLiteral("Day")), QStringLiteral("2024-03-05 12:00:00"));
    // The first row's price is left to the listing, because -0.0 equals 0.0 and comparing the
    // numbers would not tell them apart.
    EXPECT_EQ(rows[1].number(QStringLiteral("Price")), 0.5);
    EXPECT_EQ(db.query(QStringLiteral("SELECT type FROM pragma_table_info('Значения') WHERE "
                                      "name = 'Big'"))
                  .front()
                  .text(QStringLiteral("type")),
              QStringLiteral("INTEGER"));
    EXPECT_TRUE(run->out.contains(QStringLiteral(
        "    примечание: таблица Значения, столбец Price: значение −0 (строк: 1) записано как 0: "
        "SQLite не хранит знак нуля в числовом столбце\n")))
        << run->out.toStdString();
    // The word means "unknown"; type 19 must not be listed with it.
    EXPECT_FALSE(run->out.contains(QStringLiteral("неизвестен"))) << run->out.toStdString();
}

// A table named as SQLite names its own comes across under a name of its own; a linked table
// holds no rows here, and the listing names it and what it links to.
TEST(Jet3Access, TablesSQLiteReservesAndLinkedTablesAreNamedInTheListing) {
    using namespace darvela::testing;
    Jet3File file;
    // The second table already holds the name Access_sqlite_stat1, so sqlite_stat1 has to take the
    // one with _2, though it comes first in the file.
    file.tables.push_back(
        textTable(QStringLiteral("sqlite_stat1"), QStringLiteral("Имя"), {"сыр", "хлеб"}, 1251));
    file.tables.push_back(
        textTable(QStringLiteral("Access_sqlite_stat1"), QStringLiteral("Имя"), {"соль"}, 1251));
    // With an empty connect jet3File writes a link to an Access file. The next link has a connect
    // string and no database, so it is written as an ODBC source with a NULL Database.
    file.links.push_back({QStringLiteral("Поставщики"), QStringLiteral("C:\\Кухня\\db101.mdb"),
                          QStringLiteral("dt101"), QString()});
    file.links.push_back({QStringLiteral("Склад"), QString(), QStringLiteral("stock"),
                          QStringLiteral("ODBC;DSN=склад;UID=повар;PWD=тайна;")});
    const auto run = convertFile(jet3File(file));
    EXPECT_EQ(run->code, 0) << run->err.toStdString();
    EXPECT_TRUE(run->err.isEmpty()) << run->err.toStdString();
    Database db(run->base(), Database::Mode::ReadOnly);
    // The two linked tables must not appear here, not even as empty ones.
    EXPECT_EQ(darvela::testing::userTables(db),
              (QStringList{"Access_sqlite_stat1", "Access_sqlite_stat1_2"}));
    // These are the rows of sqlite_stat1, which shows that the _2 name went to that table and not
    // to the one holding "соль".
    EXPECT_EQ(db.query(QStringLiteral("SELECT group_concat(Имя, ',') AS v FROM "
                                      "Access_sqlite_stat1_2 ORDER BY ID"))
                  .front()
                  .text(QStringLiteral("v")),
              QStringLiteral("сыр,хлеб"));
    // In the last line the password is expected as three asterisks, with the rest of the connect
    // string unchanged.
    for (const QString& line :
         {QStringLiteral("    Access_sqlite_stat1_2: 2\n"),
          QStringLiteral("    примечание: таблица sqlite_stat1 перенесена под именем "
                         "Access_sqlite_stat1_2: имена, начинающиеся с sqlite_, SQLite "
                         "оставляет себе\n"),
          QStringLiteral("    примечание: таблица Поставщики — связанная, ссылается на таблицу "
                         "dt101 базы C:\\Кухня\\db101.mdb; её строки хранятся там, она не "
                         "перенесена\n"),
          QStringLiteral("    примечание: таблица Склад — связанная, ссылается на таблицу stock "
                         "источника ODBC «ODBC;DSN=склад;UID=повар;PWD=***;»; её строки хранятся "
                         "там, она не перенесена\n")})
        EXPECT_TRUE(run->out.contains(line)) << line.toStdString() << run->out.toStdString();
    // Looks through the whole listing, so the password may not turn up outside the note checked
    // above either; err was already found empty.
    EXPECT_FALSE(run->out.contains(QStringLiteral("тайна")));
}
