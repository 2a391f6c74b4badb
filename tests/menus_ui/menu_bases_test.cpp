// The menu window with a base switched behind it: the menus composed keep to the costing base
// they were composed on, and the points of sale and the dish tree follow the new bases.
#include "menus/menu_kitchen.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"
#include "reference/ui/additional_base_window.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace darvela;
using namespace darvela::menus;
using darvela::reference::AdditionalBaseWindow;
using darvela::reference::BaseKind;
using darvela::testing::MenuKitchen;

namespace {

const QDateTime Now(QDate(2026, 12, 21), QTime(10, 0));
const QString Refused =
    QStringLiteral("База калькуляций была переключена: окно показывает меню прежней базы.");

// Installs an entry through its window, as the user does; the program's own message follows.
void install(MenuKitchen& k, Context& ctx, BaseKind kind, const QString& entry,
             const QString& installed) {
    k.prompts.expectMessage(QStringLiteral("Установлено подключение к базе: ") + installed);
    AdditionalBaseWindow w(ctx, kind, {});
    w.show();
    const auto found = w.list()->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    w.list()->setCurrentItem(found.front());
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cInst")), Qt::LeftButton);
    k.prompts.verifyDone();
}

struct Opened {
    explicit Opened(Context& ctx) : w(ctx, {}, [] { return Now; }) {
        w.resize(1000, 600);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Chooses a dish of a group of the main base, by their places, and presses ">".
    void add(int group, int dish) {
        QTreeWidgetItem* g = trvBl->topLevelItem(0)->child(group);
        trvBl->setCurrentItem(g);
        trvBl->setCurrentItem(g->child(dish));
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    }
    void popup(const char* item) {
        QAction* a = w.menuPopup()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    QTreeWidgetItem* menuNode(const QString& startsWith) {
        for (QTreeWidgetItemIterator it(trvMenu); *it; ++it)
            if ((*it)->text(0).startsWith(startsWith))
                return *it;
        return nullptr;
    }
    QStringList groups() {
        QStringList out;
        for (int i = 0; i < trvBl->topLevelItem(0)->childCount(); ++i)
            out << trvBl->topLevelItem(0)->child(i)->text(0);
        return out;
    }
    MenuWindow w;
    DishTree* trvBl = w.findChild<DishTree*>(QStringLiteral("trvBl"));
    MenuTree* trvMenu = w.findChild<MenuTree*>(QStringLiteral("trvMenu"));
    QComboBox* cboReal = w.findChild<QComboBox*>(QStringLiteral("cboReal"));
};

int count(const QString& base, const char* sql) {
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt();
}

} // namespace

// Composed on the standard costing base, switched to a branch's: the window says so once, then
// refuses to save, correct a price or add a dish into the branch's base, until the menus are
// cleared; from then on the branch's points, prices and register are the window's own.
TEST(MenuWindowBases, MenusComposedOnOneCostingBaseAreNeverWrittenIntoAnother) {
    MenuKitchen k;
    QDir().mkpath(k.bases() + "/dop_calc");
    const QString filial = k.bases() + "/dop_calc/filial.mdb";
    ASSERT_TRUE(QFile::copy(k.base("db101.mdb"), filial));
    darvela::testing::makeBase(filial, "UPDATE dt103 SET l1 = 'Столовая филиала' WHERE ID = 1;"
                                       "UPDATE dt102 SET Price = 100 WHERE KodProd = 1;");
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);
    t.add(0, 0); // Борщ: Свекла 60 g at 40 a kg, Картофель 80 g at 30
    ASSERT_NE(t.menuNode(QStringLiteral("Борщ [4,80]")), nullptr);
    const QString own = k.base("db101.mdb");
    ASSERT_EQ(count(own, "SELECT count(*) FROM \"Реестр_Калькуляций\""), 1);

