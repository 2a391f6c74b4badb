// What the menu window writes: the checks that decide a write are made again inside it, while
// another copy of the program changes the same bases; numbers typed into the corrections; menus
// that come back as they were saved.
#include "documents/write_off.h"
#include "menus_ui/menu_window_fixture.h"
#include "support/held_base.h"

#include <QAbstractItemView>

using namespace darvela;
using namespace darvela::menus;
using namespace darvela::testing;

namespace {

// Another copy of the program on the same folder: its own connection to the costing base.
void otherCopy(MenuKitchen& k, const char* sql) {
    SQLite::Database db(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE, 5000);
    db.exec(sql);
}

int count(MenuKitchen& k, const char* sql) {
    SQLite::Database db(k.base("db101.mdb").toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt();
}

// Chooses a dish of the main base by the places of its group and itself, and presses ">".
void add(Window& t, int group, int dish) {
    QTreeWidgetItem* g = t.trvBl->topLevelItem(0)->child(group);
    t.trvBl->setCurrentItem(g);
    t.trvBl->setCurrentItem(g->child(dish));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
}

// Enter on a node of the menu tree: a product line's price, a dish's sale price.
void enterOn(Window& t, const QString& node) {
    t.trvMenu->setFocus();
    t.trvMenu->setCurrentItem(t.menuNode(node));
    QTest::keyClick(t.trvMenu, Qt::Key_Return);
}

void saveExpectingEmptyMenus(Window& t) {
    t.prompts()
        .expectMessage(QStringLiteral("В меню: Диетическое меню"))
        .expectMessage(QStringLiteral("В меню: Банкетное меню"));
    t.popup("Save");
}

const QString ReplaceQuestion = QStringLiteral("Основное меню на 21.12.2026\r уже существует");

} // namespace

// The point is deleted by another copy while the question about the earlier copy is open: Да
// saves nothing under a point that is gone, and says so; the earlier copy stays.
TEST(MenuWrites, APointDeletedWhileTheQuestionIsOpenIsNoPlaceToSaveTo) {
    Window t;
    add(t, 0, 0); // Борщ at Столовая
    t.prompts()
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкет"));
    t.popup("Save");
    t.prompts().verifyDone();
    ASSERT_EQ(t.savedRows(), 2);

    add(t, 0, 1); // Суп гороховый
    t.prompts()
        .expectQuestion(ReplaceQuestion, true)
        .meanwhile([&] { otherCopy(t.kitchen, "DELETE FROM dt103 WHERE ID = 1"); })
        .expectMessage(QStringLiteral("другой копией программы"));
    t.popup("Save");
    t.prompts().verifyDone();
    EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM Menu"), 2);
    EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM Menu WHERE NameBl = 'Суп гороховый'"), 0);
}

// Another copy saves the same menu again while the question is open: the question comes again
// and says why.
TEST(MenuWrites, TheQuestionAskedAgainSaysThatAnotherCopyHasJustSavedTheMenu) {
    Window t;
    add(t, 0, 0);
    t.prompts()
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкет"));
    t.popup("Save");
    t.prompts()
        .expectQuestion(ReplaceQuestion, true)
        .meanwhile([&] {
            otherCopy(t.kitchen, "INSERT INTO Menu(NameMenu, Date, ID_Real, NameBl, KodProd, "
                                 "Price) VALUES ('Основное меню', '21.12.2026', 1, "
                                 "'Суп гороховый', 2, 3)");
        })
        .expectQuestion(QStringLiteral("Другая копия программы только что сохранила это меню"),
                        false);
    saveExpectingEmptyMenus(t);
    t.prompts().verifyDone();
    EXPECT_EQ(t.prompts().shown.value(t.prompts().shown.size() - 3).count(ReplaceQuestion), 1);
    EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM Menu"), 3);
}

// A price correction whose point, or whose price row, another copy deletes while the price is
// typed stores nothing and re-costs nothing, and says so.
TEST(MenuWrites, APriceCorrectionChecksThePointAndThePriceRowInsideItsWrite) {
    const struct {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"point", "DELETE FROM dt103 WHERE ID = 1"},
        // Картофель costs 30 at Столовая, its row's own price: the row itself would change.
        {"price row", "DELETE FROM dt102 WHERE KodProd = 2"},
        {"price", "UPDATE dt102 SET Price = 33 WHERE KodProd = 2"},
    };
    for (const auto& c : cases) {
        Window t;
        add(t, 0, 0); // Борщ: Свекла 2,400, Картофель 2,400
        const int rows = count(t.kitchen, "SELECT count(*) FROM dt102");
        t.prompts()
            .expectInput(QStringLiteral("Введите новую цену за кг"), QStringLiteral("36"))
            .meanwhile([&] { otherCopy(t.kitchen, c.meanwhile); })
            .expectMessage(QStringLiteral("другой копией программы"));
        enterOn(t, QStringLiteral("Картофель"));
        t.prompts().verifyDone();
        EXPECT_NE(t.menuNode(QStringLiteral("Картофель   [2,400]")), nullptr) << c.name;
        EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM dt102 WHERE Price = 36"), 0) << c.name;
        EXPECT_LE(count(t.kitchen, "SELECT count(*) FROM dt102"), rows) << c.name;
    }
}

