#include "reference/reference_kitchen.h"
#include "reference/ui/additional_base_window.h"
#include "reference/ui/markup_grid.h"
#include "reference/ui/price_grid.h"
#include "reference/ui/processing_grid.h"
#include "reference/ui/product_window.h"
#include "reference/ui/type_ahead_list.h"

#include "core/menu_model.h"
#include "costing/add_dish.h"
#include "costing/price_rule.h"
#include "menus/ui/dish_tree.h"
#include "menus/ui/menu_tree.h"
#include "menus/ui/menu_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

const QDateTime March15(QDate(2024, 3, 15), QTime(10, 0));

// Картофель (10), seasonal, keeps 60 % in March; 40 a kilogram from one supplier; the point
// "Столовая" adds its own 10 %. The recipe "Пюре" takes 100 g gross, 75 g net for 100 g.
void kitchen(ReferenceKitchen& k) {
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 0.001);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База');"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (10, 1, 1, 40);");
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\", l72, \"Потери3\") VALUES "
                 "(10, 'Картофель', 'Картофель молодой', 1, 60), (11, 'Лук', 'Лук репчатый', 0, "
                 "NULL), (12, 'Молоко', 'Молоко 3,2%', 0, NULL);");
    k.recipeTable("garnish", "Гарниры");
    k.header("garnish", "Пюре", "100");
    k.product("garnish", "Пюре", 10, "Картофель", "100", "75");
}

// Types Cyrillic text: key events with the text, as a keyboard layout gives them.
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The editor commits after its key, and the grid stores after the editor has closed.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Opens the editor of a cell by a double click, types over its text and presses Enter.
void typeIntoCell(QTableWidget* grid, int row, int column, const QString& text,
                  const QString& editorName) {
    grid->setFocus();
    grid->setCurrentCell(row, column);
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), editorName);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

struct Opened {
    explicit Opened(Context& ctx) : window(ctx) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        prices = window.findChild<PriceGrid*>("sgrPrice");
        markups = window.findChild<MarkupGrid*>("sgrNac");
        processing = window.findChild<ProcessingGrid*>("sgrMeh");
    }
    ProductWindow window;
    PriceGrid* prices;
    MarkupGrid* markups;
    ProcessingGrid* processing;
};

double costFor(Context& ctx, int point) {
    return costing::Get_Price_Prod(ctx, 0, 10, true, point, true);
}

} // namespace

TEST(ProductWindow, APriceTypedInTheGridPricesTheNextCosting) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    ASSERT_EQ(w.window.currentCode().value_or(0), 10);
    // Showing the product ends on the product base, whatever the grids read.
    EXPECT_EQ(ctx.connections.currentNumber(), 2);
    ASSERT_EQ(w.prices->rowCount(), 1);
    EXPECT_EQ(w.prices->item(0, 2)->text(), "40,00");
    // 40 × 0.001 a gram × (100 + 10) / 100 = 0.044.
    EXPECT_NEAR(costFor(ctx, 1), 0.044, 1e-15);

    typeIntoCell(w.prices, 0, 2, "50,5", "txtEditPrice");
    k.prompts.verifyDone();
    EXPECT_EQ(w.prices->item(0, 2)->text(), "50,50");
    // 50.5 × 0.001 × 1.1 = 0.05555.
    EXPECT_NEAR(costFor(ctx, 1), 0.05555, 1e-15);

    // The delivery markup: 50.5 × 1.2 = 60.6 → 0.0606 → × 1.1 = 0.06666.
    typeIntoCell(w.prices, 0, 3, "20", "txtEditPrice");
    EXPECT_NEAR(costFor(ctx, 1), 0.06666, 1e-15);
    EXPECT_DOUBLE_EQ(k.costingValue("SELECT Price FROM dt102 WHERE KodProd = 10").toDouble(), 50.5);
}

