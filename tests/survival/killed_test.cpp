/*
 * Kills a child process with SIGKILL in the middle of saves to the sample base and checks that the
 * base holds whole saves only. Each test first saves in the parent to learn the expected rows and
 * how long a save takes, then hands killRepeatedly a child that saves without end and a check that
 * runs after each kill. All attempts of a test share one folder, so each child starts on the base
 * that the previous kill left.
 */
#include "documents/product_statement.h"
#include "documents/write_off.h"
#include "menus/menu_store.h"
#include "survival/survival.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

using namespace darvela;
using namespace darvela::survival;

namespace {

const QString Lunch = QStringLiteral("Обед");
const QString Supper = QStringLiteral("Ужин");

// Two versions of the same menu of the day, from different recipes, so that every row of
// the saved copy tells which version it belongs to; and a second menu that nothing touches.
struct TwoVersions {
    MenuModel first, second;
    explicit TwoVersions(Copy& copy) {
        for (MenuModel* m : {&first, &second})
            m->recreateMenus({Lunch, Supper});
        // Dishes 0 to 11 are asked for the first lunch, 12 to 23 for the second and 24 to 29 for
        // the supper, so no dish index is used twice.
        compose(copy, first, 1, 0, 12, false);
        compose(copy, second, 1, 12, 12, false);
        compose(copy, first, 2, 24, 6, false);
    }
};

// Kills the child at moments drawn from a fixed seed, up to `span` microseconds after it
// says it is ready, and after every kill hands the base to `check`.
void killRepeatedly(const std::function<int(int, int)>& work, qint64 span, int attempts,
                    const std::function<void(int attempt)>& check) {
    // The seed repeats the draws, but span comes from a measured time, so the moments of the kills
    // still differ between runs.
    std::mt19937 random(20250314);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Child child = spawn(work);
        ASSERT_GT(child.pid, 0);
        // The child sends its byte once its menus are composed, so the delay counts from the first
        // save and not from the start-up.
        ASSERT_TRUE(readByte(child.fromChild)) << "the child did not start";
        const qint64 delay = std::uniform_int_distribution<qint64>(0, span)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        killNow(child);
        const int end = finish(child);
        // The child never stops by itself: an end of its own is a failed save.
        ASSERT_EQ(end, -SIGKILL) << "attempt " << attempt << ": the child ended with " << end;
        check(attempt);
        // An ASSERT inside check leaves only that lambda, so the loop has to look for failures
        // itself and stop.
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure())
            return;
    }
}

} // namespace

