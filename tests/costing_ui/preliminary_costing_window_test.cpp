#include "core/menu_model.h"
#include "costing/kitchen.h"
#include "costing/ui/preliminary_costing_window.h"
#include "reference/additional_bases.h"
#include "support/held_base.h"
#include "support/qt_print.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace darvela;
using namespace darvela::costing;
using darvela::testing::HeldBase;
using darvela::testing::Kitchen;

namespace {

const QDateTime March15(QDate(2024, 3, 15), QTime(10, 0));

// The sample dish of the costing tests: Борщ 200/50 with a dressing of a composite yield,
// beetroot with every markup, seasonal potatoes, butter of two suppliers.
void sampleKitchen(Kitchen& k) {
    k.costingSql("INSERT INTO dt105 VALUES (1, 0.001);"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '12.5'), (2, 'Буфет', '');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price, Nac) VALUES (10, 1, 1, 40, 10);"
                 "INSERT INTO dt102(KodProd, ID_Real, EdI, Nac) VALUES (10, 1, NULL, 20);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (20, 1, 1, 30);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (30, 1, 1, 100);"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (30, 2, 1, 90);");
    k.productSql("INSERT INTO dt010(\"Код\", l1, l72) VALUES (10, 'Свёкла', 0), (30, 'Масло', "
                 "NULL);"
                 "INSERT INTO dt010(\"Код\", l1, l72, \"Потери3\") VALUES (20, 'Картофель', 1, "
                 "60);");
    k.setting("GlobalNac", "5");
    k.recipeTable("soups", "Супы");
    k.header("soups", "Борщ", "200/50", "12");
    k.recipeRow("soups", {{{1, "Борщ"},
                           {2, "100/20"},
                           {13, "bld0001"},
                           {15, "pfx0001"},
                           {17, "120"},
                           {18, "120"},
                           {21, "Заправка"}},
                          {}});
    k.product("soups", "Борщ", 10, "Свёкла", "50", "40", "pfx0001");
    k.product("soups", "Борщ", 20, "Картофель", "100", "75");
    k.product("soups", "Борщ", 30, "Масло", "10", "10", "pfx0001");
    k.recipeTable("drinks", "Напитки");
    k.header("drinks", "Чай", "200");
    k.product("drinks", "Чай", 10, "Свёкла", "1", "1");
    k.header("drinks", "Компот", "200", "2", "bld0002");
    k.product("drinks", "Компот", 10, "Свёкла", "2", "2");
}

struct Window {
    explicit Window(Context& ctx) : w(ctx, [] { return March15; }) {
        w.show();
        tree = w.findChild<QTreeWidget*>("tvBases");
        grid = w.findChild<QTableWidget*>("sCalc");
        yield = w.findChild<QLineEdit*>("tOut");
        points = w.findChild<QComboBox*>("cboReal");
    }
    QTreeWidgetItem* base(int i) const { return tree->topLevelItem(i); }
    // The dish of a base whose node text begins with the name.
    QTreeWidgetItem* dish(int i, const QString& name) const {
        for (int j = 0; j < base(i)->childCount(); ++j)
            if (base(i)->child(j)->text(0).startsWith(name + "     ["))
                return base(i)->child(j);
        return nullptr;
    }
    void click(QTreeWidgetItem* item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    void doubleClick(QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        // What a system delivers for a double click: a click, then the double click.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    }
    int column(const QString& caption) const {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == caption)
                return c;
        return -1;
    }
    QString cell(int row, const QString& caption) const {
        const QTableWidgetItem* item = grid->item(row, column(caption));
        return item ? item->text() : QString();
    }

    PreliminaryCostingWindow w;
    QTreeWidget* tree;
    QTableWidget* grid;
    QLineEdit* yield;
    QComboBox* points;
};

} // namespace