TEST(ProductWindow, AMarkupRuleMadeInTheGridPricesTheNextCosting) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    EXPECT_EQ(w.markups->rowCount(), 0);

    w.markups->Nac_Add();
    ASSERT_EQ(w.markups->rowCount(), 1);
    // A markup before a point is chosen stores nothing.
    k.prompts.expectMessage("Ошибка определения точки реализации");
    typeIntoCell(w.markups, 0, 1, "5", "txtEdit");
    k.prompts.verifyDone();
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt102 WHERE ID_Real IS NOT NULL").toInt(), 0);

    // Choose the point in the list.
    w.markups->setFocus();
    const QRect cell = w.markups->visualItemRect(w.markups->item(0, 0));
    QTest::mouseClick(w.markups->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.markups->viewport(), Qt::LeftButton, {}, cell.center());
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "cboEdit");
    EXPECT_EQ(box->currentIndex(), -1);
    QTest::keyClick(box, Qt::Key_Return); // nothing chosen: nothing happens
    settle();
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    ASSERT_EQ(w.markups->rowCount(), 1);
    EXPECT_EQ(w.markups->item(0, 0)->text(), "Столовая");
    // With no markup the rule's price is b = 40.
    EXPECT_EQ(w.markups->item(0, 2)->text(), "40,00");

    // A price of 46 over b = 40 is the markup (46 − 40) / 40 × 100 = 15.
    typeIntoCell(w.markups, 0, 2, "46", "txtEdit");
    EXPECT_EQ(w.markups->item(0, 1)->text(), "15,00");
    EXPECT_EQ(w.markups->item(0, 2)->text(), "46,00");
    // 0.04 × 1.15 = 0.046 → × 1.1 = 0.0506.
    EXPECT_NEAR(costFor(ctx, 1), 0.0506, 1e-15);
    // A typed markup of −12,5: 0.04 × 0.875 × 1.1 = 0.0385.
    typeIntoCell(w.markups, 0, 1, "-12,5", "txtEdit");
    EXPECT_NEAR(costFor(ctx, 1), 0.0385, 1e-15);
    k.prompts.verifyDone();
}

TEST(ProductWindow, ASeasonalPercentageTypedInTheGridChangesTheNextDish) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    auto add = [&ctx] {
        MenuModel model;
        model.recreateMenus({QStringLiteral("Основное меню")});
        QString yield = QStringLiteral("100");
        costing::Add_Bludo_To_Menu(ctx, model, "Пюре", "garnish", yield, 1, 1, false, March15);
        return model.dishProds(1).Item(1);
    };
    // March keeps 60 %: gross 75 × 100 / 60 = 125; 100 g cost 100 × 0.044 = 4.4, so 5.5.
    clsProds before = add();
    EXPECT_DOUBLE_EQ(before.Brutto, 125);
    EXPECT_NEAR(before.En, 5.5, 1e-12);

    Opened w(ctx);
    ASSERT_EQ(w.processing->rowCount(), 12);
    EXPECT_EQ(w.processing->item(2, 0)->text(), "март");
    EXPECT_EQ(w.processing->item(2, 1)->text(), "60,00");
    typeIntoCell(w.processing, 2, 1, "80", "txtEdit2");
    EXPECT_EQ(w.processing->item(2, 1)->text(), "80,00");
    k.prompts.verifyDone();

    // 75 × 100 / 80 = 93.75 g gross, cost 4.4 / 100 × 93.75 = 4.125.
    clsProds after = add();
    EXPECT_DOUBLE_EQ(after.Brutto, 93.75);
    EXPECT_NEAR(after.En, 4.125, 1e-12);

    // A month of 0 would be divided by: refused, and the cell shows what is stored.
    k.prompts.expectMessage("Значение 0 недопустимо");
    typeIntoCell(w.processing, 2, 1, "0", "txtEdit2");
    k.prompts.verifyDone();
    EXPECT_EQ(w.processing->item(2, 1)->text(), "80,00");
}

TEST(ProductWindow, ALockedBaseIsReportedAndTheGridShowsWhatIsStored) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    {
        // Another program holds the write lock of the costing base.
        SQLite::Database other(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        k.prompts.expectMessage("База занята");
        typeIntoCell(w.prices, 0, 2, "99", "txtEditPrice");
        k.prompts.verifyDone();
        EXPECT_EQ(w.prices->item(0, 2)->text(), "40,00");
        other.exec("ROLLBACK");
    }
    EXPECT_DOUBLE_EQ(k.costingValue("SELECT Price FROM dt102 WHERE KodProd = 10").toDouble(), 40);
}

TEST(ProductWindow, TypeAheadSelectsTheFirstNameThatContainsTheText) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    auto* list = w.window.findChild<TypeAheadList*>("lProds");
    auto* label = w.window.findChild<QLabel*>("lFind");
    list->setFocus();
    // «мол» is in «Картофель молодой» first; «молок» only in «Молоко 3,2%».
    typeText(list, "мол");
    EXPECT_EQ(label->text(), "Мол");
    EXPECT_EQ(list->currentRow(), 0);
    typeText(list, "ок");
    EXPECT_EQ(label->text(), "Молок");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(w.window.currentCode().value_or(0), 12);
    // No match keeps the text and the selection; Backspace searches again.
    typeText(list, "х");
    EXPECT_EQ(label->text(), "Молокх");
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(label->text(), "Мол");
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(w.window.currentCode().value_or(0), 10);

    // Enter and a Ctrl letter are search text as well: nothing matches until they are erased.
    typeText(list, "лук");
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    QApplication::sendEvent(list, &ctrlA);
    EXPECT_EQ(label->text(), QStringLiteral("Лук\r") + QChar(1));
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(label->text(), "Лук");
}

