#include "reference/reference_kitchen.h"
#include "reference/ui/additional_base_window.h"

#include <QDir>
#include <QListWidget>
#include <QTest>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

TEST(AdditionalBaseWindow, ADoubleClickInstallsOnceAndCloses) {
    ReferenceKitchen k;
    QDir().mkpath(k.bases() + "/dop_bb");
    darvela::testing::makeBase(k.bases() + "/dop_bb/extra.mdb",
                               "CREATE TABLE Base_ID(BD_Table TEXT, BD_Name TEXT);");
    Context& ctx = k.start();
    AdditionalBaseWindow w(ctx, BaseKind::Dish, {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QListWidget* list = w.list();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0); // the standard base is in use

    // One message, one install: a second prompt would fail the test.
    k.prompts.expectMessage("Установлено подключение к базе: dop_bb\\extra.mdb");
    const QRect cell = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Bl, "NameBlBase", {}), "dop_bb\\extra.mdb");
    EXPECT_TRUE(ctx.connections.db(3).path().endsWith("dop_bb/extra.mdb"));
}

TEST(AdditionalBaseWindow, EnterInTheListInstallsTheStandardBase) {
    ReferenceKitchen k;
    QDir().mkpath(k.bases() + "/dop_bp");
    darvela::testing::makeBase(k.bases() + "/dop_bp/db011.mdb", "CREATE TABLE dt010(x);");
    Context& ctx = k.start();
    ctx.settings.Save_Reg(Settings::Prod, "dbProd", QStringLiteral("dop_bp\\db011.mdb"));
    AdditionalBaseWindow w(ctx, BaseKind::Product, {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The standard file's name matches the end of the setting, so that entry comes preselected.
    ASSERT_EQ(w.list()->currentRow(), 1);
    w.list()->setCurrentRow(0);
    k.prompts.expectMessage("Установлено подключение к базе: db011.mdb");
    QTest::keyClick(w.list(), Qt::Key_Return);
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Prod, "dbProd", "нет"), "нет");
    EXPECT_EQ(ctx.paths.dbProd, "db011.mdb");
    EXPECT_TRUE(ctx.connections.db(2).path().endsWith("DB/db011.mdb"));
}