TEST(PreliminaryCostingWindow, CostsTheSampleDishByDoubleClick) {
    Kitchen k;
    sampleKitchen(k);
    k.setting("bNDS", "1");
    k.setting("dNDS", "10");
    Context& ctx = k.start();
    // A menu being composed elsewhere stays as it is.
    ctx.model.recreateMenus({"Основное меню"});
    ctx.model.dishProds(1).Add().FullName = "Крупа";
    ctx.model.menu(1).Add().FullName = "Каша";

    Window win(ctx);
    ASSERT_EQ(win.tree->topLevelItemCount(), 2);
    EXPECT_EQ(win.base(0)->text(0), "Супы");
    ASSERT_EQ(win.base(0)->childCount(), 1);
    EXPECT_EQ(win.base(0)->child(0)->text(0), "Борщ     [200/50]");
    EXPECT_EQ(win.points->currentText(), "Столовая");
    EXPECT_EQ(win.points->toolTip(), "Для кого составляется меню");

    win.yield->setFocus();
    QTest::keyClicks(win.yield, "3x00"); // a letter is not taken
    EXPECT_EQ(win.yield->text(), "300");
    win.base(0)->setExpanded(true);
    win.doubleClick(win.base(0)->child(0));
    k.prompts.verifyDone();

    ASSERT_EQ(win.grid->rowCount(), 7);
    // Per line for 100 portions: beetroot 60 g at 0.0620928 = 3.725568; potatoes 150 g after
    // the March correction at 0.03528 = 5.292; butter 12 g without a price.
    EXPECT_EQ(win.cell(0, "Сырье"), "Свёкла");
    EXPECT_EQ(win.cell(0, "Норма"), "6000,000");
    EXPECT_EQ(win.cell(0, "Цена"), "0,062");
    EXPECT_EQ(win.cell(0, "Сумма"), "372,557");
    EXPECT_EQ(win.cell(1, "Норма"), "15000,000");
    EXPECT_EQ(win.cell(1, "Цена"), "0,035");
    EXPECT_EQ(win.cell(1, "Сумма"), "529,200");
    EXPECT_EQ(win.cell(2, "Норма"), "1200,000");
    EXPECT_EQ(win.cell(2, "Цена"), "0,000");
    // S = 9.017568: 901.7568 for 100, 9.017568 for one, × 1.1 = 9.9193248 with VAT.
    EXPECT_EQ(win.cell(3, "Сырье"), "Общая стоимость сырьевого набора на 100 блюд");
    EXPECT_TRUE(win.grid->item(3, win.column("Сырье"))->font().bold());
    EXPECT_EQ(win.cell(3, "Сумма"), "901,757");
    EXPECT_EQ(win.cell(4, "Сумма"), "9,018");
    EXPECT_EQ(win.cell(5, "Сырье"), "Цена с НДС");
    EXPECT_EQ(win.cell(5, "Сумма"), "9,919");
    EXPECT_EQ(win.cell(6, "Сырье"), "Выход в готовом виде");
    EXPECT_EQ(win.cell(6, "Сумма"), "300");
    EXPECT_TRUE(win.grid->isColumnHidden(win.column("№")));

    // The card was registered; the menus being composed are untouched.
    EXPECT_EQ(ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 1u);
    EXPECT_EQ(ctx.model.menu(1).Item(1).FullName, "Каша");
    EXPECT_EQ(ctx.model.dishProds(1).Item(1).FullName, "Крупа");
}

TEST(PreliminaryCostingWindow, EnterCostsAtTheRecipeYieldAndBasesLoadOnce) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    Window win(ctx);

    // A base's dishes come on its first click, once.
    EXPECT_EQ(win.base(1)->childCount(), 0);
    win.click(win.base(1));
    win.click(win.base(1));
    ASSERT_EQ(win.base(1)->childCount(), 2);
    EXPECT_EQ(win.base(1)->child(0)->text(0), "Компот     [200]");

    // A double click on a base costs nothing.
    win.doubleClick(win.base(1));
    EXPECT_EQ(win.grid->rowCount(), 0);

    win.base(0)->setExpanded(true);
    win.tree->setCurrentItem(win.base(0)->child(0));
    win.tree->setFocus();
    QTest::keyClick(win.tree, Qt::Key_Return);
    k.prompts.verifyDone();
    ASSERT_EQ(win.grid->rowCount(), 6);
    // At the recipe's yield 200/50 (factor 1): beetroot 50 g × 0.0620928 = 3.10464 a portion.
    EXPECT_EQ(win.cell(0, "Норма"), "5000,000");
    EXPECT_EQ(win.cell(0, "Сумма"), "310,464");
    EXPECT_EQ(win.cell(5, "Сумма"), "200/50");
}