TEST(ProductWindow, ShowsItsGridsWholeAtItsDefaultSize) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    // The child area of the main window on a 1366 × 768 screen.
    QMdiArea area;
    area.resize(1366, 700);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* window = new ProductWindow(ctx);
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->show();
    QApplication::processEvents();
    EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry()));

    for (const char* name : {"sgrPrice", "sgrMeh", "sgrNac"}) {
        SCOPED_TRACE(name);
        auto* grid = window->findChild<QTableWidget*>(name);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        const QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString caption = grid->horizontalHeaderItem(c)->text();
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c),
                      grid->viewport()->width())
                << caption.toStdString();
            // A caption may take two lines; each word of it reads whole.
            for (const QString& word : caption.split(u' '))
                EXPECT_GT(header->sectionSize(c), header->fontMetrics().horizontalAdvance(word))
                    << caption.toStdString();
        }
    }
    // The first product is seasonal: its twelve months show without scrolling.
    auto* processing = window->findChild<QTableWidget*>("sgrMeh");
    ASSERT_EQ(processing->rowCount(), 12);
    EXPECT_FALSE(processing->verticalScrollBar()->isVisible());
    // The stretched last column is no width the user chose: nothing is stored.
    EXPECT_FALSE(ctx.settings.sectionHasValues("Продукты"));
}

// Sends the context-menu event of a right click at a point of a widget, as the window system
// does; it travels up to the window when the widget has no popup of its own.
void rightClick(QWidget* w, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

TEST(ProductWindow, TheWindowsPopupShowsOnlyOverItsFreeArea) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    QMenu* popup = w.window.popup();
    // The price grid has no popup, and a seasonal product's processing grid has none.
    rightClick(w.prices->viewport(), {5, 5});
    rightClick(w.processing->viewport(), {5, 5});
    rightClick(w.window.findChild<QListWidget*>("lProds")->viewport(), {5, 5});
    rightClick(w.window.findChild<QLabel*>("lblPrice"), {2, 2});
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    // The window's margin is free area.
    rightClick(&w.window, {1, 1});
    QApplication::processEvents();
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

TEST(ProductWindow, TheSeasonalFlagChangesOnlyTheProcessingGrid) {
    ReferenceKitchen k;
    kitchen(k);
    k.costingSql("INSERT INTO dt101(ID, l1) VALUES (2, 'Рынок');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Kol, Price) VALUES (11, 1, 1, 2.5, 30), "
                 "(11, 2, 1, NULL, 35);");
    Context& ctx = k.start();
    Opened w(ctx);
    w.window.moveTo(1);
    ASSERT_EQ(w.window.currentCode().value_or(0), 11);
    ASSERT_EQ(w.prices->rowCount(), 2);
    // A quantity shows as stored, with the decimal comma.
    EXPECT_EQ(w.prices->item(0, 1)->text(), "2,5");
    EXPECT_EQ(w.prices->item(1, 1)->text(), "");
    w.prices->setCurrentCell(1, 2);
    ASSERT_EQ(w.processing->rowCount(), 1); // the standard row

    auto* box = w.window.findChild<QCheckBox*>("chkSez");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(k.productValue("SELECT l72 FROM dt010 WHERE \"Код\" = 11").toInt(), 1);
    EXPECT_EQ(w.processing->rowCount(), 12);
    EXPECT_EQ(w.processing->item(0, 0)->text(), "январь");
    // The price grid was not filled again: the second row stays selected.
    EXPECT_EQ(w.prices->currentRow(), 1);
    k.prompts.verifyDone();
}

TEST(ProductWindow, AFullNameTheTableRefusesLeavesItsListRowAsStored) {
    ReferenceKitchen k;
    kitchen(k);
    k.productSql("CREATE TABLE named(\"Код\" INTEGER PRIMARY KEY, \"имя\" TEXT, \"имя2\" TEXT "
                 "CHECK (\"имя2\" <> ''), l72 INTEGER DEFAULT 0, \"Out\" REAL DEFAULT 100);"
                 "INSERT INTO named(\"Код\", \"имя\", \"имя2\") VALUES (3, 'Соль', 'Соль "
                 "поваренная');"
                 "DROP TABLE dt010; ALTER TABLE named RENAME TO dt010;");
    Context& ctx = k.start();
    Opened w(ctx);
    auto* list = w.window.findChild<QListWidget*>("lProds");
    auto* full = w.window.findChild<QLineEdit*>("txtFN");
    auto* shortName = w.window.findChild<QLineEdit*>("txtSN");
    ASSERT_EQ(list->item(0)->text(), "Соль поваренная");
    shortName->setFocus();
    shortName->setText("Соль йод.");
    full->setFocus();
    full->clear();
    // Leaving the box stores both names: the empty full name is refused, the short one kept.
    k.prompts.expectMessage("имя2");
    list->setFocus();
    k.prompts.verifyDone();
    EXPECT_EQ(k.productValue("SELECT \"имя\" FROM dt010").toString(), "Соль йод.");
    EXPECT_EQ(k.productValue("SELECT \"имя2\" FROM dt010").toString(), "Соль поваренная");
    EXPECT_EQ(list->item(0)->text(), "Соль поваренная");
}

// The standard row: its name is fixed, the popup offers only adding, and Delete says why it
// cannot go.
TEST(ProductWindow, TheStandardRowCanBeNeitherRenamedNorDeleted) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    w.window.moveTo(1); // Лук: no variants, not seasonal
    ASSERT_EQ(w.processing->rowCount(), 1);
    ASSERT_EQ(w.processing->item(0, 0)->text(), "(стандартн.)");

    const QRect name = w.processing->visualItemRect(w.processing->item(0, 0));
    QTest::mouseDClick(w.processing->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    QMenu* popup = w.processing->popup();
    rightClick(w.processing->viewport(), name.center());
    QApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->findChild<QAction*>("cPMeh_1")->isEnabled());
    EXPECT_FALSE(popup->findChild<QAction*>("cPMeh_2")->isEnabled());
    EXPECT_FALSE(popup->findChild<QAction*>("cPMeh_3")->isEnabled());
    popup->hide();

    w.processing->setFocus();
    w.processing->setCurrentCell(0, 0);
    k.prompts.expectMessage("Удалить единственную обработку невозможно");
    QTest::keyClick(w.processing, Qt::Key_Delete);
    k.prompts.verifyDone();
    EXPECT_EQ(w.processing->rowCount(), 1);
}

