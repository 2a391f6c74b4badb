#include "reference/reference_kitchen.h"
#include "reference/ui/list_windows.h"

#include "core/instance_lock.h"
#include "core/startup.h"
#include "support/held_base.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::HeldBase;
using darvela::testing::ReferenceKitchen;

namespace {

// Makes a file unwritable even for the superuser while it lives; false when that cannot be
// done here.
class Unwritable {
public:
    explicit Unwritable(QString path) : path_(std::move(path)) {
        ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~Unwritable() {
        if (ok_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool ok() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
};

// Moves the focus away from a box as a click on another control does.
void leave(QWidget* box, QWidget* to) {
    box->setFocus(Qt::MouseFocusReason);
    to->setFocus(Qt::MouseFocusReason);
}

} // namespace

TEST(PointsOfSaleWindow, EveryChangeReachesThePointByItsId) {
    ReferenceKitchen k;
    // Two points of the same name, and one without a name, in that row order.
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (4, 'Буфет', '5'), (7, 'Буфет', NULL),"
                 "(9, NULL, 'много');");
    Context& ctx = k.start();
    PointsOfSaleWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lReal");
    auto* box = w.findChild<QLineEdit*>("tNac");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "(без имени)");
    EXPECT_EQ(box->text(), "5");
    // No markup and a markup that is no number both show as 0.
    list->setCurrentRow(2);
    EXPECT_EQ(box->text(), "0");

    list->setCurrentRow(1);
    EXPECT_EQ(box->text(), "0");
    box->setText("12,5");
    leave(box, list);
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 7").toString(), "12,5");
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 4").toString(), "5");
    // Letters are not stored, are told, and stay in the box until another point is chosen.
    box->setText("пять");
    k.prompts.expectMessage("«пять» — не число.");
    leave(box, list);
    k.prompts.verifyDone();
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 7").toString(), "12,5");
    EXPECT_EQ(box->text(), "пять");
    // Typed, a point is the decimal comma and letters do not get in; a lone comma is told.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "-7.5abc");
    EXPECT_EQ(box->text(), "-7,5");
    list->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 7").toString(), "-7,5");
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, ".");
    k.prompts.expectMessage("«,» — не число.");
    list->setFocus(Qt::MouseFocusReason);
    k.prompts.verifyDone();
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 7").toString(), "-7,5");

    // Insert adds with the preset name at the end, selected, with no markup.
    k.prompts.expectInput("Введите наименование:", QStringLiteral("точка реализации"));
    QTest::keyClick(list, Qt::Key_Insert);
    k.prompts.verifyDone();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt103 WHERE l1 = 'точка реализации' AND l2 "
                             "IS NULL")
                  .toInt(),
              1);

    // Backspace deletes the selected point after the question, and only it.
    list->setCurrentRow(1);
    k.prompts.expectQuestion("Удалить - 'Буфет' ?", false);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(list->count(), 4);
    k.prompts.expectQuestion("Удалить - 'Буфет' ?", true);
    QTest::keyClick(list, Qt::Key_Delete);
    k.prompts.verifyDone();
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(k.costingValue("SELECT group_concat(ID) FROM dt103").toString(), "4,9,10");
    // With nothing selected a typed markup goes nowhere.
    box->setText("3");
    leave(box, list);
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt103 WHERE l2 = '3'").toInt(), 0);
}

TEST(PointsOfSaleWindow, AMarkupBeingTypedIsStoredBeforeAButtonActs) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10'), (2, 'Буфет', '20');");
    Context& ctx = k.start();
    PointsOfSaleWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* box = w.findChild<QLineEdit*>("tNac");
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, "15");
    // "+" keeps the focus where it is; the markup typed for the first point still reaches it.
    k.prompts.expectInput("Введите наименование:", QStringLiteral("Кафе"));
    QTest::mouseClick(w.findChild<QPushButton*>("cAdd"), Qt::LeftButton);
    k.prompts.verifyDone();
    EXPECT_EQ(k.costingValue("SELECT l2 FROM dt103 WHERE ID = 1").toString(), "15");
    EXPECT_EQ(box->text(), "0"); // the new point's

    // Likewise before a deletion, which stores on the point about to go and nothing elsewhere.
    auto* list = w.findChild<QListWidget*>("lReal");
    list->setCurrentRow(1);
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "25");
    k.prompts.expectQuestion("Удалить - 'Буфет' ?", false);
    QTest::mouseClick(w.findChild<QPushButton*>("cDel"), Qt::LeftButton);
    k.prompts.verifyDone();
    EXPECT_EQ(k.costingValue("SELECT group_concat(l2) FROM dt103 ORDER BY ID").toString(), "15,25");
}