// The corrections read the number typed as every box reads it; a price or a yield below 0 is
// refused as 0 is; nothing is stored or re-costed by a refused answer.
TEST(MenuWrites, TheCorrectionsRefuseWhatNoNumberBoxWouldTake) {
    const struct {
        const char* answer;
        const char* message;
    } prices[] = {
        {"-5", "Не допускается"},
        {"1e3", "Необходимо указать число!"},
        {"12345678901234567890", "Необходимо указать число!"},
        {"3,5,1", "Необходимо указать число!"},
    };
    Window t;
    add(t, 0, 0);
    for (const auto& c : prices) {
        t.prompts()
            .expectInput(QStringLiteral("Введите новую цену за кг"), QString::fromUtf8(c.answer))
            .expectMessage(QString::fromUtf8(c.message));
        enterOn(t, QStringLiteral("Картофель"));
        t.prompts().verifyDone();
        EXPECT_NE(t.menuNode(QStringLiteral("Картофель   [2,400]")), nullptr) << c.answer;
    }
    EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM dt102"), 3);
    EXPECT_EQ(count(t.kitchen, "SELECT count(*) FROM dt102 WHERE Price NOT IN (40, 30, 8)"), 0);

    for (const char* answer : {"-5", "1e3", "-100/50"}) {
        t.prompts()
            .expectInput(QStringLiteral("Введите новый выход"), QString::fromUtf8(answer))
            .expectMessage(QStringLiteral("Ошибочный выход рецептуры!"));
        t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Борщ")));
        QTest::keyClick(t.trvMenu, Qt::Key_Space);
        t.prompts().verifyDone();
        EXPECT_NE(t.menuNode(QStringLiteral("Борщ [4,80] [250]")), nullptr) << answer;
    }
    const struct {
        const char* answer;
        const char* message;
    } salePrices[] = {{"-5", "Не допускается отрицательное значение цены"},
                      {"2e1", "Цена может быть указана только числом!"}};
    for (const auto& c : salePrices) {
        t.prompts()
            .expectInput(QStringLiteral("Введите стоимость готового изделия:"),
                         QString::fromUtf8(c.answer))
            .expectMessage(QString::fromUtf8(c.message));
        enterOn(t, QStringLiteral("Борщ"));
        t.prompts().verifyDone();
        EXPECT_NE(t.menuNode(QStringLiteral("Борщ [4,80] [250]")), nullptr) << c.answer;
    }

    // A number as a box takes it: a point for the comma. 2,4 × 36 / 30 = 2,88.
    t.prompts().expectInput(QStringLiteral("за кг"), QStringLiteral("36.0"));
    enterOn(t, QStringLiteral("Картофель"));
    t.prompts().verifyDone();
    EXPECT_NE(t.menuNode(QStringLiteral("Картофель   [2,880]")), nullptr);
}

