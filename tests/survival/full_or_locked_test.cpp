#include "documents/product_statement.h"
#include "documents/write_off.h"
#include "menus/menu_store.h"
#include "survival/survival.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace darvela;
using namespace darvela::survival;

namespace {

const QString Lunch = QStringLiteral("Обед");

// What a command leaves in the base: the saved lunch, the write-offs and the card register.
QStringList state(const QString& base) {
    QStringList all = menuRows(base, Lunch, 1);
    for (const QStringList& document : writeOffs(base))
        all << QStringLiteral("документ") << document;
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT * FROM \"Реестр_Калькуляций\" ORDER BY rowid");
    while (st.executeStep())
        all << QStringLiteral("карта ") + QString::fromStdString(st.getColumn(1).getString()) +
                   QLatin1Char('|') + QString::fromStdString(st.getColumn(3).getString());
    return all;
}

// The commands whose failure must leave the base as it was. The menus are composed first, from
// the bases, before the base is made to refuse.
struct Command {
    const char* what;
    const char* failure; // part of the message when the base refuses the change
    const char* success; // the message when it worked, or ""
    std::function<void(Copy&, MenuModel&)> run;
};

const Command SaveMenu{
    "replacing a saved menu", "не сохранено, в базе осталась прежняя копия", "",
    [](Copy& copy, MenuModel& m) { menus::MenuStore(copy.ctx()).SaveMenuToBase(m, Day, 1, 1); }};
const Command WriteOff{"writing the statement off", "Ведомость не списана, в учет ничего не",
                       "Ведомость подготовлена для списания", [](Copy& copy, MenuModel& m) {
                           copy.prompts.answer = QStringLiteral("вторая смена");
                           documents::writeOffCommand(copy.ctx(), m, Day, &fixedNow);
                       }};

// Thirty dishes for the lunch, more than the earlier copy had.
void composeLunch(Copy& copy, MenuModel& m) {
    m.recreateMenus({Lunch});
    compose(copy, m, 1, 0, 30, false);
}

// The earlier state: a lunch of twelve dishes, one write-off, two registered cards.
void earlierState(const SampleFolder& folder) {
    Copy copy(folder.path());
    MenuModel m;
    m.recreateMenus({Lunch});
    compose(copy, m, 1, 0, 12, true);
    compose(copy, m, 1, 0, 1, true);
    ASSERT_EQ(menus::MenuStore(copy.ctx()).SaveMenuToBase(m, Day, 1, 1),
              menus::MenuStore::SaveResult::Saved);
    documents::CalcVedProd(m);
    ASSERT_GT(documents::SaveVedToCalc(copy.ctx(), m, Day, 1, QString(), &fixedNow), 0);
    ASSERT_TRUE(copy.prompts.shown.isEmpty()) << copy.prompts.shown.join('\n').toStdString();
}

} // namespace

// The disk fills up under the base: a child whose files may not grow beyond the base's present
// size tries each command, then tries again once the limit is lifted.
TEST(FullDisk, ACommandThatFindsTheDiskFullSaysSoKeepsTheBaseAndWorksOnceThereIsRoom) {
    for (const Command& c : {SaveMenu, WriteOff}) {
        SCOPED_TRACE(c.what);
        SampleFolder folder;
        earlierState(folder);
        const QStringList before = state(folder.costingBase());
        const qint64 size = QFileInfo(folder.costingBase()).size();

        Child child = spawn([&](int toParent, int fromParent) -> int {
            Copy copy(folder.path());
            MenuModel m;
            composeLunch(copy, m);
            // Beyond the limit a write fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit full{rlim_t(size), limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &full);
            c.run(copy, m);
            const QByteArray first = copy.prompts.shown.join('\n').toUtf8();
            setrlimit(RLIMIT_FSIZE, &limit);
            copy.prompts.shown.clear();
            ::write(toParent, first.constData(), size_t(first.size()));
            ::close(toParent);
            readByte(fromParent);
            c.run(copy, m);
            return copy.prompts.shown == QStringList(QString::fromUtf8(c.success)) ||
                           (copy.prompts.shown.isEmpty() && !*c.success)
                       ? 0
                       : 4;
        });
        const QString first = QString::fromUtf8(readAll(child.fromChild));
        EXPECT_TRUE(first.contains(QString::fromUtf8(c.failure))) << first.toStdString();
        EXPECT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
        EXPECT_EQ(state(folder.costingBase()), before);
        sendByte(child.toChild);
        EXPECT_EQ(finish(child), 0) << "the same command failed once there was room";
        EXPECT_NE(state(folder.costingBase()), before);
        EXPECT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
    }
}

// Another copy holds the base locked for longer than this one waits.
// Each command waits its few seconds for the lock, so each has a test of its own.
void whileLocked(const Command& c) {
    {
        SampleFolder folder;
        earlierState(folder);
        const QStringList before = state(folder.costingBase());
        Copy copy(folder.path());
        MenuModel m;
        composeLunch(copy, m);
        {
            SQLite::Database other(folder.costingBase().toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN EXCLUSIVE");
            c.run(copy, m);
            other.exec("ROLLBACK");
        }
        ASSERT_FALSE(copy.prompts.shown.isEmpty()) << "a locked base was not reported";
        EXPECT_TRUE(copy.prompts.shown.join('\n').contains(QString::fromUtf8(c.failure)))
            << copy.prompts.shown.join('\n').toStdString();
        EXPECT_EQ(state(folder.costingBase()), before);

        copy.prompts.shown.clear();
        c.run(copy, m);
        const QStringList success =
            *c.success ? QStringList(QString::fromUtf8(c.success)) : QStringList();
        EXPECT_EQ(copy.prompts.shown, success) << copy.prompts.shown.join('\n').toStdString();
        EXPECT_NE(state(folder.costingBase()), before);
        EXPECT_EQ(integrity(folder.costingBase()), QStringLiteral("ok"));
    }
}

TEST(LockedBase, AMenuSaveThatFindsTheBaseLockedSaysSoKeepsTheBaseAndWorksOnceItIsFree) {
    whileLocked(SaveMenu);
}

TEST(LockedBase, AWriteOffThatFindsTheBaseLockedSaysSoKeepsTheBaseAndWorksOnceItIsFree) {
    whileLocked(WriteOff);
}
