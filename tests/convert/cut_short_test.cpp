// Access bases that lost their end, as an interrupted copy leaves them: cut at a page boundary,
// or inside a page; and bases with a page that is not what the base refers to. The old kitchen's
// bases and the foreign files are cut here at run time, and the built tool converts the cuts as a
// cook runs it. None of the files is part of the project.
#include "convert/foreign_files.h"
#include "data/access/access_conversion.h"
#include "platform/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace darvela;
using darvela::testing::foreignFolder;
using darvela::testing::kitchenFolder;
using darvela::testing::ToolRun;

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The built tool, as a cook runs it.
ToolRun runTool(const QString& from, const QString& to) {
    QProcess p;
    p.start(QStringLiteral(DARVELA_BUILD_DIR "/darvela-data"),
            {QStringLiteral("convert"), from, to});
    ToolRun r;
    r.code =
        p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Everything a converted base holds: its schema and every value of every table, in stored order.
QStringList everything(const QString& path) {
    Database db(path, Database::Mode::ReadOnly);
    QStringList out;
    for (const Row& t : db.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                "ORDER BY type, name"))) {
        out << t.text(QStringLiteral("sql"));
        if (t.text(QStringLiteral("type")) != QLatin1String("table"))
            continue;
        for (const Row& r : db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid")
                                         .arg(Database::quote(t.text(QStringLiteral("name")))))) {
            QStringList values;
            for (qsizetype i = 0; i < r.columns().size(); ++i) {
                const QVariant v = r.value(int(i));
                values << (!v.isValid() ? QStringLiteral("NULL")
                           : v.typeId() == QMetaType::QByteArray
                               ? QString::fromLatin1(v.toByteArray().toHex())
                               : QString::fromLatin1(v.typeName()) + QLatin1Char(' ') +
                                     v.toString());
            }
            out << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

struct Source {
    QString path;
    qsizetype page; // 2048 for Jet 3, 4096 after
};

std::vector<Source> everyBase() {
    std::vector<Source> out;
    for (const QString& folder : {kitchenFolder() + QStringLiteral("/DB"), foreignFolder()}) {
        QDirIterator it(
            folder, {QStringLiteral("*.mdb"), QStringLiteral("*.MDB"), QStringLiteral("*.accdb")},
            QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray head = contentOf(path).left(0x15);
            out.push_back({path, head.size() == 0x15 && head[0x14] == 0 ? 2048 : 4096});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Source& a, const Source& b) { return a.path < b.path; });
    return out;
}

} // namespace

// The cuts of the old kitchen that were taken for whole bases: the product base at 25 of its 29
// pages (its products gone), the costing base at 6 of 55 (no table at all), the dish base at
// 68 of 69 (one composition a run of NULs). Each is named as cut short with the pages it holds,
// leaves nothing behind, and the run ends with exit code 1.
TEST(CutShortAccess, TheKitchensBasesCutAtAPageBoundaryAreNamedAsCutShort) {
    const QString kitchen = kitchenFolder();
    REQUIRE_FILE(kitchen + QStringLiteral("/DB/db011.MDB"));
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    const struct {
        const char* name;
        int pages;
        int whole;
    } cuts[] = {{"db011.MDB", 25, 29}, {"db101.mdb", 6, 55}, {"bl_base.mdb", 68, 69}};
    for (const auto& c : cuts) {
        const QByteArray whole = contentOf(kitchen + QStringLiteral("/DB/") + c.name);
        ASSERT_EQ(whole.size(), qsizetype(c.whole) * 4096) << c.name;
        write(old + QStringLiteral("/DB/") + c.name, whole.left(qsizetype(c.pages) * 4096));
    }
    write(old + QStringLiteral("/заметки.txt"), "цены с марта");

    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = runTool(old, target);
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        const QRegularExpression said(
            QStringLiteral("DB/%1: не преобразован: файл обрезан: страниц в нём %2 из не менее "
                           "чем (\\d+)\n")
                .arg(QRegularExpression::escape(QString::fromUtf8(c.name)))
                .arg(c.pages));
        const QRegularExpressionMatch m = said.match(r.err);
        ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
        EXPECT_GT(m.captured(1).toInt(), c.pages);
        EXPECT_LE(m.captured(1).toInt(), c.whole);
        EXPECT_FALSE(r.out.contains(QString::fromUtf8(c.name))) << r.out.toStdString();
    }
    QStringList left;
    QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(target).relativeFilePath(it.next());
    EXPECT_EQ(left, QStringList{QStringLiteral("заметки.txt")});
}

