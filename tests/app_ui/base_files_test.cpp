// The program started on the sample kitchen whose base files another program left behind as
// they come: empty, with a journal of a write that never finished, held in WAL mode, held
// locked. Started as the user starts it, with its own message boxes, answered by the clerk.
#include "app/program.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "data/sources/create.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "support/held_base.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace darvela;
using darvela::testing::HeldBase;
using darvela::testing::ScriptedPrompts;

namespace {

const char* const Bases[] = {"db101.mdb", "db011.MDB", "bl_base.mdb"};

QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The sample kitchen, and settings and a mark of the running copy of its own, so the program
// starts on nothing of the host's nor of another test's.
struct Kitchen {
    QTemporaryDir dir;
    QTemporaryDir config;
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    ~Kitchen() {
        // The next test of this program finds the environment as it was.
        qputenv("XDG_CONFIG_HOME", configHome);
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
    Kitchen() {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", config.path().toUtf8());
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(
            data::runCreate({QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), folder()}, o, e), 0)
            << err.toStdString();
    }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }
    QString base(const char* name) const {
        return folder() + QStringLiteral("/DB/") + QString::fromUtf8(name);
    }
};

// The clerk at the program's own boxes: reads each one and answers Да (or ОК).
struct Clerk {
    QStringList seen;
    QTimer timer;
    Clerk() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Да") || b->text() == QStringLiteral("ОК")) {
                    b->click();
                    return;
                }
        });
        timer.start();
    }
};

// A journal as a writer that crashed leaves it: the base holds part of an unfinished write
// (a table of a thousand rows that never was), and the journal holds what it overwrote.
void leaveJournal(const QString& base, const QTemporaryDir& scratch) {
    const QString work = scratch.filePath(QStringLiteral("work.mdb"));
    QFile::remove(work);
    ASSERT_TRUE(QFile::copy(base, work));
    SQLite::Database writer(work.toStdString(), SQLite::OPEN_READWRITE);
    writer.exec("PRAGMA cache_size=1");
    writer.exec("BEGIN");
    writer.exec("CREATE TABLE unfinished(x)");
    writer.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO unfinished SELECT randomblob(900) FROM n");
    // The moment of the crash: the files as they stand, with no process holding them.
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QFile::copy(work, base));
    ASSERT_TRUE(QFile::copy(work + QStringLiteral("-journal"), base + QStringLiteral("-journal")));
    writer.exec("ROLLBACK");
}

} // namespace

