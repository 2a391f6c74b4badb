// Two copies of the program on one folder at once, each registering cards and saving menus:
// every row arrives, and no card number or calculation number is given twice.

#include "faults/sample_kitchen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace darvela::testing;

namespace {

constexpr int Days = 40;

TEST(TwoCopies, RegisterCardsAndSaveMenusTogetherWithoutLosingOrRepeatingANumber) {
    SampleFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString costing = folder.base("db101.mdb");
    const QDate first(2025, 10, 1);

    // Copy c saves days of its own half of the month, each day one side dish: the same dishes
    // in both copies, so that both ask the register for the same names at once.
    auto copy = [&](int c) {
        return Child::start([&, c](const std::function<void()>&) {
            Program p(folder);
            const QStringList dishes = sideDishes();
            for (int i = 0; i < Days; ++i) {
                p.compose({dishes[i % dishes.size()]});
                if (!p.save(first.addDays(c * Days + i)))
                    return 1;
            }
            return p.prompts.messages.isEmpty() ? 0 : 2;
        });
    };
    Child a = copy(0);
    Child b = copy(1);
    const int sa = a.finish(120000);
    const int sb = b.finish(120000);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << sa;
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << sb;

    // Every day holds its dish whole: the same rows from either copy.
    for (int i = 0; i < Days; ++i) {
        const QStringList rows = savedMenu(costing, first.addDays(i));
        ASSERT_FALSE(rows.isEmpty()) << i;
        EXPECT_TRUE(rows.front().startsWith(sideDishes()[i % 5] + u'|')) << i;
        EXPECT_EQ(savedMenu(costing, first.addDays(Days + i)), rows) << i;
    }
    // 2 × 40 registrations; per dish, calculations 1, 2, … without a gap or a repeat, and one
    // card number per dish that no other dish has.
    EXPECT_EQ(count(costing, "SELECT COUNT(*) FROM \"Реестр_Калькуляций\""), 2 * Days);
    EXPECT_EQ(count(costing, "SELECT COUNT(*) FROM (SELECT \"Имя_Карты\" FROM "
                             "\"Реестр_Калькуляций\" GROUP BY \"Имя_Карты\" HAVING "
                             "COUNT(DISTINCT \"Код_Калькуляции\") <> COUNT(*) OR "
                             "MAX(\"Код_Калькуляции\") <> COUNT(*) OR "
                             "COUNT(DISTINCT \"Код_Карты\") <> 1)"),
              0);
    EXPECT_EQ(count(costing, "SELECT COUNT(DISTINCT \"Код_Карты\") FROM \"Реестр_Калькуляций\""),
              5);
    EXPECT_EQ(integrity(costing), QStringLiteral("ok"));
}

} // namespace