// Every base at hand, cut at every page boundary and at a few places inside a page. A cut is
// refused as cut short, with the pages it holds and leaving nothing behind; or, where what it
// lost held nothing the conversion reads, it comes across exactly as the whole file does.
TEST(CutShortAccess, EveryBaseCutAtEveryPageIsRefusedAsCutShortOrComesAcrossWhole) {
    REQUIRE_FILE(kitchenFolder() + QStringLiteral("/DB/db011.MDB"));
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/README.md"));
    int cutsMade = 0, refused = 0, whole = 0;
    for (const Source& source : everyBase()) {
        const QString name = QFileInfo(source.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = contentOf(source.path);
        const qsizetype pages = bytes.size() / source.page;
        ASSERT_EQ(bytes.size() % source.page, 0);
        QTemporaryDir work;
        const QString old = work.filePath(QStringLiteral("старая"));
        write(old + QStringLiteral("/целая/") + name, bytes);
        // Cut i holds i pages; the odd ones end inside a page.
        std::vector<std::pair<QString, qsizetype>> cuts;
        for (qsizetype i = 1; i < pages; ++i)
            cuts.emplace_back(QStringLiteral("%1.mdb").arg(i), i * source.page);
        for (const qsizetype odd :
             {qsizetype(100), source.page + 1, 3 * source.page - 100, bytes.size() - 1})
            cuts.emplace_back(QStringLiteral("в-странице-%1.mdb").arg(odd), odd);
        for (const auto& [cut, length] : cuts)
            write(old + QStringLiteral("/обрезки/") + cut, bytes.left(length));
        cutsMade += int(cuts.size());

        const QString target = work.filePath(QStringLiteral("новая"));
        const ToolRun r = runTool(old, target);
        EXPECT_EQ(r.code, 1);
        ASSERT_TRUE(r.out.contains(QStringLiteral("целая/%1: база Access преобразована").arg(name)))
            << r.err.toStdString();
        const QStringList expected = everything(target + QStringLiteral("/целая/") + name);
        for (const auto& [cut, length] : cuts) {
            SCOPED_TRACE(cut.toStdString());
            const QString shown = QStringLiteral("обрезки/") + cut;
            const QString converted = target + QLatin1Char('/') + shown;
            if (r.out.contains(shown + QStringLiteral(": база Access преобразована"))) {
                ++whole;
                EXPECT_EQ(everything(converted), expected);
                continue;
            }
            ++refused;
            EXPECT_FALSE(QFileInfo::exists(converted));
            const QString why =
                length % source.page != 0
                    ? QStringLiteral(": не преобразован: файл обрезан: длина %1 байт не кратна "
                                     "размеру страницы %2\n")
                          .arg(length)
                          .arg(source.page)
                    : QStringLiteral(": не преобразован: файл обрезан: страниц в нём %1 из не "
                                     "менее чем ")
                          .arg(length / source.page);
            const qsizetype at = r.err.indexOf(shown + why);
            EXPECT_GE(at, 0) << r.err.section(shown + QLatin1Char(':'), 1, 1)
                                    .section(QLatin1Char('\n'), 0, 0)
                                    .toStdString();
            if (at >= 0 && length % source.page == 0) {
                // It names at least one page more than it holds, and none beyond the whole file.
                const qint64 needed = r.err.mid(at + shown.size() + why.size())
                                          .section(QLatin1Char('\n'), 0, 0)
                                          .toLongLong();
                EXPECT_GT(needed, length / source.page);
                EXPECT_LE(needed, pages);
            }
        }
        // Nothing half-written is left anywhere.
        QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().contains(QStringLiteral("/."))) << it.filePath().toStdString();
    }
    std::cout << cutsMade << " cuts: " << refused << " refused as cut short, " << whole
              << " came across whole\n";
}

