// The program killed while it replaces a saved menu or writes off a statement: the base must be
// whole and hold the old state or the new one, never a mix.

#include "documents/write_off.h"
#include "faults/sample_kitchen.h"
#include "support/qt_print.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>

using namespace darvela::testing;

namespace {

const QDate Day(2025, 9, 15);

// Kills at delays spread over the work's own length, from a fixed seed, and checks the base
// after each. work() runs in the child after its preparation; a run that is never killed
// tells how long the work takes.
// reset() brings back the state before the work.
template <typename Check>
void killAtRandomMoments(const std::function<int(Program&)>& prepare,
                         const std::function<int(Program&)>& work, const SampleFolder& folder,
                         const std::function<void()>& reset, const Check& check) {
    auto run = [&](const std::function<void()>& ready) {
        Program p(folder);
        if (const int code = prepare(p))
            return code;
        ready();
        return work(p);
    };
    QElapsedTimer clock;
    Child whole = Child::start(run);
    ASSERT_TRUE(whole.waitReady(60000));
    clock.start();
    const int status = whole.finish(60000);
    const qint64 length = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    check(true);

    std::mt19937 random(20250915);
    std::uniform_int_distribution<qint64> delay(0, length);
    for (int i = 0; i < 24; ++i) {
        reset();
        Child c = Child::start(run);
        ASSERT_TRUE(c.waitReady(60000));
        QThread::usleep(static_cast<unsigned long>(delay(random)));
        kill(c.pid, SIGKILL);
        c.finish(10000);
        check(false);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(Killed, ReplacingASavedMenuLeavesTheOldMenuOrTheNewOneWhole) {
    SampleFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString costing = folder.base("db101.mdb");
    QStringList old;
    {
        Program p(folder);
        p.compose({QStringLiteral("Рис отварной")});
        ASSERT_TRUE(p.save(Day)) << p.prompts.messages.join('\n').toStdString();
        old = savedMenu(costing, Day);
    }
    ASSERT_EQ(old.size(), 3); // rice, butter, salt
    const QString before = folder.path(QStringLiteral("db101.before"));
    ASSERT_TRUE(QFile::copy(costing, before));

    QStringList replacement;
    int oldSeen = 0, newSeen = 0;
    killAtRandomMoments(
        [](Program& p) {
            // Every side dish, five times over: a save long enough to be caught in the middle.
            QStringList dishes;
            for (int i = 0; i < 5; ++i)
                dishes += sideDishes();
            p.compose(dishes);
            return 0;
        },
        [](Program& p) { return p.save(Day) ? 0 : 1; }, folder,
        [&] {
            QFile::remove(costing);
            QFile::remove(costing + QStringLiteral("-journal"));
            QFile::copy(before, costing);
        },
        [&](bool whole) {
            ASSERT_EQ(integrity(costing), QStringLiteral("ok"));
            const QStringList now = savedMenu(costing, Day);
            if (whole) {
                replacement = now;
                // 25 dishes of 1 to 4 products each.
                ASSERT_GT(replacement.size(), 25);
                return;
            }
            if (now == old)
                ++oldSeen;
            else if (now == replacement)
                ++newSeen;
            else
                FAIL() << "a mix of the old and the new menu: " << now.size() << " rows";
        });
    // The other menus of the base were never touched by the kills.
    EXPECT_EQ(count(costing, "SELECT COUNT(*) FROM Menu WHERE Date <> '15.09.2025'"), 0);
    std::cout << "killed with the old menu left: " << oldSeen << ", with the new one: " << newSeen
              << '\n';
}

TEST(Killed, AWriteOffIsStoredWholeOrNotAtAll) {
    SampleFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString costing = folder.base("db101.mdb");
    const char* const headers = "SELECT COUNT(*) FROM \"Накладные_Заголовки\"";
    const char* const issues = "SELECT COUNT(*) FROM \"Расход_Товара\"";
    // Issue rows whose document is missing, and documents without issues.
    const char* const strays = "SELECT (SELECT COUNT(*) FROM \"Расход_Товара\" WHERE "
                               "\"Код_Накл\" NOT IN (SELECT \"Код\" FROM \"Накладные_Заголовки\"))"
                               " + (SELECT COUNT(*) FROM \"Накладные_Заголовки\" WHERE \"Код\" "
                               "NOT IN (SELECT \"Код_Накл\" FROM \"Расход_Товара\"))";
    qint64 documents = 0, rowsPerDocument = 0;
    int stored = 0, notStored = 0;
    killAtRandomMoments(
        [](Program& p) {
            QStringList dishes;
            for (int i = 0; i < 4; ++i)
                dishes += sideDishes();
            p.compose(dishes);
            return 0;
        },
        [](Program& p) {
            return darvela::documents::writeOffCommand(p.ctx(), p.ctx().model, Day) ? 0 : 1;
        },
        folder, [] {},
        [&](bool whole) {
            ASSERT_EQ(integrity(costing), QStringLiteral("ok"));
            const qint64 h = count(costing, headers);
            const qint64 r = count(costing, issues);
            EXPECT_EQ(count(costing, strays), 0);
            if (whole) {
                ASSERT_EQ(h, 1);
                rowsPerDocument = r;
                ASSERT_GT(rowsPerDocument, 1);
            } else {
                // Each whole run adds one document with all its rows.
                EXPECT_TRUE(h == documents || h == documents + 1) << h;
                EXPECT_EQ(r, h * rowsPerDocument);
                ++(h == documents ? notStored : stored);
            }
            documents = h;
        });
    std::cout << "killed before the write-off was stored: " << notStored << ", after: " << stored
              << '\n';
}

} // namespace
