#include "costing/card_register.h"
#include "menus/menu_store.h"
#include "survival/survival.h"

#include <QSet>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace darvela;
using namespace darvela::survival;

namespace {

constexpr int Rounds = 15;
constexpr int DishesPerMenu = 3;
constexpr int Burst = 10;

// One copy's work: each round composes a menu of three dishes out of the same six, registering
// a card for each, registers those dishes ten times more, and saves the menu under a name of
// its own. Reports every registration it was
// given ("name|card|calculation") and every saved menu ("menu|name|rows").
int copyAtWork(const QString& folder, int which, int toParent, int fromParent) {
    Copy copy(folder);
    // Without waiting for the disk the copies meet far more often between reading the
    // register and appending to it; locking is the same.
    copy.ctx().connections.db(1).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // Both copies start together, once the parent lets them go.
    readByte(fromParent);
    QStringList report;
    menus::MenuStore store(copy.ctx());
    for (int round = 0; round < Rounds; ++round) {
        MenuModel m;
        const QString name = QStringLiteral("Меню %1-%2").arg(which).arg(round);
        m.recreateMenus({name});
        compose(copy, m, 1, (round + which) % 4, DishesPerMenu, true);
        int rows = 0;
        for (const clsProds& dish : m.menu(1)) {
            const colBludo& products = m.dishProds(dish.ID.toInt());
            rows += int(products.Count());
            if (products.Count() > 0)
                report << dish.FullName + QLatin1Char('|') + products.Item(1).Num_Norm +
                              QLatin1Char('|') + products.Item(1).Num_In_Base;
        }
        // Between the menus, a run of registrations of the same dishes, as when cards are printed.
        for (int i = 0; i < Burst; ++i) {
            const QString dish = m.menu(1).Item(1 + i % DishesPerMenu).FullName;
            const QStringList answer =
                costing::Add_Card_To_Reestr(copy.ctx().connections.db(1), dish, fixedNow())
                    .split(QStringLiteral("<Str>"));
            report << dish + QLatin1Char('|') + answer.value(0) + QLatin1Char('|') +
                          answer.value(1);
        }
        if (store.SaveMenuToBase(m, Day, 1, 1) != menus::MenuStore::SaveResult::Saved)
            break;
        report << QStringLiteral("menu|%1|%2").arg(name).arg(rows);
    }
    for (const QString& shown : copy.prompts.shown)
        report << QStringLiteral("message|") + shown;
    const QByteArray bytes = report.join(QLatin1Char('\n')).toUtf8();
    ::write(toParent, bytes.constData(), size_t(bytes.size()));
    return copy.prompts.shown.isEmpty() ? 0 : 5;
}

} // namespace

TEST(TwoCopies, RegisterCardsAndSaveMenusInOneFolderWithoutLosingARowOrGivingANumberTwice) {
    SampleFolder folder;
    Child copies[2];
    for (int i = 0; i < 2; ++i)
        copies[i] = spawn([&, i](int toParent, int fromParent) -> int {
            return copyAtWork(folder.path(), i + 1, toParent, fromParent);
        });
    // A byte each, not an end of file: each child holds the other's pipe ends as well.
    for (Child& c : copies)
        sendByte(c.toChild);
    QStringList reported;
    for (Child& c : copies) {
        reported << QString::fromUtf8(readAll(c.fromChild)).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(finish(c), 0);
    }
    EXPECT_EQ(reported.filter(QStringLiteral("message|")), QStringList());

    ASSERT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
    SQLite::Database db(folder.costingBase().toStdString(), SQLite::OPEN_READONLY);

    // The register: 2 copies × 15 rounds × (3 dishes + 10 more registrations).
    std::map<QString, std::set<int>> cardsOfName;
    std::map<QString, std::vector<int>> calculations;
    std::set<int> allCards;
    int registered = 0;
    SQLite::Statement st(db, "SELECT \"Имя_Карты\", \"Код_Карты\", \"Код_Калькуляции\" FROM "
                             "\"Реестр_Калькуляций\" ORDER BY rowid");
    while (st.executeStep()) {
        const QString name = QString::fromStdString(st.getColumn(0).getString());
        cardsOfName[name].insert(st.getColumn(1).getInt());
        calculations[name].push_back(st.getColumn(2).getInt());
        ++registered;
    }
    EXPECT_EQ(registered, 2 * Rounds * (DishesPerMenu + Burst));
    for (const auto& [name, cards] : cardsOfName) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(cards.size(), 1u) << "one card code per name";
        EXPECT_TRUE(allCards.insert(*cards.begin()).second) << "a card code given to two names";
        // Calculation numbers 1, 2, … n in the order of registration.
        std::vector<int> expected(calculations[name].size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i) + 1;
        EXPECT_EQ(calculations[name], expected);
    }

    // Each answer a copy was given is a registration of the register, given to no one else.
    QSet<QString> answers;
    int menusSaved = 0;
    for (const QString& line : reported) {
        const QStringList f = line.split('|');
        if (f[0] == QStringLiteral("menu")) {
            ++menusSaved;
            EXPECT_EQ(menuRows(folder.costingBase(), f[1], 1).size(), f[2].toInt())
                << f[1].toStdString();
            continue;
        }
        ASSERT_EQ(f.size(), 3) << line.toStdString();
        EXPECT_FALSE(answers.contains(line)) << "given twice: " << line.toStdString();
        answers.insert(line);
        ASSERT_TRUE(cardsOfName.count(f[0])) << line.toStdString();
        EXPECT_EQ(*cardsOfName[f[0]].begin(), f[1].toInt()) << line.toStdString();
    }
    EXPECT_EQ(answers.size(), 2 * Rounds * (DishesPerMenu + Burst));
    EXPECT_EQ(menusSaved, 2 * Rounds);
}
