#include "reference/reference_kitchen.h"
#include "reference/ui/additional_base_window.h"
#include "reference/ui/reference_commands.h"

#include "core/ui/main_window.h"

#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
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

// Opened from the main menu, each window takes its drawn size, so its caption reads whole;
// installing closes the window with its frame, however often it is used.
TEST(AdditionalBaseWindow, OpensAtItsDrawnSizeAndInstallingLeavesNoFrame) {
    ReferenceKitchen k;
    for (const char* folder : {"dop_bb", "dop_bp", "dop_calc"})
        QDir().mkpath(k.bases() + "/" + folder);
    darvela::testing::makeBase(k.bases() + "/dop_bb/extra.mdb",
                               "CREATE TABLE Base_ID(BD_Table TEXT, BD_Name TEXT);");
    darvela::testing::makeBase(k.bases() + "/dop_bp/extra.mdb", "CREATE TABLE dt010(x);");
    darvela::testing::makeBase(k.bases() + "/dop_calc/extra.mdb",
                               "CREATE TABLE \"Группы_ЕдИ\"(ID INTEGER PRIMARY KEY);"
                               "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, NameMenu TEXT);");
    Context& ctx = k.start();
    MainWindow main;
    tieReferenceCommands(ctx, main);
    main.resize(1400, 900);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const struct {
        const char* command;
        QSize twips;
    } windows[] = {
        {"mDopBB", {8370, 5100}}, {"mDopProd", {5955, 4365}}, {"calc_base", {8370, 5100}}};
    for (const auto& w : windows) {
        for (int use = 0; use < 2; ++use) {
            main.command(QString::fromLatin1(w.command))->trigger();
            QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
            ASSERT_NE(frame, nullptr) << w.command;
            EXPECT_GE(frame->width(), w.twips.width() / 15) << w.command;
            EXPECT_GE(frame->height(), w.twips.height() / 15) << w.command;
            // The caption fits the title bar, beside its three buttons.
            const int caption = frame->fontMetrics().horizontalAdvance(frame->windowTitle());
            EXPECT_LT(caption + 80, frame->width()) << w.command;

            auto* list = frame->widget()->findChild<QListWidget*>("lBases");
            list->setCurrentRow(use == 0 ? 1 : 0);
            k.prompts.expectMessage("Установлено подключение к базе: ");
            QTest::mouseClick(frame->widget()->findChild<QPushButton*>("cInst"), Qt::LeftButton);
            k.prompts.verifyDone();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty()) << w.command;
        }
    }
}