// A copy that set the file's length before it copied leaves zeros where it was interrupted, and
// a disk may lose a page in the middle: Access writes no page of zeros, so a base that refers to
// one is refused, while the whole base beside it comes across. The page numbers are those of the
// pages that hold the products (db011 24 and 26–28), the costing tables (db101 from 6) and
// compositions' long texts (bl_base 67 and 68).
TEST(CutShortAccess, PagesOfZerosWhereTheKitchensBasesHoldDataAreRefused) {
    const QString kitchen = kitchenFolder();
    REQUIRE_FILE(kitchen + QStringLiteral("/DB/db011.MDB"));
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    const struct {
        const char* folder;
        const char* name;
        int from, to; // the pages of zeros, to included
        const char* why;
    } cases[] = {
        {"прерванная", "db011.MDB", 25, 28,
         "файл обрезан: из его 29 страниц записаны 25, дальше одни нули"},
        {"прерванная", "db101.mdb", 6, 54,
         "файл обрезан: из его 55 страниц записаны 6, дальше одни нули"},
        {"прерванная", "bl_base.mdb", 68, 68,
         "файл обрезан: из его 69 страниц записаны 68, дальше одни нули"},
        {"страница", "db011.MDB", 26, 26, "файл повреждён: страница 26 из одних нулей"},
        {"страница", "bl_base.mdb", 67, 67, "файл повреждён: страница 67 из одних нулей"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = contentOf(kitchen + QStringLiteral("/DB/") + c.name);
        bytes.replace(qsizetype(c.from) * 4096, qsizetype(c.to - c.from + 1) * 4096,
                      QByteArray(qsizetype(c.to - c.from + 1) * 4096, '\0'));
        write(old + QStringLiteral("/%1/%2").arg(c.folder, c.name), bytes);
    }
    write(old + QStringLiteral("/целая/db011.MDB"),
          contentOf(kitchen + QStringLiteral("/DB/db011.MDB")));

    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = runTool(old, target);
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    for (const auto& c : cases) {
        const QString shown = QStringLiteral("%1/%2").arg(c.folder, c.name);
        EXPECT_TRUE(r.err.contains(
            QStringLiteral("%1: не преобразован: %2\n").arg(shown, QString::fromUtf8(c.why))))
            << shown.toStdString() << '\n'
            << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(shown)) << r.out.toStdString();
    }
    EXPECT_TRUE(r.out.contains(QStringLiteral("целая/db011.MDB: база Access преобразована, "
                                              "таблиц: 1\n    dt010: 30\n")))
        << r.out.toStdString();
    QStringList left;
    QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(target).relativeFilePath(it.next());
    EXPECT_EQ(left, QStringList{QStringLiteral("целая/db011.MDB")});
}

namespace {

bool zeros(const QByteArray& bytes, qsizetype from, qsizetype size) {
    return bytes.mid(from, size).count('\0') == size;
}

} // namespace

// Every base at hand with zeros from every page to its end, as an interrupted copy that set the
// length first leaves it, and with each page alone turned to zeros. Zeros to the end are refused
// as cut short, naming where they begin (before the first page of zeros, when the base itself
// ended in free pages of zeros); a page of zeros among others is named as damaged; or the base
// comes across whole, as the pages it lost held nothing the conversion reads.
TEST(CutShortAccess, EveryBaseWithPagesOfZerosIsRefusedAsCutShortOrDamagedOrComesAcrossWhole) {
    REQUIRE_FILE(kitchenFolder() + QStringLiteral("/DB/db011.MDB"));
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/README.md"));
    for (const Source& source : everyBase()) {
        const QString name = QFileInfo(source.path).fileName();
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = contentOf(source.path);
        const qsizetype page = source.page, pages = bytes.size() / page;
        QTemporaryDir work;
        const QString old = work.filePath(QStringLiteral("старая"));
        write(old + QStringLiteral("/целая/") + name, bytes);
        // Each variant and the reason it is refused for, worked out from the bytes.
        std::vector<std::pair<QString, QString>> variants;
        for (qsizetype i = 1; i < pages; ++i) {
            qsizetype written = i;
            while (written > 1 && zeros(bytes, (written - 1) * page, page))
                --written;
            const QString cut = QStringLiteral("файл обрезан: из его %1 страниц записаны %2, "
                                               "дальше одни нули")
                                    .arg(pages)
                                    .arg(written);
            QByteArray zeroed = bytes;
            zeroed.replace(i * page, (pages - i) * page, QByteArray((pages - i) * page, '\0'));
            write(old + QStringLiteral("/нули/с-%1.mdb").arg(i), zeroed);
            variants.emplace_back(QStringLiteral("нули/с-%1.mdb").arg(i), cut);
            if (i + 1 == pages || zeros(bytes, i * page, page))
                continue;
            zeroed = bytes;
            zeroed.replace(i * page, page, QByteArray(page, '\0'));
            write(old + QStringLiteral("/нули/%1.mdb").arg(i), zeroed);
            variants.emplace_back(
                QStringLiteral("нули/%1.mdb").arg(i),
                zeros(bytes, (i + 1) * page, (pages - i - 1) * page)
                    ? cut
                    : QStringLiteral("файл повреждён: страница %1 из одних нулей").arg(i));
        }
        const QString target = work.filePath(QStringLiteral("новая"));
        const ToolRun r = runTool(old, target);
        EXPECT_EQ(r.code, 1);
        const QStringList expected = everything(target + QStringLiteral("/целая/") + name);
        ASSERT_FALSE(expected.isEmpty()) << r.err.toStdString();
        for (const auto& [shown, why] : variants) {
            SCOPED_TRACE(shown.toStdString());
            if (r.out.contains(shown + QStringLiteral(": база Access преобразована"))) {
                EXPECT_EQ(everything(target + QLatin1Char('/') + shown), expected);
                continue;
            }
            EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + shown));
            EXPECT_TRUE(r.err.contains(QStringLiteral("%1: не преобразован: %2\n").arg(shown, why)))
                << r.err.section(shown + QLatin1Char(':'), 1, 1)
                       .section(QLatin1Char('\n'), 0, 0)
                       .toStdString();
        }
    }
}

