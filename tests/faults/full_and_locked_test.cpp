// A full disk, or a base another copy holds locked: the command says it failed, the earlier data
// stay whole, and the same command works once the obstacle is gone.

#include "faults/sample_kitchen.h"
#include "support/qt_print.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace darvela::testing;

namespace {

const QDate Day(2025, 9, 16);
const QString NotSaved = QStringLiteral("не сохранено, в базе осталась прежняя копия");

QStringList manyDishes() {
    QStringList dishes;
    for (int i = 0; i < 8; ++i)
        dishes += sideDishes();
    return dishes;
}

// The base holds the rice menu for the day; returns its rows.
QStringList saveRice(const SampleFolder& folder) {
    Program p(folder);
    p.compose({QStringLiteral("Рис отварной")});
    EXPECT_TRUE(p.save(Day));
    return savedMenu(folder.base("db101.mdb"), Day);
}

TEST(FullAndLocked, ABaseLockedByAnotherCopyKeepsItsMenuAndTheSaveWorksAfterwards) {
    SampleFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString costing = folder.base("db101.mdb");
    const QStringList old = saveRice(folder);
    ASSERT_EQ(old.size(), 3);

    Program p(folder);
    p.compose(manyDishes());
    {
        // Another copy in the middle of its own save.
        SQLite::Database other(costing.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_FALSE(p.save(Day));
        other.exec("ROLLBACK");
    }
    ASSERT_EQ(p.prompts.messages.size(), 1);
    EXPECT_TRUE(p.prompts.messages.front().contains(NotSaved))
        << p.prompts.messages.front().toStdString();
    EXPECT_EQ(savedMenu(costing, Day), old);

    p.prompts.messages.clear();
    EXPECT_TRUE(p.save(Day));
    EXPECT_TRUE(p.prompts.messages.isEmpty()) << p.prompts.messages.join(u'\n').toStdString();
    EXPECT_GT(savedMenu(costing, Day).size(), 40); // 40 dishes of one to four products
    EXPECT_EQ(integrity(costing), QStringLiteral("ok"));
}

TEST(FullAndLocked, ADiskFullKeepsTheEarlierMenuAndTheSaveWorksWithRoomAgain) {
    SampleFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString costing = folder.base("db101.mdb");
    const QStringList old = saveRice(folder);
    ASSERT_EQ(old.size(), 3);

    // A child whose files may not grow beyond what the base is now, as on a full disk.
    const qint64 size = QFileInfo(costing).size();
    auto saveAll = [&](bool full) {
        return Child::start([&, full](const std::function<void()>&) {
            Program p(folder);
            p.compose(manyDishes());
            if (full) {
                signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
                const rlimit limit{rlim_t(size), rlim_t(size)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            const bool saved = p.save(Day);
            const bool told =
                p.prompts.messages.size() == 1 && p.prompts.messages.front().contains(NotSaved);
            if (full)
                return !saved && told ? 0 : 1;
            return saved && p.prompts.messages.isEmpty() ? 0 : 2;
        });
    };

    Child full = saveAll(true);
    int status = full.finish(60000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not reported as a failed save";
    EXPECT_EQ(integrity(costing), QStringLiteral("ok"));
    EXPECT_EQ(savedMenu(costing, Day), old);

    Child roomy = saveAll(false);
    status = roomy.finish(60000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(savedMenu(costing, Day).size(), 40);
    EXPECT_EQ(integrity(costing), QStringLiteral("ok"));
}

} // namespace
