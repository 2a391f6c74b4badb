// A dish base made with another key than the program's: its groups would come up empty without
// a word. The program says that the key does not fit, and where the key is set.
#include "costing/ui/preliminary_costing_window.h"
#include "program_kitchen.h"

#include <QAction>
#include <QTreeWidget>

using namespace darvela;
using darvela::testing::ProgramKitchen;
using darvela::testing::u;

namespace {

// The base of the sample made with the key 500; the program reads with its default, 317.
struct OtherKey : ProgramKitchen {
    OtherKey() : ProgramKitchen({QStringLiteral("--key"), QStringLiteral("500")}) {}

    void expectTold(int times) {
        ASSERT_EQ(clerk.shown.size(), times) << clerk.shown.join(u("\n---\n")).toStdString();
        for (const QString& m : clerk.shown) {
            EXPECT_TRUE(m.contains(u("не читаются ключом 317"))) << m.toStdString();
            EXPECT_TRUE(m.contains(u("по-видимому 500"))) << m.toStdString();
            EXPECT_TRUE(m.contains(u("Code_Key раздела Bl"))) << m.toStdString();
        }
    }
};

} // namespace

TEST(DishBaseKey, AGroupOfTheMenuWindowThatDoesNotReadWithTheKeySaysSo) {
    OtherKey k;
    QTest::keyClick(&k.main, Qt::Key_F5);
    ASSERT_NE(k.menuWindow(), nullptr);
    auto* trvBl = k.menuWindow()->findChild<menus::DishTree*>(QStringLiteral("trvBl"));
    trvBl->setFocus();
    QTest::keyClick(trvBl, Qt::Key_Down);
    ASSERT_EQ(trvBl->currentItem()->text(0), u("Холодные блюда и закуски"));
    QTest::keyClick(trvBl, Qt::Key_Right);
    EXPECT_EQ(trvBl->currentItem()->childCount(), 0);
    k.expectTold(1);
    EXPECT_TRUE(k.clerk.shown.front().contains(u("«Холодные блюда и закуски»")));
    EXPECT_TRUE(k.clerk.shown.front().contains(k.folder() + u("/DB/bl_base.mdb")));
}

TEST(DishBaseKey, ThePreliminaryCostingWindowSaysSoWhenItOpensTheBase) {
    OtherKey k;
    QAction* open = k.main.findChild<QAction*>(QStringLiteral("mnuCalcMini"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    auto* w = k.main.findChild<costing::PreliminaryCostingWindow*>();
    ASSERT_NE(w, nullptr);
    auto* bases = w->findChild<QTreeWidget*>(QStringLiteral("tvBases"));
    ASSERT_NE(bases, nullptr);
    EXPECT_EQ(bases->topLevelItem(0)->childCount(), 0);
    k.expectTold(1);
}

// With the right key nothing is said, and the groups hold their dishes.
TEST(DishBaseKey, TheRightKeySaysNothing) {
    ProgramKitchen k;
    QTest::keyClick(&k.main, Qt::Key_F5);
    auto* trvBl = k.menuWindow()->findChild<menus::DishTree*>(QStringLiteral("trvBl"));
    trvBl->setFocus();
    QTest::keyClick(trvBl, Qt::Key_Down);
    QTest::keyClick(trvBl, Qt::Key_Right);
    EXPECT_EQ(trvBl->currentItem()->childCount(), 5);
    EXPECT_TRUE(k.clerk.shown.isEmpty()) << k.clerk.shown.join(u("\n")).toStdString();
}