TEST(BaseFiles, AnEmptyBaseIsNamedAtStartAndNeverWritten) {
    for (const char* name : Bases) {
        SCOPED_TRACE(name);
        Kitchen k;
        const QString base = k.base(name);
        QFile(base).resize(0);
        Clerk clerk;
        std::optional<int> ended;
        {
            Program program;
            ended = program.start({QStringLiteral("/DIR:") + k.folder()});
        }
        EXPECT_EQ(ended, std::optional<int>(1));
        ASSERT_EQ(clerk.seen.size(), 1) << clerk.seen.join('\n').toStdString();
        EXPECT_TRUE(clerk.seen[0].contains(QStringLiteral("Файл базы пуст (0 байт): ") + base))
            << clerk.seen[0].toStdString();
        EXPECT_TRUE(clerk.seen[0].contains(QStringLiteral("резервной копии")));
        EXPECT_EQ(QFileInfo(base).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-journal")));
    }
}

TEST(BaseFiles, ABaseWhoseSchemaIsDamagedIsNamedDamagedAtStartAndLeftAsItIs) {
    for (const char* name : Bases) {
        SCOPED_TRACE(name);
        Kitchen k;
        const QString base = k.base(name);
        {
            // The header of the schema's page, which follows the file's own header.
            QFile f(base);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(100);
            f.write(QByteArray(8, '\xff'));
        }
        const QByteArray before = digest(base);
        Clerk clerk;
        std::optional<int> ended;
        {
            Program program;
            ended = program.start({QStringLiteral("/DIR:") + k.folder()});
        }
        EXPECT_EQ(ended, std::optional<int>(1));
        ASSERT_EQ(clerk.seen.size(), 1) << clerk.seen.join('\n').toStdString();
        EXPECT_TRUE(clerk.seen[0].startsWith(QStringLiteral("База повреждена: ") + base))
            << clerk.seen[0].toStdString();
        EXPECT_TRUE(clerk.seen[0].contains(QStringLiteral("резервной копии")));
        EXPECT_EQ(digest(base), before);
    }
}

TEST(BaseFiles, AnEmptyAdditionalBaseIsNamedWhenSwitchedToAndNeverWritten) {
    Kitchen k;
    ScriptedPrompts prompts;
    SettingsStore store(k.config.filePath(QStringLiteral("settings.json")));
    InstanceLock lock(k.config.filePath(QStringLiteral("lock")));
    Context ctx(store, prompts, k.folder());
    startUp(ctx, lock, {QStringLiteral("/DIR:") + k.folder()});
    const std::pair<int, const char*> additional[] = {
        {1, "dop_calc/filial.mdb"}, {2, "dop_bp/detskoe.mdb"}, {3, "dop_bb/banket.mdb"}};
    for (const auto& [number, name] : additional) {
        SCOPED_TRACE(name);
        const QString base = k.base(name);
        QFile(base).resize(0);
        const QString before = ctx.connections.path(number);
        const QString source = number == 1   ? ctx.paths.tbГруппы_ЕдИ
                               : number == 2 ? ctx.paths.tbProd
                                             : ctx.paths.Table_Bl_Bases;
        try {
            // As the additional bases window switches: the file of the bases folder.
            ctx.connections.ReConnectSet(number, QString::fromUtf8(name).replace('/', '\\'),
                                         source);
            ADD_FAILURE() << "switched";
        } catch (const Error& e) {
            EXPECT_TRUE(
                e.description().startsWith(QStringLiteral("Файл базы пуст (0 байт): ") + base))
                << e.description().toStdString();
        }
        EXPECT_EQ(ctx.connections.path(number), before);
        EXPECT_EQ(QFileInfo(base).size(), 0);
    }
    prompts.verifyDone();
}

TEST(BaseFiles, AJournalLeftBesideAnyBaseIsRolledBackWithoutABox) {
    for (const char* name : Bases) {
        SCOPED_TRACE(name);
        Kitchen k;
        const QString base = k.base(name);
        const QByteArray before = digest(base);
        leaveJournal(base, k.dir);
        ASSERT_NE(digest(base), before); // the unfinished write reached the file
        Clerk clerk;
        Program program;
        ASSERT_EQ(program.start({QStringLiteral("/DIR:") + k.folder()}), std::nullopt);
        EXPECT_TRUE(clerk.seen.isEmpty()) << clerk.seen.join('\n').toStdString();
        EXPECT_EQ(program.window().status(),
                  QStringLiteral("Программа загружена и готова к работе."));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-journal")));
        // The base is again what it was before the write began, byte for byte.
        EXPECT_EQ(digest(base), before);
    }
}

TEST(BaseFiles, ABaseHeldInWalModeByAnotherProgramIsUsedAsItIs) {
    Kitchen k;
    const QString costing = k.base("db101.mdb");
    HeldBase other(costing, QStringLiteral("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(other.held());
    ScriptedPrompts prompts; // fails on any box
    SettingsStore store(k.config.filePath(QStringLiteral("settings.json")));
    InstanceLock lock(k.config.filePath(QStringLiteral("lock")));
    Context ctx(store, prompts, k.folder());
    startUp(ctx, lock, {QStringLiteral("/DIR:") + k.folder()});
    prompts.verifyDone();
    EXPECT_EQ(startStatus(ctx), QStringLiteral("Программа загружена и готова к работе."));
    // What the program writes there, the other program reads: the two share the WAL.
    ctx.connections.db(1).insert(QStringLiteral("dt101"), {{QStringLiteral("l1"), "Новый"}});
    SQLite::Database reader(costing.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM dt101 WHERE l1 = 'Новый'").getInt(), 1);
}

TEST(BaseFiles, ABaseThatCannotBeOpenedIsNamedWithWhyAndTheStatusLineSaysSo) {
    Kitchen k;
    const QString product = k.base("db011.MDB");
    HeldBase other(product);
    ASSERT_TRUE(other.held());
    Clerk clerk;
    Program program;
    ASSERT_EQ(program.start({QStringLiteral("/DIR:") + k.folder()}), std::nullopt);
    ASSERT_EQ(clerk.seen.size(), 1) << clerk.seen.join('\n').toStdString();
    EXPECT_TRUE(clerk.seen[0].startsWith(QStringLiteral("Невозможно подключиться к базе данных: ") +
                                         product))
        << clerk.seen[0].toStdString();
    EXPECT_TRUE(clerk.seen[0].contains(QStringLiteral("Причина: База занята другой программой")))
        << clerk.seen[0].toStdString();
    const QString status = program.window().status();
    EXPECT_NE(status, QStringLiteral("Программа загружена и готова к работе."));
    EXPECT_TRUE(status.contains(product)) << status.toStdString();

    // A window that needs the base says which one it lacks.
    clerk.seen.clear();
    program.window().command(QStringLiteral("base_prod"))->trigger();
    QTest::qWait(100);
    ASSERT_FALSE(clerk.seen.isEmpty());
    EXPECT_TRUE(
        clerk.seen[0].contains(QStringLiteral("База не подключена при запуске: ") + product))
        << clerk.seen[0].toStdString();
}