TEST(PointsOfSaleWindow, AReadOnlyBaseIsReportedAndTheListShowsWhatIsStored) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10');");
    Context& ctx = k.start();
    PointsOfSaleWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lReal");
    {
        Unwritable locked(k.base("db101.mdb"));
        if (!locked.ok())
            GTEST_SKIP() << "no way here to make a file unwritable";

        k.prompts.expectInput("Введите наименование:", QStringLiteral("Кафе"));
        k.prompts.expectMessage("Ошибка записи в базу");
        w.findChild<QPushButton*>("cAdd")->click();
        k.prompts.verifyDone();
        EXPECT_EQ(list->count(), 1);

        // The failed write left a journal that the base cannot take back, so the point cannot
        // be read either: that is said before a new name is asked.
        k.prompts.expectMessage("Ошибка записи в базу");
        list->setCurrentRow(0);
        const QRect cell = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        k.prompts.verifyDone();
        EXPECT_EQ(list->item(0)->text(), "Столовая");
    }
    EXPECT_EQ(k.costingValue("SELECT group_concat(l1) FROM dt103").toString(), "Столовая");
}

TEST(MenuVariantsWindow, StoresTheNamesWithoutGaps) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    ctx.settings.Save_Reg(Settings::Calc, "Menu1", QStringLiteral("Основное"));
    ctx.settings.Save_Reg(Settings::Calc, "Menu2", QStringLiteral("Диета"));
    ctx.settings.Del_Reg(Settings::Calc, "Menu3");
    ctx.settings.Save_Reg(Settings::Calc, "Menu4",
                          QStringLiteral("Банкет")); // stored with a gap
    MenuVariantsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lMenu");
    ASSERT_EQ(list->count(), 3);

    list->setCurrentRow(1);
    k.prompts.expectQuestion("Удалить - 'Диета' ?", true);
    QTest::keyClick(list, Qt::Key_Delete);
    k.prompts.verifyDone();
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Calc, "Menu2", "-"), "Банкет");
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Calc, "Menu3", ""), "");
    EXPECT_EQ(ctx.MenuTypeNames, QStringList({"Основное", "Банкет"}));

    // An empty answer changes nothing.
    k.prompts.expectInput("Введите наименование:", QString());
    QTest::keyClick(list, Qt::Key_Insert);
    k.prompts.verifyDone();
    EXPECT_EQ(list->count(), 2);

    k.prompts.verifyDone();
}

TEST(MenuVariantsWindow, RefusesAHundredAndFirstName) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    for (int n = 1; n <= 99; ++n)
        ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("Menu%1").arg(n),
                              QStringLiteral("Меню %1").arg(n));
    MenuVariantsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lMenu");
    ASSERT_EQ(list->count(), 99);
    k.prompts.expectInput("Введите наименование:", QStringLiteral("Меню 100"));
    w.findChild<QPushButton*>("cAdd")->click();
    EXPECT_EQ(ctx.settings.Get_Reg(Settings::Calc, "Menu100", "-"), "Меню 100");
    k.prompts.expectMessage("не более 100");
    QTest::keyClick(list, Qt::Key_Insert);
    k.prompts.verifyDone();
    EXPECT_EQ(list->count(), 100);
    EXPECT_EQ(ctx.MenuTypeNames.size(), 100);
}

