// Access files that this project did not write: the test data of another Access reader, one case
// each, and damaged copies of them and of the sample kitchen. None is part of the project; the
// tests read them from the shared folder beside it and skip where it is absent.
#include "convert/foreign_files.h"
#include "convert/jet3_base.h"
#include "data/access/convert.h"
#include "platform/database.h"
#include "support/tool_runs.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace darvela;

using darvela::testing::ToolRun;
using darvela::testing::userTables;

namespace {

using darvela::testing::column;
using darvela::testing::foreign;
using darvela::testing::ForeignConversion;
using darvela::testing::foreignFolder;
using darvela::testing::kitchenFolder;
using darvela::testing::mdbTool;
using darvela::testing::notesOf;

ToolRun convert(const QString& from, const QString& to) {
    return darvela::testing::convertRun(from, to);
}

qint64 count(Database& db, const QString& table) {
    return qint64(
        db.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(Database::quote(table)))
            .front()
            .number(QStringLiteral("n")));
}

} // namespace

// Each file with every table whole: the rows that mdb-json reads, which are the row counts of
// mdb-count where the table's header counts right (and a note where it does not), nothing
// refused, nothing said on the error stream.
TEST(ForeignAccess, EveryFileComesAcrossWithTheRowCountsOfMdbCount) {
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/README.md"));
    REQUIRE_MDBTOOLS();
    const ForeignConversion& c = foreign();
    EXPECT_EQ(c.outcome.code, 0) << c.outcome.err.toStdString();
    EXPECT_TRUE(c.outcome.err.isEmpty()) << c.outcome.err.toStdString();
    int bases = 0;
    for (const QString& file : QDir(foreignFolder()).entryList(QDir::Files, QDir::Name)) {
        if (!file.endsWith(QStringLiteral(".mdb")) && !file.endsWith(QStringLiteral(".accdb")))
            continue;
        SCOPED_TRACE(file.toStdString());
        ++bases;
        const QString source = foreignFolder() + QLatin1Char('/') + file;
        QStringList tables =
            mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), source}).split('\n');
        tables.sort();
        Database db(c.base(file), Database::Mode::ReadOnly);
        EXPECT_EQ(userTables(db), tables);
        for (const QString& t : tables) {
            const QString counted = mdbTool(QStringLiteral("mdb-count"), {source, t});
            const QString rows = QString::number(
                mdbTool(QStringLiteral("mdb-json"), {source, t}).count(QLatin1Char('\n')) + 1);
            EXPECT_EQ(QString::number(count(db, t)), rows) << t.toStdString();
            EXPECT_TRUE(c.outcome.out.contains(QStringLiteral("    %1: %2\n").arg(t, rows)));
            if (counted != rows) {
                EXPECT_TRUE(notesOf(c.outcome.out, file)
                                .contains(QStringLiteral("таблица %1: в её заголовке записано "
                                                         "строк %2, прочитано и перенесено %3")
                                              .arg(t, counted, rows)))
                    << t.toStdString();
            }
        }
    }
    EXPECT_EQ(bases, 10);
}

// Cause 1: rows that an edit moved to another page. They stand where Access shows them, in the
// order of their slots, not after the rest as the library's own fetching gives them.
TEST(ForeignAccess, RowsMovedToAnotherPageComeAcrossInTheirPlace) {
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/overflowTestV2000.mdb"));
    Database db(foreign().base(QStringLiteral("overflowTestV2000.mdb")), Database::Mode::ReadOnly);
    EXPECT_EQ(column(db, QStringLiteral("SELECT coalesce(data1, '') || '|' || coalesce(data3, '') "
                                        "|| '|' || coalesce(data9, '') FROM Table1 ORDER BY "
                                        "rowid")),
              (QStringList{"row1col1||", "row2col1|row2col3|", "|row3col3|row3col9",
                           "row4col1|row4col2|", "|row5col2|", "|row6col2|", "row7col1||"}));
    // A row written before columns were added holds NULL in them.
    EXPECT_EQ(column(db, QStringLiteral("SELECT count(*) FROM Table1 WHERE data10 IS NULL")),
              QStringList{"7"});
}