TEST(PreliminaryCostingWindow, KeepsItsBaseAndItsPoints) {
    Kitchen k;
    sampleKitchen(k);
    // Another dish base with the same group and dish, ten times the beetroot.
    darvela::testing::makeBase(k.base("other.mdb"),
                               "CREATE TABLE Base_ID(BD_Table TEXT, BD_Name TEXT);");
    k.dishFile = "other.mdb";
    k.recipeTable("soups", "Супы");
    k.header("soups", "Борщ", "200/50", "12");
    k.product("soups", "Борщ", 10, "Свёкла", "500", "400");
    Context& ctx = k.start();
    Window win(ctx);
    ctx.connections.ReConnectSet(3, "other.mdb", "Base_ID");

    // The point chosen in the list is deleted meanwhile: the costing is told, and goes on
    // without any point's markup.
    ctx.connections.db(1).exec("DELETE FROM dt103 WHERE ID = 1");
    k.prompts.expectMessage("Ошибка, точка реализации отсутствует в списке");
    win.yield->setText("250");
    win.base(0)->setExpanded(true);
    win.doubleClick(win.base(0)->child(0));
    k.prompts.verifyDone();

    // Still the first base's Борщ: beetroot 50 g at 40 × 1.1 × 0.001 × 1.05 = 0.04620, no
    // rule and no point markup for -1: 2.31 a portion, 231 for 100.
    ASSERT_EQ(win.grid->rowCount(), 6);
    EXPECT_EQ(win.cell(0, "Сумма"), "231,000");
    EXPECT_EQ(win.cell(0, "Цена"), "0,046");
}

TEST(PreliminaryCostingWindow, OpensOnAnEmptyCatalogue) {
    Kitchen k;
    Context& ctx = k.start();
    k.prompts.expectMessage("Нет точек реализации");
    Window win(ctx);
    k.prompts.verifyDone();
    EXPECT_EQ(win.tree->topLevelItemCount(), 0);
    EXPECT_EQ(win.points->count(), 0);
    EXPECT_EQ(win.grid->columnCount(), 5);
    EXPECT_EQ(win.grid->horizontalHeaderItem(1)->text(), "Сырье");
}

// By the keyboard alone: every way of opening a base loads its dishes, and Enter on a dish
// costs it.
TEST(PreliminaryCostingWindow, EveryKeyThatOpensABaseLoadsItsDishes) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    for (const Qt::Key key :
         {Qt::Key_Right, Qt::Key_Plus, Qt::Key_Asterisk, Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        Window win(ctx);
        win.tree->setFocus();
        QTest::keyClick(win.tree, Qt::Key_Down);
        ASSERT_EQ(win.tree->currentItem(), win.base(1));
        QTest::keyClick(win.tree, key);
        ASSERT_EQ(win.base(1)->childCount(), 2);
        EXPECT_TRUE(win.base(1)->isExpanded());
        EXPECT_EQ(win.grid->rowCount(), 0);

        QTest::keyClick(win.tree, Qt::Key_Down);
        ASSERT_EQ(win.tree->currentItem()->text(0), "Компот     [200]");
        QTest::keyClick(win.tree, Qt::Key_Return);
        k.prompts.verifyDone();
        // Компот: 2 g of beetroot a portion, then the three totals.
        EXPECT_EQ(win.grid->rowCount(), 4);
        EXPECT_EQ(win.cell(0, "Сырье"), "Свёкла");
    }
}

// The yield box takes digits, the comma and the two separators; Delete edits the text as in any
// box, and Escape goes on to the window, as in the menu window's yield box.
TEST(PreliminaryCostingWindow, APointInTheYieldIsTheDecimalCommaAndANonNumberCostsNothing) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    Window win(ctx);
    win.yield->setFocus();
    QTest::keyClicks(win.yield, "150.5");
    EXPECT_EQ(win.yield->text(), "150,5");
    win.base(0)->setExpanded(true);
    win.doubleClick(win.base(0)->child(0));
    // Without VAT the yield is the sixth row.
    ASSERT_EQ(win.grid->rowCount(), 6);
    // 60 g of beetroot for 300 g of borscht: 30.1 g for 150.5, 3010 for 100 portions.
    EXPECT_EQ(win.cell(0, "Норма"), "3010,000");
    EXPECT_EQ(win.cell(5, "Сумма"), "150,5");

    // A comma alone is no yield: told, and the card on show stays.
    win.yield->selectAll();
    QTest::keyClicks(win.yield, ".");
    k.prompts.expectMessage("«,» — не число.");
    win.doubleClick(win.base(0)->child(0));
    k.prompts.verifyDone();
    EXPECT_EQ(win.cell(5, "Сумма"), "150,5");
    EXPECT_EQ(ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 1u);
}

