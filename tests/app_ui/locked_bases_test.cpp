// The bases held locked by another program while the clerk chooses every command of the menu
// window's popups and of the main menu: each command that reads a base says so, and the
// program lives on, its composed menu kept.
#include "app_ui/program_kitchen.h"

#include <QMdiArea>
#include <QTabWidget>

using namespace darvela;
using darvela::testing::ProgramKitchen;
using darvela::testing::u;

namespace {

const QString Locked = QStringLiteral("База занята другой программой");

struct Item {
    const char* path; // the submenus and the item, by object name
    const char* node; // the node chosen first: "dish" or "product"
    bool readsBase;   // whether a message about the lock must follow
};

} // namespace

TEST(LockedBases, EveryItemOfTheMenuWindowsPopupsSaysSoAndTheComposedMenuStays) {
    ProgramKitchen k;
    k.composeDrinks();
    const int dishes = k.trvMenu()->topLevelItem(0)->childCount();
    k.holdBases();

    const Item items[] = {
        {"Save", "dish", true},
        {"ExpMenu/ExpMenuExcel", "dish", true},
        {"ExpMenu/exp_one_file", "dish", true},
        {"ExpCalc/ExpCalcExcel", "dish", true},
        {"CalcAll/CalcAllExcel", "dish", true},
        {"CalcAll/CalcAllInOneBook", "dish", true},
        {"CalcAll/CalcAllInFld", "dish", true},
        {"CorPrice", "dish", false}, // asks for the price only
        {"SelMenu/SelMenuEx", "dish", true},
        {"Price_Prod_Correct", "product", true},
        {"GetVed", "dish", true},
        {"ReCalcOut", "dish", false}, // asks for the yield only
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.path);
        k.clerk.shown.clear();
        QTreeWidgetItem* node = k.node(QLatin1String(item.node) == QLatin1String("dish")
                                           ? menus::MenuTree::Kind::Dish
                                           : menus::MenuTree::Kind::Product);
        ASSERT_NE(node, nullptr);
        k.trvMenu()->scrollToItem(node);
        k.choose(k.trvMenu()->viewport(), k.trvMenu()->visualItemRect(node).center(),
                 k.menuWindow()->menuPopup(), QString::fromLatin1(item.path).split('/'));
        QTest::qWait(50);
        if (item.readsBase) {
            EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
                << k.clerk.shown.join('\n').toStdString();
        }
        k.expectAlive();
        ASSERT_NE(k.menuWindow(), nullptr);
        EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), dishes);
    }

    // The write-off on the products tab.
    k.clerk.shown.clear();
    auto* tabs = k.menuWindow()->findChild<QTabWidget*>(QStringLiteral("tsMenu"));
    tabs->setCurrentIndex(1);
    auto* lProds = tabs->widget(1);
    auto* list = qobject_cast<QTreeWidget*>(lProds);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    k.choose(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center(),
             k.menuWindow()->findChild<QMenu*>(QStringLiteral("cPProds")), {u("AddInCalc")});
    QTest::qWait(50);
    EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
        << k.clerk.shown.join('\n').toStdString();
    k.expectAlive();
    EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), dishes);
}

TEST(LockedBases, EveryCommandOfTheMainMenuThatReadsABaseSaysSo) {
    ProgramKitchen k;
    k.holdBases();
    // The two templates are opened by the office and read no base.
    const std::pair<const char*, bool> commands[] = {
        {"base_prod", true}, {"Поставщики", true}, {"Prod_Svod", true},    {"mDopBB", false},
        {"mDopProd", false}, {"calc_base", false}, {"menu", true},         {"mnuCalcMini", true},
        {"menu_svod", true}, {"Feat_Sys", false},  {"Rename_Menu", false}, {"real", true},
        {"about", false},
    };
    for (const auto& [name, readsBase] : commands) {
        SCOPED_TRACE(name);
        k.clerk.shown.clear();
        QAction* command = k.main.command(QString::fromUtf8(name));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        QTest::qWait(50);
        if (readsBase) {
            EXPECT_TRUE(k.clerk.shown.join('\n').contains(Locked))
                << k.clerk.shown.join('\n').toStdString();
        }
        k.expectAlive();
        k.main.mdiArea()->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &k.main && w->isVisible() && !qobject_cast<QMenu*>(w))
                w->close();
        QTest::qWait(0);
    }
}