// Cause 2: columns of other types. OLE objects and unknown types keep their stored bytes, an
// extended date becomes text, an attachment or multi-value column its stored number; each such
// column is named once in the listing.
TEST(ForeignAccess, ColumnsOfOtherTypesComeAcrossAndAreNamedOnce) {
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/test2V2000.mdb"));
    REQUIRE_MDBTOOLS();
    const ForeignConversion& c = foreign();

    // The OLE object holds a Word document: the very bytes that mdb-export gives.
    Database project(c.base(QStringLiteral("test2V2000.mdb")), Database::Mode::ReadOnly);
    const QString exported =
        mdbTool(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("hex"),
                                               foreignFolder() + QStringLiteral("/test2V2000.mdb"),
                                               QStringLiteral("MSP_PROJECTS")});
    const QStringList header = exported.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
    const qsizetype at = header.indexOf(QStringLiteral("RESERVED_BINARY_DATA"));
    ASSERT_GE(at, 0);
    const QString hex = exported.section(QLatin1Char('\n'), 1).split(QLatin1Char(','))[at];
    const Row ole = project
                        .query(QStringLiteral("SELECT typeof(RESERVED_BINARY_DATA) AS t, "
                                              "hex(RESERVED_BINARY_DATA) AS h FROM MSP_PROJECTS"))
                        .front();
    EXPECT_EQ(ole.text(QStringLiteral("t")), QStringLiteral("blob"));
    EXPECT_EQ(ole.text(QStringLiteral("h")).size(), 2 * 22970);
    EXPECT_EQ(ole.text(QStringLiteral("h")), hex.mid(1, hex.size() - 2).toUpper());
    EXPECT_EQ(column(project, QStringLiteral("SELECT PROJ_NAME || ' ' || PROJ_INFO_CURRENT_DATE "
                                             "FROM MSP_PROJECTS")),
              QStringList{"Project1 2006-02-03 08:00:00"});

    // Extended dates to the 100 ns, as the file's own text column shows them (6/14/2021
    // 10:45:12.3456789 PM), the years 100 and 1265 included.
    Database dates(c.base(QStringLiteral("extDateTestV2019.accdb")), Database::Mode::ReadOnly);
    EXPECT_EQ(column(dates, QStringLiteral("SELECT DateExt FROM Table1 ORDER BY ID")),
              (QStringList{"2020-06-17 00:00:00.0000000", "2021-06-14 00:00:00.0000000",
                           "2021-06-14 12:45:00.0000000", "2021-06-14 01:45:00.0000000", "NULL",
                           "2021-06-14 22:45:12.3456789", "1765-06-14 12:45:00.0000000",
                           "0100-06-14 12:45:00.1234567", "1265-06-14 12:45:00.0000000"}));

    // Types the library does not know: the bytes stored ("\xff\xfe" and a text, a number).
    Database unknown(c.base(QStringLiteral("unsupportedFieldsTestV2007.accdb")),
                     Database::Mode::ReadOnly);
    EXPECT_EQ(column(unknown, QStringLiteral("SELECT ID || ' ' || CASE WHEN UnknownVar IS NULL "
                                             "THEN 'NULL' ELSE hex(UnknownVar) END || ' ' || "
                                             "hex(UnknownFix) || ' ' || "
                                             "UnknownComplex FROM Test ORDER BY ID")),
              (QStringList{"1 FFFE736F6D6564617461 37000000 1",
                           "2 FFFE6F746865722064617461 F3FFFFFF 2", "3 NULL 02000000 3"}));

    // Attachments, multi-value lists and the version history of a memo: their numbers.
    Database complex(c.base(QStringLiteral("complexDataTestV2007.accdb")),
                     Database::Mode::ReadOnly);
    EXPECT_EQ(column(complex, QStringLiteral("SELECT id || ' ' || \"multi-value-data\" || ' ' || "
                                             "\"attach-data\" || ' ' || coalesce(\"memo-data\", "
                                             "'NULL') FROM Table1 ORDER BY id")),
              (QStringList{"row1 1 1 NULL", "row2 2 2 row2-memo", "row3 3 3 row3-memo",
                           "row4 4 4 row4-memo"}));

    const struct {
        const char* base;
        const char* column;
        const char* says;
    } named[] = {
        {"test2V2000.mdb", "RESERVED_BINARY_DATA", "объект OLE"},
        {"extDateTestV2019.accdb", "DateExt", "расширенные дата и время"},
        {"unsupportedFieldsTestV2007.accdb", "UnknownVar", "тип 70 неизвестен"},
        {"unsupportedFieldsTestV2007.accdb", "UnknownFix", "тип 71 неизвестен"},
        {"unsupportedFieldsTestV2007.accdb", "UnknownComplex", "сами значения остались"},
        {"complexDataTestV2007.accdb", "attach-data", "сами значения остались"},
        {"complexDataTestV2007.accdb", "multi-value-data", "сами значения остались"},
    };
    for (const auto& n : named) {
        const QStringList notes = notesOf(c.outcome.out, QString::fromUtf8(n.base));
        const QString prefix = QStringLiteral("столбец %1: ").arg(QString::fromUtf8(n.column));
        int times = 0;
        for (const QString& note : notes)
            if (note.contains(prefix)) {
                ++times;
                EXPECT_TRUE(note.contains(QString::fromUtf8(n.says))) << note.toStdString();
            }
        EXPECT_EQ(times, 1) << n.base << " " << n.column;
    }
}