TEST(KilledCopy, AMenuKilledWhileBeingReplacedIsTheWholeOldOrTheWholeNewCopy) {
    SampleFolder folder;
    QStringList firstRows, secondRows, supperRows;
    qint64 saveTime = 0;
    {
        // This copy closes with the block, before the first fork; each child opens its own, since
        // an SQLite connection must not be carried across a fork.
        Copy copy(folder.path());
        TwoVersions menus(copy);
        menus::MenuStore store(copy.ctx());
        ASSERT_EQ(store.SaveMenuToBase(menus.second, Day, 1, 1),
                  menus::MenuStore::SaveResult::Saved);
        secondRows = menuRows(folder.costingBase(), Lunch, 1);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(store.SaveMenuToBase(menus.first, Day, 1, 1),
                  menus::MenuStore::SaveResult::Saved);
        saveTime = clock.nsecsElapsed() / 1000;
        firstRows = menuRows(folder.costingBase(), Lunch, 1);
        ASSERT_EQ(store.SaveMenuToBase(menus.first, Day, 1, 2),
                  menus::MenuStore::SaveResult::Saved);
        supperRows = menuRows(folder.costingBase(), Supper, 1);
        EXPECT_TRUE(copy.prompts.shown.isEmpty()) << copy.prompts.shown.join('\n').toStdString();
    }
    ASSERT_GT(firstRows.size(), 12);
    ASSERT_GT(secondRows.size(), 12);
    ASSERT_NE(firstRows, secondRows);

    // The child replaces the menu by one version, then the other, for as long as it lives.
    const auto work = [&](int toParent, int) -> int {
        Copy copy(folder.path());
        TwoVersions menus(copy);
        menus::MenuStore store(copy.ctx());
        sendByte(toParent);
        for (int i = 0;; ++i) {
            // The parent left the first version stored, so i = 0 takes the second and the very
            // first save already changes rows.
            const MenuModel& m = i % 2 ? menus.first : menus.second;
            if (store.SaveMenuToBase(m, Day, 1, 1) != menus::MenuStore::SaveResult::Saved) {
                std::fprintf(stderr, "%s\n", qPrintable(copy.prompts.shown.join('\n')));
                return 3;
            }
        }
    };
    int sawFirst = 0, sawSecond = 0;
    // A save of 5000 microseconds gives a span of 22000, so the kills spread over about four saves
    // and a little beyond.
    killRepeatedly(work, 4 * saveTime + 2000, 40, [&](int attempt) {
        SCOPED_TRACE(attempt);
        // This comes first because it opens the base for writing, which lets SQLite roll back what
        // the killed child left unfinished; menuRows opens it read-only.
        ASSERT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
        const QStringList now = menuRows(folder.costingBase(), Lunch, 1);
        EXPECT_TRUE(now == firstRows || now == secondRows) << "rows: " << now.size();
        sawFirst += now == firstRows;
        sawSecond += now == secondRows;
        EXPECT_EQ(menuRows(folder.costingBase(), Supper, 1), supperRows);
    });
    std::printf("killed 40 times: old copy %d, new copy %d\n", sawFirst, sawSecond);
}

TEST(KilledCopy, AWriteOffKilledHalfWayIsStoredWholeOrNotAtAll) {
    SampleFolder folder;
    QStringList document;
    qint64 saveTime = 0;
    {
        Copy copy(folder.path());
        MenuModel m;
        m.recreateMenus({Lunch});
        compose(copy, m, 1, 0, 20, false);
        documents::CalcVedProd(m);
        QElapsedTimer clock;
        clock.start();
        ASSERT_GT(
            documents::SaveVedToCalc(copy.ctx(), m, Day, 1, QStringLiteral("смена"), &fixedNow), 0);
        saveTime = clock.nsecsElapsed() / 1000;
        const std::vector<QStringList> stored = writeOffs(folder.costingBase());
        ASSERT_EQ(stored.size(), 1u);
        document = stored.front();
    }
    // Twenty dishes of the sample share products, but not all of them.
    ASSERT_GT(document.size(), 10);

    const auto work = [&](int toParent, int) -> int {
        Copy copy(folder.path());
        MenuModel m;
        m.recreateMenus({Lunch});
        // The same twenty dishes, day and clock as in the parent, so every document the child
        // stores must equal the parent's row for row.
        compose(copy, m, 1, 0, 20, false);
        documents::CalcVedProd(m);
        sendByte(toParent);
        for (;;)
            documents::SaveVedToCalc(copy.ctx(), m, Day, 1, QStringLiteral("смена"), &fixedNow);
    };
    // Documents pile up over the attempts, starting from the parent's one. A kill may add none,
    // but a count that falls means a stored document was lost.
    size_t documentsBefore = 1;
    killRepeatedly(work, 4 * saveTime + 2000, 40, [&](int attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
        QStringList orphans;
        const std::vector<QStringList> stored = writeOffs(folder.costingBase(), &orphans);
        EXPECT_TRUE(orphans.isEmpty()) << orphans.join('\n').toStdString();
        EXPECT_GE(stored.size(), documentsBefore);
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(stored[i], document) << "document " << i;
        documentsBefore = stored.size();
    });
    std::printf("killed 40 times: %zu whole documents stored\n", documentsBefore);
}
