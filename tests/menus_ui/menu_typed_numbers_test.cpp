// Numbers typed into the menu window: the yield box and the portions.
#include "menus_ui/menu_window_fixture.h"

using namespace darvela;
using namespace darvela::menus;
using namespace darvela::testing;

TEST(MenuWindow, APointTypedIsTheDecimalCommaAndANumberThatIsNoneIsRefused) {
    Window t;
    t.trvBl->setFocus();
    type(t.trvBl, QStringLiteral("вто"));
    QTest::keyClick(t.trvBl, Qt::Key_Right);
    QTest::keyClick(t.trvBl, Qt::Key_Down);
    ASSERT_TRUE(t.trvBl->currentItem()->text(0).startsWith(QStringLiteral("Омлет")));
    // A yield that is no number adds nothing.
    t.txtOut->setFocus();
    QTest::keyClicks(t.txtOut, QStringLiteral("150/."));
    EXPECT_EQ(t.txtOut->text(), QStringLiteral("150/,"));
    t.prompts().expectMessage(QStringLiteral("«150/,» — не число."));
    QTest::keyClick(t.txtOut, Qt::Key_Return);
    t.prompts().verifyDone();
    EXPECT_EQ(t.tree(), QStringList({"Основное меню", "Диетическое меню", "Банкетное меню"}));
    // 80 g of egg for 150 g, at 0,2 a gram: 133,6 g and 26,72 for 250,5 g.
    t.txtOut->setFocus();
    t.txtOut->selectAll();
    QTest::keyClicks(t.txtOut, QStringLiteral("250.5"));
    EXPECT_EQ(t.txtOut->text(), QStringLiteral("250,5"));
    QTest::keyClick(t.txtOut, Qt::Key_Return);
    t.trvMenu->expandAll();
    EXPECT_EQ(t.tree(), QStringList({"Основное меню", " Вторые блюда", "  Омлет [26,72] [250,5]",
                                     "   Яйцо   [26,720]   [133,600]", "Диетическое меню",
                                     "Банкетное меню"}));

    // Portions: letters are refused and the count stays; a point is the decimal comma.
    t.tsMenu->setCurrentIndex(1);
    ASSERT_EQ(t.lProds->topLevelItemCount(), 2);
    QTreeWidgetItem* dish = t.lProds->topLevelItem(1);
    t.lProds->setCurrentItem(dish);
    t.prompts().expectInput(QStringLiteral("порций"), QStringLiteral("2.5"));
    QTest::keyClick(t.lProds, Qt::Key_Return);
    EXPECT_EQ(dish->text(1), QStringLiteral("2,5"));
    t.prompts()
        .expectInput(QStringLiteral("порций"), QStringLiteral("abc"))
        .expectMessage(QStringLiteral("«abc» — не число."));
    QTest::keyClick(t.lProds, Qt::Key_Return);
    t.prompts().verifyDone();
    EXPECT_EQ(dish->text(1), QStringLiteral("2,5"));
    EXPECT_EQ(t.ctx.model.menu(1).Item(1).Num_Norm, QStringLiteral("2,5"));
}
