// Access bases that lost their end, as an interrupted copy leaves them: cut at a page boundary,
// or inside a page. The old kitchen's bases and the foreign files are cut here at run time, and
// the built tool converts the cuts as a cook runs it. None of the files is part of the project.
#include "convert/foreign_files.h"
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
