// The folder a conversion walks and the folder it writes: links to folders, and what a killed
// run leaves behind. The bases are Access 97 files written byte by byte.
#include "convert/jet3_base.h"
#include "platform/database.h"
#include "support/tool_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::convertRun;
using darvela::testing::Jet3Row;
using darvela::testing::ToolRun;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray base(const QString& name) {
    return darvela::testing::jet3Base(QStringLiteral("Цены"),
                                      {Jet3Row{1, name, 12.5, 45356.0, QVariant()}});
}

QStringList filesIn(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

// A subfolder that is a link comes across like any other; a link that leads back into the old
// folder, or to a folder already walked, is not followed twice, and the listing names it.
TEST(ConvertFolders, LinksToFoldersAreFollowedOnceAndEachLinkLeftOutIsNamed) {
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    const QString elsewhere = work.filePath(QStringLiteral("склад"));
    write(old + QStringLiteral("/DB/db101.mdb"), base(QStringLiteral("борщ")));
    write(elsewhere + QStringLiteral("/dop_bb/extra.mdb"), base(QStringLiteral("щи")));
    write(elsewhere + QStringLiteral("/заметки.txt"), "цены с марта");
    ASSERT_TRUE(QFile::link(elsewhere, old + QStringLiteral("/архив")));
    ASSERT_TRUE(QFile::link(old + QStringLiteral("/DB"), old + QStringLiteral("/базы")));
    ASSERT_TRUE(QFile::link(elsewhere, elsewhere + QStringLiteral("/снова")));

    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = convertRun(old, target);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(filesIn(target),
              (QStringList{QStringLiteral("DB/db101.mdb"), QStringLiteral("архив/dop_bb/extra.mdb"),
                           QStringLiteral("архив/заметки.txt")}));
    Database extra(target + QStringLiteral("/архив/dop_bb/extra.mdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(extra.query(QStringLiteral("SELECT Name FROM \"Цены\""))
                  .front()
                  .text(QStringLiteral("Name")),
              QStringLiteral("щи"));
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("архив/dop_bb/extra.mdb: база Access преобразована")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("базы: ссылка на папку %1 не пройдена: она ведёт "
                                              "внутрь старой папки")
                                   .arg(old + QStringLiteral("/DB"))))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("архив/снова: ссылка на папку %1 не пройдена: "
                                              "папка, к которой она ведёт, уже перенесена")
                                   .arg(elsewhere)))
        << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/базы")));
}

// A conversion that was killed leaves its hidden temporary files (and a journal) in the new
// folder. The next run into it removes them and says so; a file of a run that still goes on,
// and a hidden file that is no conversion's, stay.
TEST(ConvertFolders, TheNextRunRemovesWhatAKilledRunLeftBehindAndSaysSo) {
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    write(old + QStringLiteral("/DB/db101.mdb"), base(QStringLiteral("борщ")));
    write(old + QStringLiteral("/заметки.txt"), "цены с марта");

    // The number of a process that has ended, as a killed run's is.
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    ASSERT_TRUE(ended.waitForFinished(10000));
    const qint64 dead = ended.processId() > 0 ? ended.processId() : 999999;
    const QString target = work.filePath(QStringLiteral("новая"));
    const QStringList killed = {
        QStringLiteral("DB/.db101.mdb.%1-0.part").arg(dead),
        QStringLiteral("DB/.db101.mdb.%1-0.part-journal").arg(dead),
        QStringLiteral(".заметки.txt.%1-0.part").arg(dead),
    };
    for (const QString& f : killed)
        write(target + QLatin1Char('/') + f, "half");
    const QString running =
        QStringLiteral("DB/.db011.MDB.%1-0.part").arg(QCoreApplication::applicationPid());
    write(target + QLatin1Char('/') + running, "going on");
    write(target + QStringLiteral("/.настройки"), "mine");

    const ToolRun r = convertRun(old, target);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString& f : killed)
        EXPECT_TRUE(r.out.contains(f + QStringLiteral(": удалён, его оставило прерванное "
                                                      "преобразование\n")))
            << f.toStdString() << '\n'
            << r.out.toStdString();
    EXPECT_EQ(filesIn(target),
              (QStringList{QStringLiteral(".настройки"), running, QStringLiteral("DB/db101.mdb"),
                           QStringLiteral("заметки.txt")}));
    Database db(target + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(
        db.query(QStringLiteral("SELECT Name FROM \"Цены\"")).front().text(QStringLiteral("Name")),
        QStringLiteral("борщ"));
}