TEST(PreliminaryCostingWindow, TheYieldBoxLetsDeleteAndEscapeThrough) {
    Kitchen k;
    k.costingSql("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая');");
    Context& ctx = k.start();
    Window win(ctx);
    win.yield->setFocus();
    QTest::keyClicks(win.yield, "15x0/50");
    EXPECT_EQ(win.yield->text(), "150/50");
    QTest::keyClick(win.yield, Qt::Key_Home);
    // Delete as a keyboard gives it, with its control character.
    QTest::sendKeyEvent(QTest::KeyAction::Click, win.yield, Qt::Key_Delete, QChar(0x7f),
                        Qt::NoModifier);
    EXPECT_EQ(win.yield->text(), "50/50");

    struct Spy : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++escapes;
            return false;
        }
        int escapes = 0;
    } spy;
    win.w.installEventFilter(&spy);
    QTest::keyClick(win.yield, Qt::Key_Escape);
    EXPECT_EQ(spy.escapes, 1);
    k.prompts.verifyDone();
}

namespace {

// Drags a column by its header to the place of another, as the user does with the mouse.
void dragColumn(QHeaderView* header, const QString& caption, int toVisual) {
    const auto* grid = qobject_cast<QTableWidget*>(header->parentWidget());
    int from = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == caption)
            from = c;
    ASSERT_GE(from, 0) << caption.toStdString();
    const int y = header->height() / 2;
    const QPoint start(header->sectionViewportPosition(from) + header->sectionSize(from) / 2, y);
    const int target = header->logicalIndex(toVisual);
    // Into the target section's half on the side it comes from.
    const bool left = toVisual < header->visualIndex(from);
    const QPoint end(
        header->sectionViewportPosition(target) + (left ? 3 : header->sectionSize(target) - 3), y);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(header->viewport(), start + (end - start) * i / 10);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, end);
}

QStringList shownOrder(const QTableWidget* grid) {
    QStringList out;
    const QHeaderView* h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        out << grid->horizontalHeaderItem(h->logicalIndex(v))->text();
    return out;
}

} // namespace

// The order the user drags the columns into comes back whole when the window opens again.
TEST(PreliminaryCostingWindow, TheColumnOrderComesBackAfterSeveralDrags) {
    const struct {
        std::vector<std::pair<const char*, int>> drags;
        QStringList order;
    } cases[] = {
        {{{"Цена", 0}, {"Норма", 1}}, {"Цена", "Норма", "№", "Сырье", "Сумма"}},
        {{{"Сумма", 0}, {"№", 4}, {"Цена", 1}}, {"Сумма", "Цена", "Сырье", "Норма", "№"}},
    };
    for (const auto& c : cases) {
        Kitchen k;
        k.costingSql("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая');");
        // The number column is shown, so that all five can be dragged.
        k.store.set("fCalcMini", "ном_Visible", "True");
        Context& ctx = k.start();
        {
            Window win(ctx);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&win.w));
            ASSERT_EQ(shownOrder(win.grid), QStringList({"№", "Сырье", "Норма", "Цена", "Сумма"}));
            for (const auto& [caption, to] : c.drags)
                dragColumn(win.grid->horizontalHeader(), QString::fromUtf8(caption), to);
            ASSERT_EQ(shownOrder(win.grid), c.order);
        }
        Window again(ctx);
        EXPECT_EQ(shownOrder(again.grid), c.order);
        k.prompts.verifyDone();
    }
}