// Cause 3: an index that the library cannot resolve. The rows come across, and the index is
// named.
TEST(ForeignAccess, AnIndexTheLibraryCannotResolveIsNamedAndTheRowsComeAcross) {
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/delColTestV2000.mdb"));
    const ForeignConversion& c = foreign();
    Database db(c.base(QStringLiteral("delColTestV2000.mdb")), Database::Mode::ReadOnly);
    EXPECT_EQ(column(db, QStringLiteral("SELECT id || ' ' || id2 || ' ' || data || ' ' || data2 "
                                        "FROM Table1 ORDER BY rowid")),
              (QStringList{"0 2 foo foo2", "3 5 bar bar2"}));
    const QStringList notes = notesOf(c.outcome.out, QStringLiteral("delColTestV2000.mdb"));
    ASSERT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.front().contains(QStringLiteral("индекс «id2» не перенесён")));
    // The index that did resolve is kept.
    Database other(c.base(QStringLiteral("unsupportedFieldsTestV2007.accdb")),
                   Database::Mode::ReadOnly);
    EXPECT_EQ(column(other, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'index' AND sql LIKE '%UnknownComplex%'")),
              QStringList{"1"});
}

// Cause 4: a table's header that counts other rows than it holds. Every row parses, so the rows
// read are the table; the listing says that the header differed.
TEST(ForeignAccess, AHeaderThatCountsOtherRowsThanParseIsNotedAndTheRowsComeAcross) {
    const QString kitchen = kitchenFolder();
    REQUIRE_FILE(kitchen + QStringLiteral("/DB/db101.mdb"));
    QFile f(kitchen + QStringLiteral("/DB/db101.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // The suppliers' table dt101 has its definition on page 24; its row count, 2, stands at
    // offset 16 of that page.
    const qsizetype at = 24 * 4096 + 16;
    ASSERT_EQ(bytes.mid(at, 4), QByteArray("\x02\x00\x00\x00", 4));
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old);
    for (const char n : {'\x03', '\x00'}) {
        bytes[at] = n;
        QFile out(old + QStringLiteral("/db%1.mdb").arg(int(n)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = convert(old, target);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const int n : {3, 0}) {
        const QString name = QStringLiteral("db%1.mdb").arg(n);
        SCOPED_TRACE(name.toStdString());
        Database db(target + QLatin1Char('/') + name, Database::Mode::ReadOnly);
        EXPECT_EQ(count(db, QStringLiteral("dt101")), 2);
        EXPECT_TRUE(
            notesOf(r.out, name)
                .contains(
                    QStringLiteral("таблица dt101: в её заголовке записано строк %1, прочитано и "
                                   "перенесено 2")
                        .arg(n)))
            << r.out.toStdString();
    }
}

namespace {

// A copy with some bytes changed at random after the first pages, from a fixed seed.
QByteArray damaged(const QByteArray& whole, unsigned seed, int changes) {
    const qsizetype page = whole.size() > 0x14 && whole[0x14] == 0 ? 2048 : 4096;
    std::mt19937 random(seed);
    QByteArray out = whole;
    const qsizetype from = 4 * page;
    for (int i = 0; i < changes && out.size() > from; ++i) {
        const qsizetype at = from + qsizetype(random() % quint32(out.size() - from));
        out[at] = char(random() & 0xff);
    }
    return out;
}

} // namespace

// Cause 5: damaged files that make the reading library loop, writing warnings and growing. Under
// an address-space limit of 3 GB the run goes on: each damaged copy is refused with its reason
// within seconds and leaves nothing behind, the other files convert, and the exit code is 1.
TEST(ForeignAccess, DamagedCopiesAreRefusedWithinSecondsAndTheRunGoesOn) {
    const QString kitchen = kitchenFolder();
    REQUIRE_FILE(kitchen + QStringLiteral("/DB/db011.MDB"));
    const QString program = QStringLiteral(DARVELA_BUILD_DIR "/darvela-data");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();

    QStringList sources;
    for (const QString& folder : {kitchen + QStringLiteral("/DB"), foreignFolder()}) {
        QDirIterator it(
            folder, {QStringLiteral("*.mdb"), QStringLiteral("*.MDB"), QStringLiteral("*.accdb")},
            QDir::Files);
        while (it.hasNext())
            sources << it.next();
    }
    sources.sort();
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old + QStringLiteral("/DB"));
    // Jet 3 as well: no such file is at hand, so one is written.
    {
        std::vector<darvela::testing::Jet3Row> rows;
        for (int i = 1; i <= 200; ++i)
            rows.push_back({i, QStringLiteral("Продукт %1").arg(i), 1.5 * i, 45356.0 + i,
                            i % 4 ? QVariant() : QVariant(QStringLiteral("заметка %1").arg(i))});
        const QString jet3 = work.filePath(QStringLiteral("access97.mdb"));
        QFile f(jet3);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(darvela::testing::jet3Base(QStringLiteral("Продукты"), rows));
        sources << jet3;
    }
    QStringList copies;
    for (const QString& source : sources) {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        const bool jet3 = whole.size() > 0x14 && whole[0x14] == 0;
        const std::vector<unsigned> seeds =
            jet3 ? std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8} : std::vector<unsigned>{3, 8, 11};
        for (const unsigned seed : seeds) {
            const QString name = QStringLiteral("повреждённые/%1-%2.mdb")
                                     .arg(QFileInfo(source).completeBaseName())
                                     .arg(seed);
            QDir().mkpath(QFileInfo(old + QLatin1Char('/') + name).path());
            QFile out(old + QLatin1Char('/') + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(damaged(whole, seed, 300));
            copies << name;
        }
    }
    ASSERT_TRUE(QFile::copy(kitchen + QStringLiteral("/DB/db011.MDB"),
                            old + QStringLiteral("/DB/db011.MDB")));
    {
        QFile notes(old + QStringLiteral("/заметки.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("цены с марта");
    }

    // The program itself, as a cook starts it, under the limit of the issue. A program built with
    // the address sanitizer cannot run under an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
    const QString limit = QStringLiteral("true");
#else
    const QString limit = QStringLiteral("ulimit -v 3000000");
#endif
    const QString target = work.filePath(QStringLiteral("новая"));
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), limit + QStringLiteral("; exec \"$0\" convert \"$1\" \"$2\""),
             program, old, target});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(p.waitForFinished(600000));
    const qint64 elapsed = clock.elapsed();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    SCOPED_TRACE(err.toStdString());

    // The parent lived to the end: no abort, every file named, the good ones converted.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("DB/db011.MDB: база Access преобразована")));
    EXPECT_TRUE(out.contains(QStringLiteral("    dt010: 30\n")));
    QFile notes(target + QStringLiteral("/заметки.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("цены с марта"));

    int refused = 0, timedOut = 0;
    for (const QString& name : copies) {
        SCOPED_TRACE(name.toStdString());
        const bool failed = err.contains(name + QStringLiteral(": не преобразован: "));
        const bool converted = out.contains(name + QStringLiteral(": база Access преобразована"));
        EXPECT_NE(failed, converted);
        // A refused copy leaves nothing that could pass for a converted base.
        EXPECT_EQ(QFileInfo::exists(target + QLatin1Char('/') + name), converted);
        refused += failed;
        timedOut += err.contains(name + QStringLiteral(": не преобразован: чтение не закончилось"));
    }
    EXPECT_GT(refused, 0);
    std::cout << copies.size() << " damaged copies: " << refused << " refused, " << timedOut
              << " of them stopped by the time limit; " << elapsed << " ms in all\n";
    // Within seconds each: a looping copy is stopped after 5 s (its files are small), the others
    // are refused at once.
    EXPECT_LT(elapsed, 8000 * qint64(timedOut) + 30000);
    QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString left = it.next();
        EXPECT_FALSE(QFileInfo(left).fileName().startsWith(QLatin1Char('.'))) << left.toStdString();
    }
}