// A page of the dishes' long values overwritten by the page before it, a page of rows of the same
// table, as a disk that wrote a page in the wrong place leaves it: the base is refused for that
// page, and no composition is taken from the bytes of the other page's rows.
TEST(CutShortAccess, ALongValueOnAPageThatHoldsNoneIsRefused) {
    const QString kitchen = kitchenFolder();
    REQUIRE_FILE(kitchen + QStringLiteral("/DB/bl_base.mdb"));
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QByteArray dishes = contentOf(kitchen + QStringLiteral("/DB/bl_base.mdb"));
    // Page 67 is marked as one of long values; page 66 holds rows of the table defined on page 50.
    ASSERT_EQ(dishes[67 * 4096], 0x01);
    ASSERT_EQ(dishes.mid(67 * 4096 + 4, 4), QByteArray("LVAL"));
    ASSERT_EQ(dishes[66 * 4096], 0x01);
    ASSERT_EQ(dishes.mid(66 * 4096 + 4, 4), QByteArray::fromHex("32000000"));
    dishes.replace(67 * 4096, 4096, dishes.mid(66 * 4096, 4096));
    write(old + QStringLiteral("/DB/bl_base.mdb"), dishes);

    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = runTool(old, target);
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^DB/bl_base.mdb: не преобразован: таблица gr2: "
                                                  "столбец [^:]+: на странице 67 нет длинных "
                                                  "значений\\n$"))
                    .match(r.err)
                    .hasMatch())
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/DB/bl_base.mdb")));
}

// Another program cuts the base while it is read, as a copy started again over it does: the
// tables read after the cut are refused as cut short with the pages the file holds now, not
// taken for tables that end there. The costing base is cut to 6 of its 55 pages once its first
// table has come across.
TEST(CutShortAccess, ABaseCutWhileItIsReadIsRefusedAsCutShort) {
    const QString whole = kitchenFolder() + QStringLiteral("/DB/db101.mdb");
    REQUIRE_FILE(whole);
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("db101.mdb"));
    write(source, contentOf(whole));
    // The conversion writes into a file made for it, as the tool makes its hidden one.
    const QString target = work.filePath(QStringLiteral("db101.sqlite"));
    write(target, {});
    data::ConversionEvents events;
    QStringList tables;
    events.table = [&](const QString& table, qint64) {
        if (tables.isEmpty()) {
            EXPECT_EQ(QProcess::execute(QStringLiteral("truncate"),
                                        {QStringLiteral("-s"), QString::number(6 * 4096), source}),
                      0);
        }
        tables << table;
    };
    QString why;
    try {
        data::convertAccessFile(source, target, events);
    } catch (const Error& e) {
        why = e.description();
    }
    EXPECT_EQ(tables.size(), 1) << tables.join(QLatin1Char(' ')).toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^файл обрезан: страниц в нём 6 из не менее чем (\\d+)$"))
            .match(why);
    ASSERT_TRUE(m.hasMatch()) << why.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 6);
    EXPECT_LE(m.captured(1).toInt(), 55);
}