// The costing base switched after the window listed its points: a costing is refused, since
// no point of the new base was chosen, and no card is registered in it.
TEST(PreliminaryCostingWindow, ACostingBaseSwitchedSinceThePointsWereListedIsRefused) {
    Kitchen k;
    sampleKitchen(k);
    QDir().mkpath(k.bases() + "/dop_calc");
    const QString filial = k.bases() + "/dop_calc/filial.mdb";
    ASSERT_TRUE(QFile::copy(k.base("db101.mdb"), filial));
    Context& ctx = k.start();
    Window win(ctx);
    ASSERT_EQ(reference::install(ctx, reference::BaseKind::Costing, "filial.mdb"),
              "dop_calc\\filial.mdb");

    k.prompts.expectMessage("База калькуляций была переключена: окно показывает точки реализации");
    win.base(0)->setExpanded(true);
    win.tree->setCurrentItem(win.base(0)->child(0));
    win.tree->setFocus();
    QTest::keyClick(win.tree, Qt::Key_Return);
    k.prompts.verifyDone();
    EXPECT_EQ(win.grid->rowCount(), 0);
    SQLite::Database branch(filial.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(branch.execAndGet("SELECT count(*) FROM \"Реестр_Калькуляций\"").getInt(), 0);
}

// The product base held by another process: one Enter is one message, and no card is shown
// with the seasonal losses missing.
TEST(PreliminaryCostingWindow, ABusyProductBaseIsOneMessageForOneEnter) {
    Kitchen k;
    sampleKitchen(k);
    Context& ctx = k.start();
    Window win(ctx);
    HeldBase holder(k.base("db011.mdb"));
    ASSERT_TRUE(holder.held());

    k.prompts.expectMessage("База занята другой программой");
    win.base(0)->setExpanded(true);
    win.tree->setCurrentItem(win.base(0)->child(0));
    win.tree->setFocus();
    QTest::keyClick(win.tree, Qt::Key_Return);
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    EXPECT_EQ(win.grid->rowCount(), 0);
    EXPECT_TRUE(holder.release());
}

// A setting beyond sense is reported once, at the costing that reads it, and the card is
// costed with the setting's default: Чай, 1 g of beetroot at 0,0620928 a gram, shows its norm
// for 100 portions in grams and the price of one gram, as with nothing stored.
TEST(PreliminaryCostingWindow, ASettingBeyondSenseIsToldOnceAndItsDefaultUsed) {
    struct Case {
        const char* key;
        const char* value;
        const char* message;
        const char* price; // of beetroot
    };
    const Case cases[] = {
        {"dKoefPrice", "0", "Значение настройки dKoefPrice (0) вне допустимых пределов", "0,062"},
        {"dKoefPrice", "-1000", "dKoefPrice (-1000) вне допустимых пределов: от 1 до 1000000 г",
         "0,062"},
        {"dKoefPrice", "грамм", "dKoefPrice (грамм) не является числом", "0,062"},
        {"dKoefPrice", "1e12", "dKoefPrice (1e12) вне допустимых пределов", "0,062"},
        // The recalculation would give the price of a kilogram; none of that code is used.
        {"lCodeReCalc", "1e12", "lCodeReCalc (1e12) вне допустимых пределов", "0,062"},
        {"lCodeReCalc", "кг", "lCodeReCalc (кг) не является числом", "0,062"},
        // The VAT switch, a check box's state: beyond the three it adds no VAT row.
        {"bNDS", "3000000000", "bNDS (3000000000) вне допустимых пределов: от 0 до 2.", "0,062"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Kitchen k;
        sampleKitchen(k);
        k.costingSql("INSERT INTO dt105 VALUES (2, 1000);");
        k.setting("bReCalcPrice", "1");
        k.setting("lCodeReCalc", "0");
        k.setting(c.key, QString::fromUtf8(c.value));
        Context& ctx = k.start();
        Window win(ctx);
        win.base(1)->setExpanded(true);
        ASSERT_NE(win.dish(1, "Чай"), nullptr);
        k.prompts.expectMessage(QString::fromUtf8(c.message));
        for (int costing = 0; costing < 2; ++costing) {
            win.doubleClick(win.dish(1, "Чай"));
            k.prompts.verifyDone(); // told at the first costing only
            ASSERT_EQ(win.grid->rowCount(), 4);
            EXPECT_EQ(win.cell(0, "Сырье"), "Свёкла");
            EXPECT_EQ(win.cell(0, "Норма"), "100,000");
            EXPECT_EQ(win.cell(0, "Цена"), QString::fromUtf8(c.price));
            EXPECT_EQ(win.cell(0, "Сумма"), "6,209");
        }
        EXPECT_EQ(ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 2u);
    }
}

// A costing that cannot be shown registers no card: here the units table of the recalculated
// price is gone. Salt has no price row, so pricing it needs no unit.
TEST(PreliminaryCostingWindow, ACostingThatFailsRegistersNoCard) {
    Kitchen k;
    sampleKitchen(k);
    k.productSql("INSERT INTO dt010(\"Код\", l1, l72) VALUES (40, 'Соль', 0);");
    k.header("drinks", "Вода", "200", "3", "bld0003");
    k.product("drinks", "Вода", 40, "Соль", "1", "1", "bld0003");
    k.setting("bReCalcPrice", "1");
    k.setting("lCodeReCalc", "1");
    Context& ctx = k.start();
    Window win(ctx);
    win.base(1)->setExpanded(true);
    ASSERT_NE(win.dish(1, "Вода"), nullptr);
    k.setting("bReCalcPrice", "0");
    win.doubleClick(win.dish(1, "Чай"));
    ASSERT_EQ(win.grid->rowCount(), 4);
    k.setting("bReCalcPrice", "1");
    k.costing().exec("DROP TABLE dt105");
    k.prompts.expectMessage("dt105");
    win.doubleClick(win.dish(1, "Вода"));
    k.prompts.verifyDone();
    // Nor is the card of the dish costed before left to stand for it.
    EXPECT_EQ(win.grid->rowCount(), 0);
    EXPECT_EQ(ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 1u);
}