// With no point of sale, Сохранить says that the point is missing and saves nothing.
TEST(MenuWrites, ASaveWithNoPointOfSaleSaysSo) {
    MenuKitchen k;
    k.costingSql(QStringLiteral("DELETE FROM dt103;"));
    Context& ctx = k.startWithIndexes();
    k.prompts.expectMessage(QStringLiteral("Нет точек реализации"));
    menus::MenuWindow w{ctx, {}, [] { return Now; }};
    w.show();
    k.prompts.verifyDone();
    auto* trvBl = w.findChild<menus::DishTree*>(QStringLiteral("trvBl"));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(0));
    const QString gone = QStringLiteral("Ошибка, точка реализации отсутствует в списке");
    k.prompts.expectMessage(gone);
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    k.prompts.verifyDone();
    k.prompts.expectMessage(gone);
    w.menuPopup()->findChild<QAction*>(QStringLiteral("Save"))->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(count(k, "SELECT count(*) FROM Menu"), 0);
}

// Past row code 32000 of the card register a dish keeps no row code, and only its first product
// line its card codes: it still loads back as the one dish it was, and a dish placed twice
// comes back twice.
TEST(MenuWrites, DishesAddedWithTheRegisterFullLoadBackWhole) {
    Window t;
    otherCopy(t.kitchen, "INSERT INTO \"Реестр_Калькуляций\"(\"Код\", \"Код_Карты\", "
                         "\"Имя_Карты\", \"Код_Калькуляции\") VALUES (32000, 1, 'Старое', 1)");
    const QString full = QStringLiteral("Индексы калькуляционных карт переполнились!");
    t.prompts().expectMessage(full);
    add(t, 0, 0); // Борщ, two products
    t.prompts().expectMessage(full);
    add(t, 0, 0); // Борщ again
    t.prompts().expectMessage(full);
    add(t, 1, 0); // Омлет
    t.prompts().verifyDone();
    const QStringList composed = t.tree();
    saveExpectingEmptyMenus(t);
    t.prompts().verifyDone();
    ASSERT_EQ(t.savedRows(), 5);

    t.prompts().expectQuestion(QStringLiteral("Активное меню удалится"), true);
    t.popup("Clear_menu");
    t.cboMenu->setEditText(QStringLiteral("21.12.2026"));
    QTest::mouseClick(t.w.findChild<QPushButton*>(QStringLiteral("cmdReadMenu")), Qt::LeftButton);
    t.prompts().verifyDone();
    EXPECT_EQ(t.tree(), composed.mid(0, composed.size() - 2));
}

// Another copy adds a point and deletes one: the list follows when the user turns to it, and the
// point chosen stays chosen while the list has it.
TEST(MenuWrites, ThePointListFollowsAnotherCopyWhenTheUserTurnsToIt) {
    Window t;
    // Chosen from the list opened by a click: the list read anew as it opens keeps the choice.
    QTest::mouseClick(t.cboReal, Qt::LeftButton);
    ASSERT_TRUE(t.cboReal->view()->isVisible());
    QTest::keyClick(t.cboReal->view(), Qt::Key_Down);
    QTest::keyClick(t.cboReal->view(), Qt::Key_Return);
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    const auto turnTo = [&] {
        QTest::mouseClick(t.cboReal, Qt::LeftButton);
        t.cboReal->hidePopup();
        QStringList items;
        for (int i = 0; i < t.cboReal->count(); ++i)
            items << t.cboReal->itemText(i);
        return items;
    };
    otherCopy(t.kitchen, "INSERT INTO dt103(ID, l1, l2) VALUES (3, 'Буфет', '12');"
                         "DELETE FROM dt103 WHERE ID = 1");
    EXPECT_EQ(turnTo(), QStringList({"Кафе", "Буфет"}));
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    // Renamed, it is still the point chosen.
    otherCopy(t.kitchen, "UPDATE dt103 SET l1 = 'Кафе у входа' WHERE ID = 2");
    EXPECT_EQ(turnTo(), QStringList({"Кафе у входа", "Буфет"}));
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе у входа"));
    otherCopy(t.kitchen, "DELETE FROM dt103 WHERE ID = 2");
    EXPECT_EQ(turnTo(), QStringList({"Буфет"}));
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Буфет"));
    // Омлет at Буфет's 12 %: 8 × 1,12 × 0,025 × 80 = 17,92.
    add(t, 1, 0);
    t.prompts().verifyDone();
    EXPECT_NE(t.menuNode(QStringLiteral("Омлет [17,92]")), nullptr);
}

