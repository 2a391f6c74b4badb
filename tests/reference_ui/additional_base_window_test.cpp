/*
 * Runs AdditionalBaseWindow on bases that ReferenceKitchen lays out on disk: alone, from the main
 * window's commands, and beside windows already open on the base being replaced. The additional
 * files are made before start(), and the chosen entry is installed by double click, Enter or
 * button. A prompt is queued before the action that raises it, and verifyDone() then checks that
 * it came. The outcome is read from the settings, from the path of the live connection, or from
 * the database files through separate read-only connections.
 */
#include "reference/reference_kitchen.h"
#include "reference/ui/additional_base_window.h"
#include "reference/ui/list_windows.h"
#include "reference/ui/product_window.h"
#include "reference/ui/reference_commands.h"
#include "reference/ui/suppliers_window.h"

#include "core/ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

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
    // Two entries: the standard base in row 0 and extra.mdb from dop_bb in row 1.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0); // the standard base is in use

    // One message, one install: a second prompt would fail the test.
    k.prompts.expectMessage("Установлено подключение к базе: dop_bb\\extra.mdb");
    const QRect cell = list->visualItemRect(list->item(1));
    // A real double click begins with a single one, which makes row 1 current. visualItemRect
    // gives viewport coordinates, so the events go to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.size(), 1);
    EXPECT_FALSE(w.isVisible());
    // The setting holds the path relative to the bases folder, with a backslash, while the
    // connection's own path ends with a forward slash before the file name.
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Bl, "NameBlBase", {}), "dop_bb\\extra.mdb");
    EXPECT_TRUE(ctx.connections.db(3).path().endsWith("dop_bb/extra.mdb"));
}

TEST(AdditionalBaseWindow, EnterInTheListInstallsTheStandardBase) {
    ReferenceKitchen k;
    QDir().mkpath(k.bases() + "/dop_bp");
    darvela::testing::makeBase(k.bases() + "/dop_bp/db011.mdb", "CREATE TABLE dt010(x);");
    Context& ctx = k.start();
    // This has to be stored before the window is built, because the preselected row is worked out
    // from it.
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
    // The fallback value coming back shows that no additional base is stored under dbProd any
    // more. The standard base is kept as a bare file name in ctx.paths, and its file lies in the
    // DB folder.
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Prod, "dbProd", "нет"), "нет");
    EXPECT_EQ(ctx.paths.dbProd, "db011.mdb");
    EXPECT_TRUE(ctx.connections.db(2).path().endsWith("DB/db011.mdb"));
}

// Opened from the main menu, each window takes its drawn size, so its caption reads whole;
// installing closes the window with its frame, however often it is used.
TEST(AdditionalBaseWindow, OpensAtItsDrawnSizeAndInstallingLeavesNoFrame) {
    ReferenceKitchen k;
    // One extra base in each folder gives every window a row 1 to install; without it
    // setCurrentRow(1) below would select nothing.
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
    // Wide and high enough for the largest of the windows: 8370 × 5100 twips at 15 to a pixel is
    // 558 × 340.
    main.resize(1400, 900);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const struct {
        const char* command;
        QSize twips;
    } windows[] = {
        {"mDopBB", {8370, 5100}}, {"mDopProd", {5955, 4365}}, {"calc_base", {8370, 5100}}};
    for (const auto& w : windows) {
        // The first use installs the additional base and the second goes back to the standard one,
        // so the second opening starts with an additional base in use.
        for (int use = 0; use < 2; ++use) {
            main.command(QString::fromLatin1(w.command))->trigger();
            QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
            ASSERT_NE(frame, nullptr) << w.command;
            // A lower bound, since the frame's borders and title bar come on top of the drawn
            // size. For mDopProd, 5955 / 15 = 397 and 4365 / 15 = 291.
            EXPECT_GE(frame->width(), w.twips.width() / 15) << w.command;
            EXPECT_GE(frame->height(), w.twips.height() / 15) << w.command;
            // The caption fits the title bar, beside its three buttons.
            const int caption = frame->fontMetrics().horizontalAdvance(frame->windowTitle());
            EXPECT_LT(caption + 80, frame->width()) << w.command;

            auto* list = frame->widget()->findChild<QListWidget*>("lBases");
            list->setCurrentRow(use == 0 ? 1 : 0);
            // The file name after the colon differs by window and by turn, so just the common
            // beginning is given.
            k.prompts.expectMessage("Установлено подключение к базе: ");
            QTest::mouseClick(frame->widget()->findChild<QPushButton*>("cInst"), Qt::LeftButton);
            k.prompts.verifyDone();
            // A closed frame is deleted through a posted event. Delivering it here makes the check
            // below see the frame gone, and the next turn starts with an empty area.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty()) << w.command;
        }
    }
}

namespace {

// Installs an entry through the window, as the user does.
void installThroughTheWindow(Context& ctx, BaseKind kind, const QString& entry) {
    // The window lives only for this call. The caller must queue the expected message first,
    // because the click on cInst raises it before the function returns.
    AdditionalBaseWindow w(ctx, kind, {});
    w.show();
    const auto found = w.list()->findItems(entry, Qt::MatchExactly);
    // A failed ASSERT leaves this helper only, and the calling test runs on. The entry is the text
    // shown in the list, such as filial.mdb without its folder, or StandardEntry.
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    w.list()->setCurrentItem(found.front());
    QTest::mouseClick(w.findChild<QPushButton*>("cInst"), Qt::LeftButton);
}

} // namespace