// The markup grid gives its room to the points' names; the figures keep their own widths.
TEST(ProductWindow, TheMarkupGridShowsWholeNamesOfPoints) {
    ReferenceKitchen k;
    kitchen(k);
    k.costingSql("INSERT INTO dt103(ID, l1, l2) VALUES (2, 'Буфет административного корпуса', '');"
                 "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 2, 5);");
    Context& ctx = k.start();
    QMdiArea area;
    area.resize(1366, 700);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* window = new ProductWindow(ctx);
    area.addSubWindow(window)->show();
    QApplication::processEvents();
    auto* grid = window->findChild<QTableWidget*>("sgrNac");
    ASSERT_EQ(grid->rowCount(), 1);
    const QString name = grid->item(0, 0)->text();
    ASSERT_EQ(name, "Буфет административного корпуса");
    EXPECT_GT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(name) + 6);
    EXPECT_LT(grid->columnWidth(2), grid->columnWidth(0));
    // A price of five figures reads whole beside it.
    EXPECT_GT(grid->columnWidth(2), grid->fontMetrics().horizontalAdvance("12345,67") + 6);
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_LE(header->sectionViewportPosition(2) + header->sectionSize(2),
              grid->viewport()->width());
    // The width that fills the grid is no width the user chose: nothing is stored.
    EXPECT_FALSE(ctx.settings.sectionHasValues("Продукты"));
}