    install(k, ctx, BaseKind::Costing, QStringLiteral("filial.mdb"),
            QStringLiteral("dop_calc\\filial.mdb"));
    k.prompts.expectMessage(QStringLiteral("Составленные меню рассчитаны по прежней базе"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    EXPECT_EQ(t.cboReal->itemText(0), QStringLiteral("Столовая филиала"));

    k.prompts.expectMessage(Refused);
    t.popup("Save");
    k.prompts.verifyDone();

    t.trvMenu->setFocus();
    t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Свекла")));
    k.prompts.expectMessage(Refused);
    QTest::keyClick(t.trvMenu, Qt::Key_Return);
    k.prompts.verifyDone();

    k.prompts.expectMessage(Refused);
    t.add(0, 1);
    k.prompts.verifyDone();
    EXPECT_EQ(t.menuNode(QStringLiteral("Суп")), nullptr);

    EXPECT_EQ(count(filial, "SELECT count(*) FROM Menu"), 0);
    EXPECT_EQ(count(filial, "SELECT count(*) FROM \"Реестр_Калькуляций\""), 0);
    EXPECT_EQ(count(filial, "SELECT count(*) FROM dt102"), 3);
    EXPECT_EQ(count(filial, "SELECT count(*) FROM dt102 WHERE Price = 100"), 1);
    EXPECT_EQ(count(own, "SELECT count(*) FROM Menu"), 0);

    // Cleared, the menus are the branch's: Свекла 60 g at its 100 a kg is 6.
    k.prompts.expectQuestion(QStringLiteral("Активное меню удалится"), true);
    t.popup("Clear_menu");
    t.add(0, 0);
    EXPECT_NE(t.menuNode(QStringLiteral("Свекла   [6,000]")), nullptr);
    k.prompts.expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    t.popup("Save");
    k.prompts.verifyDone();
    EXPECT_EQ(count(filial, "SELECT count(*) FROM Menu WHERE ID_Real = 1"), 2);
    EXPECT_EQ(count(filial, "SELECT count(*) FROM Menu m JOIN \"Реестр_Калькуляций\" r "
                            "ON r.\"Код\" = m.\"Реестр_Код\""),
              2);
    EXPECT_EQ(count(own, "SELECT count(*) FROM Menu"), 0);
}

// After a switch of the dish base the tree shows the new base, and a dish chosen there is
// added.
TEST(MenuWindowBases, TheDishTreeIsReadAnewFromASwitchedDishBase) {
    MenuKitchen k;
    QDir().mkpath(k.bases() + "/dop_bb");
    darvela::testing::makeBase(k.bases() + "/dop_bb/other.mdb",
                               "CREATE TABLE Base_ID(BD_Table TEXT, BD_Name TEXT);");
    k.dishFile = QStringLiteral("dop_bb/other.mdb");
    k.recipeTable(QStringLiteral("s1"), QStringLiteral("Салаты"));
    k.header(QStringLiteral("s1"), QStringLiteral("Винегрет"), QStringLiteral("100"));
    k.product(QStringLiteral("s1"), QStringLiteral("Винегрет"), 1, QStringLiteral("Свекла"),
              QStringLiteral("50"), QStringLiteral("40"));
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);
    ASSERT_EQ(t.groups(), QStringList({"Первые блюда", "Вторые блюда"}));

    install(k, ctx, BaseKind::Dish, QStringLiteral("other.mdb"),
            QStringLiteral("dop_bb\\other.mdb"));
    k.prompts.expectMessage(QStringLiteral("База блюд была переключена"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    ASSERT_EQ(t.groups(), QStringList({"Салаты"}));

    t.add(0, 0);
    k.prompts.verifyDone();
    // 50 g of beetroot at 40 a kg.
    EXPECT_NE(t.menuNode(QStringLiteral("Винегрет [2,00] [100]")), nullptr);
}

// Composed for Кафе, switched to a branch's costing base and back: the point box names Кафе
// all along, and the menu is saved under it. Without a dish, the point chosen stays chosen
// through the switches where the base has it.
TEST(MenuWindowBases, TheComposedMenusKeepTheirPointThroughEverySwitch) {
    MenuKitchen k;
    QDir().mkpath(k.bases() + "/dop_calc");
    const QString filial = k.bases() + "/dop_calc/filial.mdb";
    ASSERT_TRUE(QFile::copy(k.base("db101.mdb"), filial));
    darvela::testing::makeBase(filial, "UPDATE dt103 SET l1 = 'Столовая филиала' WHERE ID = 1;"
                                       "UPDATE dt103 SET l1 = 'Буфет' WHERE ID = 2;");
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);
    t.cboReal->setFocus();
    QTest::keyClick(t.cboReal, Qt::Key_Down);
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    t.add(0, 0); // Борщ at Кафе's 30 %: (2,4 + 2,4) × 1,3
    ASSERT_NE(t.menuNode(QStringLiteral("Борщ [6,24]")), nullptr);

    install(k, ctx, BaseKind::Costing, QStringLiteral("filial.mdb"),
            QStringLiteral("dop_calc\\filial.mdb"));
    k.prompts.expectMessage(QStringLiteral("Составленные меню рассчитаны по прежней базе"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    EXPECT_EQ(t.cboReal->currentIndex(), -1);
    EXPECT_EQ(t.cboReal->placeholderText(), QStringLiteral("Кафе"));
    EXPECT_FALSE(t.cboReal->isEnabled());

    install(k, ctx, BaseKind::Costing, QStringLiteral("(стандартная)"),
            QStringLiteral("db101.mdb"));
    k.prompts.expectMessage(QStringLiteral("точки реализации и даты меню прочитаны"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    k.prompts.expectMessage(QStringLiteral("Диетическое")).expectMessage(QStringLiteral("Банкет"));
    t.popup("Save");
    k.prompts.verifyDone();
    const QString own = k.base("db101.mdb");
    EXPECT_EQ(count(own, "SELECT count(*) FROM Menu WHERE ID_Real = 2 AND Price > 3.1"), 2);
    EXPECT_EQ(count(own, "SELECT count(*) FROM Menu WHERE ID_Real <> 2"), 0);

    k.prompts.expectQuestion(QStringLiteral("Активное меню удалится"), true);
    t.popup("Clear_menu");
    k.prompts.verifyDone();
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    install(k, ctx, BaseKind::Costing, QStringLiteral("filial.mdb"),
            QStringLiteral("dop_calc\\filial.mdb"));
    k.prompts.expectMessage(QStringLiteral("точки реализации"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    // The branch's point 2 is another point, Буфет: its first is chosen.
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Столовая филиала"));
    install(k, ctx, BaseKind::Costing, QStringLiteral("(стандартная)"),
            QStringLiteral("db101.mdb"));
    k.prompts.expectMessage(QStringLiteral("точки реализации"));
    QCoreApplication::processEvents();
    t.cboReal->setFocus();
    QTest::keyClick(t.cboReal, Qt::Key_Down);
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    install(k, ctx, BaseKind::Costing, QStringLiteral("(стандартная)"),
            QStringLiteral("db101.mdb"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
}

// A switch of the product base behind the window is told once, with what it means for the
// dishes composed before it and after it.
TEST(MenuWindowBases, AProductBaseSwitchedBehindTheWindowIsToldOnce) {
    MenuKitchen k;
    QDir().mkpath(k.bases() + "/dop_bp");
    ASSERT_TRUE(QFile::copy(k.base("db011.mdb"), k.bases() + "/dop_bp/other.mdb"));
    Context& ctx = k.startWithIndexes();
    Opened t(ctx);
    t.add(0, 0);
    k.prompts.verifyDone();

    install(k, ctx, BaseKind::Product, QStringLiteral("other.mdb"),
            QStringLiteral("dop_bp\\other.mdb"));
    k.prompts.expectMessage(QStringLiteral("База продуктов была переключена: блюда, уже "
                                           "составленные, рассчитаны по прежней базе"));
    QCoreApplication::processEvents();
    k.prompts.verifyDone();
    t.add(0, 1);
    k.prompts.verifyDone();
    EXPECT_NE(t.menuNode(QStringLiteral("Суп гороховый")), nullptr);
}