// A costing base without the points-of-sale table: the window says so in Russian, with the
// engine's text after it, and lists nothing.
TEST(PointsOfSaleWindow, AMissingTableIsToldInRussian) {
    ReferenceKitchen k;
    k.costingSql("DROP TABLE dt103;");
    Context& ctx = k.start();
    k.prompts.expectMessage("В базе нет такой таблицы: no such table: dt103");
    PointsOfSaleWindow w(ctx);
    k.prompts.verifyDone();
    EXPECT_EQ(w.findChild<QListWidget*>("lReal")->count(), 0);
}

// A costing base that cannot be written when the program starts is opened for reading, and
// start-up says so. A change made then is refused in those words; once the file can be written
// again, the next change opens the base for writing anew and is stored.
TEST(PointsOfSaleWindow, ABaseReadOnlyAtStartUpIsToldAndWritableOnceTheFileIs) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10');");
    k.start(); // brings the base up to date, so that the second start writes nothing
    const QString file = k.base("db101.mdb");
    auto locked = std::make_unique<Unwritable>(file);
    if (!locked->ok())
        GTEST_SKIP() << "no way here to make a file unwritable";

    k.prompts.expectMessage(QStringLiteral("База открыта только для чтения: ") + file);
    Context ctx(k.store, k.prompts, k.dir.path());
    InstanceLock lock(k.config.filePath(QStringLiteral("second.lock")));
    startUp(ctx, lock, {QStringLiteral("/DIR:") + k.dir.filePath(QStringLiteral("TRZ_Bases"))});
    k.prompts.verifyDone();

    PointsOfSaleWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lReal");
    const auto rename = [&](const QString& name, const char* refusal) {
        list->setCurrentRow(0);
        const QRect cell = list->visualItemRect(list->item(0));
        k.prompts.expectInput("Введите новое название:", name);
        if (refusal)
            k.prompts.expectMessage(QString::fromUtf8(refusal));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    rename(QStringLiteral("Буфет"), "База открыта только для чтения, изменение не записано: "
                                    "attempt to write a readonly database");
    k.prompts.verifyDone();
    EXPECT_EQ(list->item(0)->text(), "Столовая");

    locked.reset(); // the file can be written again
    rename(QStringLiteral("Кафе"), nullptr);
    k.prompts.verifyDone();
    EXPECT_EQ(list->item(0)->text(), "Кафе");
    EXPECT_EQ(k.costingValue("SELECT l1 FROM dt103 WHERE ID = 1").toString(), "Кафе");
}

// A double click on a point while another process holds the base: the point cannot be read,
// which is said once, and no rename box opens for it; Delete asks nothing either. Once the base
// is free the double click renames as ever.
TEST(PointsOfSaleWindow, ADoubleClickOnABusyBaseOpensNoRenameBox) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10'), (2, 'Буфет', '');");
    Context& ctx = k.start();
    PointsOfSaleWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lReal");
    auto doubleClick = [&](int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    {
        HeldBase holder(k.base("db101.mdb"));
        ASSERT_TRUE(holder.held());
        // On a point not yet selected, and on the one selected. The markup box shows none,
        // rather than that of the point chosen before.
        EXPECT_EQ(w.findChild<QLineEdit*>("tNac")->text(), "10");
        for (int row : {1, 1}) {
            k.prompts.expectMessage("База занята другой программой");
            doubleClick(row);
            k.prompts.verifyDone();
            EXPECT_EQ(w.findChild<QLineEdit*>("tNac")->text(), "");
        }
        // Nor is deleting it asked about.
        k.prompts.expectMessage("База занята другой программой");
        QTest::keyClick(list, Qt::Key_Delete);
        k.prompts.verifyDone();
        EXPECT_EQ(k.prompts.shown.size(), 3);
        EXPECT_TRUE(holder.release());
    }
    k.prompts.expectInput("Введите новое название:", QStringLiteral("Буфет у входа"));
    doubleClick(1);
    k.prompts.verifyDone();
    EXPECT_EQ(list->item(1)->text(), "Буфет у входа");
    EXPECT_EQ(k.costingValue("SELECT l1 FROM dt103 WHERE ID = 2").toString(), "Буфет у входа");
}