// The costing base switched behind the window: each edit of the grids is refused, and the
// refresh after a refusal neither makes the new base the grid's own nor writes into it; the
// markup grid refuses before it asks.
TEST(ProductWindow, EditsAfterACostingSwitchAreRefusedEveryTimeAndWriteNothing) {
    ReferenceKitchen k;
    kitchen(k);
    k.costingSql("INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 5);");
    QDir().mkpath(k.bases() + "/dop_calc");
    const QString filial = k.bases() + "/dop_calc/filial.mdb";
    ASSERT_TRUE(QFile::copy(k.base("db101.mdb"), filial));
    // The branch has never priced the product.
    darvela::testing::makeBase(filial, "DELETE FROM dt102;");
    Context& ctx = k.start();
    Opened w(ctx);
    ASSERT_EQ(w.markups->rowCount(), 1);
    {
        AdditionalBaseWindow install(ctx, BaseKind::Costing, {});
        install.list()->setCurrentItem(
            install.list()->findItems("filial.mdb", Qt::MatchExactly)[0]);
        k.prompts.expectMessage("Установлено подключение к базе: dop_calc\\filial.mdb");
        QTest::mouseClick(install.findChild<QPushButton*>("cInst"), Qt::LeftButton);
        k.prompts.verifyDone();
    }
    const char* refused = "База калькуляций была переключена: окно показывает цены прежней базы.";
    for (const char* typed : {"20", "25"}) {
        k.prompts.expectMessage(refused);
        typeIntoCell(w.prices, 0, 3, typed, "txtEditPrice");
        k.prompts.verifyDone();
        EXPECT_EQ(w.prices->item(0, 2)->text(), "40,00");
    }
    w.markups->setCurrentCell(0, 1);
    k.prompts.expectMessage(refused);
    w.markups->popup()->findChild<QAction*>("cPNac_2")->trigger();
    k.prompts.verifyDone();
    EXPECT_EQ(w.markups->rowCount(), 1);

    SQLite::Database branch(filial.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(branch.execAndGet("SELECT count(*) FROM dt102").getInt(), 0);
    SQLite::Database own(k.base("db101.mdb").toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(own.execAndGet("SELECT count(*) FROM dt102 WHERE Nac IS NULL").getInt(), 1);
    EXPECT_EQ(own.execAndGet("SELECT Nac FROM dt102 WHERE ID_Real = 1").getDouble(), 5);
}

// A global markup beyond sense in the settings file: reported once, at its first reading, and
// both the product window and the menu window price without it.
TEST(ProductWindow, AGlobalMarkupBeyondSenseIsReportedOnceAndNoWindowPricesWithIt) {
    ReferenceKitchen k;
    kitchen(k);
    k.costingSql("INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 5);");
    k.setting("GlobalNac", "1e308");
    Context& ctx = k.start();
    k.prompts.expectMessage("Значение настройки GlobalNac (1e308) вне допустимых пределов");
    Opened w(ctx);
    k.prompts.verifyDone();
    // The rule's price over the base price 40: 40 × 1,05.
    ASSERT_EQ(w.markups->rowCount(), 1);
    EXPECT_EQ(w.markups->item(0, 2)->text(), "42,00");

    menus::MenuWindow menu(ctx, {}, [] { return March15; });
    menu.show();
    auto* dishes = menu.findChild<menus::DishTree*>("trvBl");
    QTreeWidgetItem* group = dishes->topLevelItem(0)->child(0);
    dishes->setCurrentItem(group);
    dishes->setCurrentItem(group->child(0));
    QTest::mouseClick(menu.findChild<QToolButton*>("cmdAdd"), Qt::LeftButton);
    k.prompts.verifyDone();
    // 100 g at 40 a kg, with the rule's 5 % and the point's 10 %: 4,62; in March 75 g net
    // keeps 60 %, so 125 g: 5,775.
    auto* composed = menu.findChild<menus::MenuTree*>("trvMenu");
    ASSERT_GT(composed->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(composed->topLevelItem(0)->child(0)->child(0)->text(0), "Пюре [5,78] [100]");
}

// Two copies show a product without price rows at once: it gets one first row, not one from
// each copy.
TEST(ProductWindow, AProductShownByTwoCopiesAtOnceGetsOneFirstPriceRow) {
    ReferenceKitchen k;
    kitchen(k);
    Context& ctx = k.start();
    Opened w(ctx);
    std::atomic<bool> writing = false;
    std::thread other([&] {
        SQLite::Database db(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE, 5000);
        db.exec("BEGIN IMMEDIATE");
        db.exec("INSERT INTO dt102(KodProd, ID_Sel) VALUES (11, 1)");
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        db.exec("COMMIT");
    });
    while (!writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    w.window.findChild<TypeAheadList*>("lProds")->setCurrentRow(1); // Лук, without a price
    other.join();
    k.prompts.verifyDone();
    EXPECT_EQ(w.prices->rowCount(), 1);
    EXPECT_EQ(k.costingValue("SELECT count(*) FROM dt102 WHERE KodProd = 11").toInt(), 1);
}
