// The menu window on a data folder that another program uses at the same time: a second copy
// saving the same menu, and a base that another process holds.
#include "menus/menu_kitchen.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "support/held_base.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::HeldBase;
using darvela::testing::MenuKitchen;

namespace {

const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));

struct Opened {
    explicit Opened(Context& ctx) : w(ctx, {}, [] { return Now; }) {
        w.resize(1000, 600);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Chooses a menu and a dish of the main base by their places, and presses ">".
    void add(int menu, int group, int dish) {
        trvMenu->setCurrentItem(trvMenu->topLevelItem(menu));
        QTreeWidgetItem* g = trvBl->topLevelItem(0)->child(group);
        trvBl->setCurrentItem(g);
        trvBl->setCurrentItem(g->child(dish));
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    }
    void save() { w.menuPopup()->findChild<QAction*>(QStringLiteral("Save"))->trigger(); }
    QStringList menuRoots() {
        QStringList out;
        for (int i = 0; i < trvMenu->topLevelItemCount(); ++i)
            out << trvMenu->topLevelItem(i)->text(0) +
                       QStringLiteral(":%1").arg(trvMenu->topLevelItem(i)->childCount());
        return out;
    }
    MenuWindow w;
    DishTree* trvBl = w.findChild<DishTree*>(QStringLiteral("trvBl"));
    MenuTree* trvMenu = w.findChild<MenuTree*>(QStringLiteral("trvMenu"));
};

} // namespace

// Another copy of the program saves "Основное меню" for the same day and point while this one
// saves its own: its question about the earlier copy comes although there was none when the
// save began, and No keeps the other copy's menu whole.
TEST(SharedFolder, AMenuThatAnotherCopySavesMeanwhileIsReplacedOnlyAfterTheQuestion) {
    MenuKitchen k;
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);
    t.add(0, 0, 0); // Борщ into Основное меню
    t.add(1, 1, 0); // Омлет into Диетическое меню

    // The other copy writes its menu in one transaction, as the program does, and takes a
    // while before it commits: long enough for this copy to look for an earlier copy and find
    // none, short enough for this copy's write to wait for it.
    std::atomic<bool> writing = false;
    std::thread other([&] {
        SQLite::Database db(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE, 5000);
        db.exec("BEGIN IMMEDIATE");
        db.exec("INSERT INTO Menu(NameMenu, Date, ID_Real, NameBl, KodProd, Price) VALUES "
                "('Основное меню', '21.12.2026', 1, 'Суп гороховый', 2, 3)");
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        db.exec("COMMIT");
    });
    while (!writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    k.prompts.expectQuestion(QStringLiteral("Основное меню на 21.12.2026\r уже существует в базе."),
                             false);
    k.prompts.expectMessage(QStringLiteral("Банкетное меню"));
    t.save();
    other.join();
    k.prompts.verifyDone();

    SQLite::Database base(k.base("db101.mdb").toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(base.execAndGet("SELECT group_concat(NameBl) FROM Menu WHERE NameMenu = "
                              "'Основное меню'")
                  .getString(),
              "Суп гороховый");
    EXPECT_EQ(
        base.execAndGet("SELECT count(*) FROM Menu WHERE NameMenu = 'Диетическое меню'").getInt(),
        1);
}

// The product base held by another process while a dish is added: one message for the command,
// and the dish is not added, neither with its losses missing nor with a card registered.
TEST(SharedFolder, ABusyProductBaseIsOneMessageAndAddsNothingHalfRead) {
    MenuKitchen k;
    k.productSql(
        "INSERT INTO dt010(\"Код\", l1, l72) VALUES (1, 'Свекла', 0), (2, 'Картофель', 0);");
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);

    HeldBase holder(k.base("db011.mdb"));
    ASSERT_TRUE(holder.held());

    k.prompts.expectMessage(QStringLiteral("База занята другой программой"));
    t.add(0, 0, 0); // Борщ, of two products
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    EXPECT_TRUE(k.prompts.shown.value(0).contains(QStringLiteral("Борщ не добавлено")));
    EXPECT_EQ(t.menuRoots(),
              QStringList({"Основное меню:0", "Диетическое меню:0", "Банкетное меню:0"}));
    EXPECT_EQ(ctx.model.dishProdsCount(), 1);
    EXPECT_TRUE(ctx.model.dishProds(1).empty());
    SQLite::Database costing(k.base("db101.mdb").toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(costing.execAndGet("SELECT count(*) FROM \"Реестр_Калькуляций\"").getInt(), 0);

    ASSERT_TRUE(holder.release());
    t.add(0, 0, 0);
    k.prompts.verifyDone();
    EXPECT_EQ(t.menuRoots().value(0), QStringLiteral("Основное меню:1"));
}