// The points-of-sale and the suppliers windows, open while the costing base is switched, write
// nothing typed for a row of the old base into the new one, and ask nothing about it either.
TEST(AdditionalBaseWindow, WindowsOpenBeforeACostingSwitchWriteNothingIntoTheNewBase) {
    ReferenceKitchen k;
    // Both bases have a row with ID 1 in dt103 and in dt101, under different names. A write by ID
    // that went to the wrong base would therefore find a row there and show in the checks at the
    // end.
    k.costingSql("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая');"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'Овощебаза');");
    QDir().mkpath(k.bases() + "/dop_calc");
    const QString other = k.bases() + "/dop_calc/filial.mdb";
    darvela::testing::makeBase(other,
                               "CREATE TABLE \"Группы_ЕдИ\"(ID INTEGER PRIMARY KEY);"
                               "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, NameMenu TEXT);"
                               "CREATE TABLE dt103(ID INTEGER PRIMARY KEY, l1 TEXT, l2 TEXT);"
                               "CREATE TABLE dt101(ID INTEGER PRIMARY KEY, l1 TEXT, l2 TEXT);"
                               "INSERT INTO dt103(ID, l1) VALUES (1, 'Филиал');"
                               "INSERT INTO dt101(ID, l1) VALUES (1, 'Рынок');");
    Context& ctx = k.start();
    // Both windows must be filled before the switch, so that they still hold rows of the old base.
    PointsOfSaleWindow points(ctx);
    points.show();
    SuppliersWindow suppliers(ctx);
    suppliers.show();
    k.prompts.expectMessage("Установлено подключение к базе: dop_calc\\filial.mdb");
    installThroughTheWindow(ctx, BaseKind::Costing, "filial.mdb");
    k.prompts.verifyDone();

    auto* list = points.findChild<QListWidget*>("lReal");
    list->setCurrentRow(0);
    // No input box is queued, so a rename prompt after this message would fail the test.
    k.prompts.expectMessage("База калькуляций была переключена");
    const QRect cell = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    k.prompts.verifyDone();
    EXPECT_EQ(list->item(0)->text(), "Столовая");

    suppliers.grid()->selectRow(0);
    k.prompts.expectMessage("База калькуляций была переключена");
    suppliers.popup()->actions().at(1)->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(suppliers.grid()->rowCount(), 1);

    // Fresh connections read what the files hold, whatever the windows show. The old base is
    // checked as well: the refused changes must not have landed there either.
    SQLite::Database filial(other.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(filial.execAndGet("SELECT l1 FROM dt103 WHERE ID = 1").getString(), "Филиал");
    EXPECT_EQ(filial.execAndGet("SELECT count(*) FROM dt101").getInt(), 1);
    SQLite::Database own(k.base("db101.mdb").toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(own.execAndGet("SELECT l1 FROM dt103 WHERE ID = 1").getString(), "Столовая");
    EXPECT_EQ(own.execAndGet("SELECT count(*) FROM dt101").getInt(), 1);
}

// Installing the standard product base while it is in use names its file in other letters
// (db011.mdb for db011.MDB): the same file, so the product window goes on storing.
TEST(AdditionalBaseWindow, TheProductBaseInUseInstalledAgainIsTheSameBase) {
    ReferenceKitchen k;
    k.productSql(
        "INSERT INTO dt010(\"Код\", \"имя\", \"имя2\") VALUES (10, 'Лук', 'Лук репчатый');");
    // Renamed before start(), so that the program opens the base under the upper-case name.
    ASSERT_TRUE(QFile::rename(k.base("db011.mdb"), k.base("db011.MDB")));
    Context& ctx = k.start();
    ProductWindow products(ctx);
    products.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&products));
    k.prompts.expectMessage("Установлено подключение к базе: db011.mdb");
    installThroughTheWindow(ctx, BaseKind::Product, StandardEntry);
    k.prompts.verifyDone();

    auto* full = products.findChild<QLineEdit*>("txtFN");
    full->setFocus();
    // The typed text must replace the whole old name, as the stored value is compared with exactly
    // "Luk". QTest::keyClicks builds its events from Latin-1 characters, so Cyrillic would not
    // arrive.
    full->selectAll();
    QTest::keyClicks(full, "Luk");
    products.findChild<QLineEdit*>("txtSN")->setFocus(); // leaving the box stores the names
    // Nothing is queued at this point: a message that the base had been switched would fail the
    // test.
    k.prompts.verifyDone();
    // Opened by its upper-case name, which shows that the new name went into the renamed file and
    // not into another one beside it.
    SQLite::Database base(k.base("db011.MDB").toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(QString::fromStdString(
                  base.execAndGet("SELECT \"имя2\" FROM dt010 WHERE \"Код\" = 10").getString()),
              "Luk");
}