// The program itself killed while it copies a large file: the next run finds what it left,
// removes it, says so, and finishes the copy; what the first run had finished stays.
TEST(ConvertFolders, AConversionKilledHalfWayIsClearedByTheNextRun) {
    const QString program = QStringLiteral(DARVELA_BUILD_DIR "/darvela-data");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    write(old + QStringLiteral("/DB/db101.mdb"), base(QStringLiteral("борщ")));
    constexpr qint64 kLarge = 150LL << 20;
    {
        QFile large(old + QStringLiteral("/архив.bin"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(kLarge)); // sparse: quick to make, slow enough to copy
    }
    const QString target = work.filePath(QStringLiteral("новая"));
    QProcess first;
    first.start(program, {QStringLiteral("convert"), old, target});
    ASSERT_TRUE(first.waitForStarted());
    // Killed while it copies the large file, the base before it done.
    QStringList left;
    while (left.isEmpty() && first.state() == QProcess::Running) {
        for (const QString& f : filesIn(target))
            if (f.startsWith(QStringLiteral(".архив.bin.")))
                left << f;
        if (left.isEmpty())
            QThread::usleep(200);
    }
    first.kill();
    first.waitForFinished();
    ASSERT_FALSE(left.isEmpty()) << "the run ended before it could be killed";

    const ToolRun r = convertRun(old, target);
    for (const QString& f : left)
        EXPECT_TRUE(r.out.contains(f + QStringLiteral(": удалён, его оставило прерванное "
                                                      "преобразование\n")))
            << r.out.toStdString();
    EXPECT_EQ(filesIn(target),
              (QStringList{QStringLiteral("DB/db101.mdb"), QStringLiteral("архив.bin")}));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/архив.bin")).size(), kLarge);
    // The base the killed run had finished is not written over.
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("DB/db101.mdb: не преобразован: такой файл уже есть")))
        << r.err.toStdString();
}

namespace {

// The processes whose parent is pid, from the process table.
std::vector<qint64> childrenOf(qint64 pid) {
    std::vector<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …: the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid)
            out.push_back(child);
    }
    return out;
}

// Gone, or ended and not yet reaped by whoever took it over.
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

// The program killed while its reading process converts a large base: the reading process ends
// with it and writes no more into the hidden file.
TEST(ConvertFolders, TheReadingProcessEndsWithTheToolKilled) {
    const QString program = QStringLiteral(DARVELA_BUILD_DIR "/darvela-data");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    constexpr int kRows = 150000;
    std::vector<Jet3Row> rows;
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({i, QStringLiteral("Продукт %1").arg(i), 1.5 * i, 45356.0 + i % 400,
                        i % 4 ? QVariant() : QVariant(QStringLiteral("заметка %1").arg(i))});
    write(old + QStringLiteral("/DB/db101.mdb"),
          darvela::testing::jet3Base(QStringLiteral("Цены"), rows));
    const QString target = work.filePath(QStringLiteral("новая"));

    QProcess tool;
    tool.start(program, {QStringLiteral("convert"), old, target});
    ASSERT_TRUE(tool.waitForStarted());
    std::vector<qint64> readers;
    while (readers.empty() && tool.state() == QProcess::Running) {
        readers = childrenOf(tool.processId());
        if (readers.empty())
            QThread::usleep(200);
    }
    ASSERT_EQ(readers.size(), 1u) << "the tool ended before its reading process was seen";
    const QStringList parts =
        QDir(target + QStringLiteral("/DB"))
            .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(parts.size(), 1);
    const QString part = target + QStringLiteral("/DB/") + parts.front();
    const auto written = [&] {
        const QFileInfo journal(part + QStringLiteral("-journal"));
        return std::make_pair(QFileInfo(part).size(), journal.exists() ? journal.size() : -1);
    };
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished());
    const auto atTheEnd = written();

    // The reading process ends with the tool and writes nothing more. Left to itself it would go
    // on to write most of the base into the file before it found the tool gone.
    for (int i = 0; i < 12000 && !ended(readers.front()); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(ended(readers.front()));
    // Between the tool's end and its own, the reader may still open a journal: a header at
    // most, never the rows it would go on to write.
    const auto after = written();
    EXPECT_EQ(after.first, atTheEnd.first);
    EXPECT_LE(after.second, std::max<qint64>(atTheEnd.second, 512));
    // The base itself is sound: a run left alone converts it whole.
    const ToolRun r = convertRun(old, work.filePath(QStringLiteral("ещё одна")));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("    Цены: %1\n").arg(kRows))) << r.out.toStdString();
}