// Closing the menu window, or the program, with menus not saved asks first; No keeps them.
TEST(MenuWrites, ClosingTheWindowOrTheProgramAsksBeforeUnsavedMenusGo) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MainWindow main;
    main.onCommand(Guard(ctx.prompts, QStringLiteral("mdiMain")), QStringLiteral("menu"), [&] {
        main.openChild(QStringLiteral("frmMenu"),
                       [&] { return new MenuWindow(ctx, {}, [] { return Now; }); });
    });
    main.resize(1366, 768);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    MenuWindowLink{ctx, main}.ensureOpen();
    auto* w = main.findChild<MenuWindow*>(QStringLiteral("frmMenu"));
    ASSERT_NE(w, nullptr);
    auto* trvBl = w->findChild<DishTree*>(QStringLiteral("trvBl"));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(1));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(1)->child(0));
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    kitchen.prompts.verifyDone();

    const QString question = QStringLiteral("Активное меню удалится,\rпродолжить?");
    kitchen.prompts.expectQuestion(question, false);
    EXPECT_FALSE(main.close());
    kitchen.prompts.verifyDone();
    auto* frame = main.findChild<QMdiSubWindow*>(QStringLiteral("frmMenuFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(frame->isVisible());

    kitchen.prompts.expectQuestion(question, false);
    EXPECT_FALSE(frame->close());
    kitchen.prompts.verifyDone();
    EXPECT_EQ(ctx.model.menu(1).Count(), 1);

    kitchen.prompts.expectQuestion(question, true);
    EXPECT_TRUE(main.close());
    kitchen.prompts.verifyDone();
}

// A write-off whose point another copy deleted says so and writes nothing off; one refused by a
// busy base says that nothing was written off.
TEST(MenuWrites, AWriteOffSaysOneThingWhatItWrote) {
    MenuKitchen k;
    k.costingSql(QStringLiteral(
        "CREATE TABLE \"Накладные_Заголовки\"(\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, "
        "\"Поставщик\" INTEGER, \"Дата\" DATETIME, \"Дата_Операции\" DATETIME, \"Пользователь\" "
        "INTEGER, \"Документ\" INTEGER, \"Примечание\" TEXT);"
        "CREATE TABLE \"Расход_Товара\"(\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Код_Прод\" "
        "INTEGER, \"Название_рецептуры\" TEXT, \"Выход\" INTEGER, \"Количество_Пор\" REAL, "
        "\"Код_Накл\" INTEGER, \"Код_Склада\" INTEGER, \"Брутто\" REAL, \"Нетто\" REAL, \"Дата\" "
        "DATETIME, \"Дата_Операции\" DATETIME);"));
    Context& ctx = k.startWithIndexes();
    MenuExports exports;
    exports.writeOff = [&](const MenuSelection& s) {
        documents::writeOffCommand(ctx, ctx.model, s.date);
    };
    MenuWindow w{ctx, exports, [] { return Now; }};
    w.show();
    auto* trvBl = w.findChild<DishTree*>(QStringLiteral("trvBl"));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(0));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(0)->child(0));
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    auto* writeOff = w.findChild<QAction*>(QStringLiteral("AddInCalc"));
    ASSERT_NE(writeOff, nullptr);

    {
        HeldBase holder(k.base("db101.mdb"));
        ASSERT_TRUE(holder.held());
        k.prompts.expectMessage(QStringLiteral("Ведомость не списана, в учет ничего не записано."));
        writeOff->trigger();
        k.prompts.verifyDone();
        EXPECT_TRUE(k.prompts.shown.last().contains(QStringLiteral("База занята")));
        ASSERT_TRUE(holder.release());
    }

    otherCopy(k, "DELETE FROM dt103 WHERE ID = 1");
    k.prompts.expectMessage(QStringLiteral("Ошибка, точка реализации отсутствует в списке"));
    writeOff->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(count(k, "SELECT count(*) FROM \"Накладные_Заголовки\""), 0);
}
