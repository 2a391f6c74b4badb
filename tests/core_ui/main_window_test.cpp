#include "core/guard.h"
#include "core/settings.h"
#include "core/ui/grid_layout.h"
#include "core/ui/main_window.h"
#include "core/ui/select_all.h"
#include "core/ui/window_placement.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using namespace darvela;

TEST(MainWindow, MenuItemsShortcutsAndUntiedCommandsDisabled) {
    MainWindow w;
    const struct {
        const char* name;
        const char* text;
        const char* shortcut;
    } items[] = {{"base_prod", "&Продукты", "F2"},
                 {"Поставщики", "Постав&щики", "F3"},
                 {"Prod_Svod", "&Сводная ведомость продуктов", ""},
                 {"mDopBB", "Блюд", ""},
                 {"mDopProd", "Продуктов", ""},
                 {"calc_base", "Калькуляций", ""},
                 {"menu", "&Меню", "F5"},
                 {"mnuCalcMini", "Предварительная &калькуляция", ""},
                 {"menu_svod", "&Меню за период", ""},
                 {"Feat_Sys", "&Настройки", "F6"},
                 {"Rename_Menu", "Варианты меню", ""},
                 {"real", "Точки реализации", ""},
                 {"mEditCalc", "Калькуляционная карта", ""},
                 {"mEditMenu", "Меню", ""},
                 {"about", "&О программе", ""}};
    for (const auto& i : items) {
        QAction* a = w.command(QString::fromUtf8(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut)));
        EXPECT_FALSE(a->isEnabled()) << i.name;
    }
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus,
              QStringList({"&Базы", "&Действия", "&Отчеты", "&Настройки", "Сервис", "С&правка"}));
}

TEST(MainWindow, AChildWindowOpensOnceAndF5BringsItBack) {
    MainWindow w;
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int made = 0;
    darvela::testing::ScriptedPrompts prompts;
    w.onCommand(Guard(prompts, QStringLiteral("mdiMain")), QStringLiteral("menu"), [&] {
        w.openChild(QStringLiteral("frmMenu"), [&] {
            ++made;
            auto* child = new QLabel(QStringLiteral("меню"));
            child->setWindowTitle(QStringLiteral("Меню"));
            return child;
        });
    });
    EXPECT_TRUE(w.command(QStringLiteral("menu"))->isEnabled());
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    w.mdiArea()->subWindowList().at(0)->close();
    QCoreApplication::processEvents();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(made, 2);

    w.Update_Cap(QStringLiteral("dop_calc\\name.mdb"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Дарвела [dop_calc\\name.mdb]"));
    w.setStatus(QStringLiteral("Готово"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblMEss"))->text(), QStringLiteral("Готово"));
}

namespace {

// A child that places its frame when first shown, as a window restoring a stored placement.
class Placing : public QLabel {
public:
    Placing(QSize size, QPoint at) : size_(size), at_(at) { setMinimumSize(0, 0); }

protected:
    void showEvent(QShowEvent* e) override {
        QLabel::showEvent(e);
        parentWidget()->resize(size_);
        parentWidget()->move(at_);
    }

private:
    QSize size_;
    QPoint at_;
};

} // namespace

// A window that asks for more room than the work area has, or that places itself beyond it
// (a placement stored on a larger screen), opens whole inside the area.
TEST(MainWindow, AChildWindowOpensInsideTheWorkArea) {
    MainWindow w;
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.mdiArea()->viewport()->rect();
    const struct {
        const char* name;
        QSize size;
        QPoint at;
    } cases[] = {
        {"wide", {3000, 200}, {0, 0}},
        {"tall", {200, 2000}, {10, 10}},
        {"beyond", {300, 200}, {5000, 5000}},
    };
    for (const auto& c : cases) {
        QWidget* child =
            w.openChild(QString::fromLatin1(c.name), [&] { return new Placing(c.size, c.at); });
        ASSERT_TRUE(child);
        const QRect frame = child->parentWidget()->geometry();
        EXPECT_TRUE(area.contains(frame)) << c.name;
        EXPECT_EQ(frame.size(), c.size.boundedTo(area.size())) << c.name;
    }
}

namespace {

// A child window that counts its closings and may refuse them, as a window with unsaved work.
class Refusing : public QLabel {
public:
    Refusing(int& closings, bool refuse) : refuse_(refuse), closings_(closings) {}
    bool refuse_;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closings_;
        e->setAccepted(!refuse_);
    }

private:
    int& closings_;
};

} // namespace

TEST(MainWindow, ClosingClosesEveryChildThroughItsOwnHandling) {
    MainWindow w;
    w.resize(800, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int menuClosings = 0, productClosings = 0;
    w.openChild(QStringLiteral("frmMenu"), [&] { return new Refusing(menuClosings, false); });
    Refusing* products = nullptr;
    w.openChild(QStringLiteral("frmProdNew"), [&] {
        products = new Refusing(productClosings, true);
        return products;
    });

    // One child refuses: the program stays.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(productClosings, 1);

    products->refuse_ = false;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(productClosings, 2);
    EXPECT_GE(menuClosings, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, SelectAllActSelectsTheWholeTextOfTheFocusedBox) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(QStringLiteral("150/50"));
    auto* label = new QLabel(QStringLiteral("выход"));
    layout->addWidget(label);
    layout->addWidget(box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton); // leaves the cursor inside, nothing selected
    box->deselect();
    ASSERT_EQ(QApplication::focusWidget(), box);
    select_All_Act();
    EXPECT_EQ(box->selectedText(), QStringLiteral("150/50"));
    // Typing now replaces the whole text.
    QTest::keyClicks(box, QStringLiteral("200"));
    EXPECT_EQ(box->text(), QStringLiteral("200"));
}

TEST(WindowPlacement, SavedInTwipsAndRestored) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings s(store);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Продукты"));
    w.setGeometry(40, 30, 500, 300);
    Save_Form_Pos(s, &w);
    EXPECT_EQ(s.get(QStringLiteral("Продукты"), QStringLiteral("Width")), "7500");
    EXPECT_EQ(s.get(QStringLiteral("Продукты"), QStringLiteral("Left")), "600");
    EXPECT_EQ(s.get(QStringLiteral("Продукты"), QStringLiteral("WindowState")), "0");

    QWidget other;
    other.setWindowTitle(QStringLiteral("Продукты"));
    s.set(QStringLiteral("Продукты"), QStringLiteral("Height"), QStringLiteral("не число"));
    other.resize(200, 100);
    Load_Form_Pos(s, &other);
    EXPECT_EQ(other.geometry(), QRect(40, 30, 500, 100)); // the value that is no number is skipped
}

// Every resize stores the placement; a settings file that cannot be written must not end the
// program from inside the resize.
TEST(WindowPlacement, APlacementThatCannotBeStoredIsSkipped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    SettingsStore store(path);
    Settings s(store);
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    QWidget w;
    w.setWindowTitle(QStringLiteral("Продукты"));
    w.setGeometry(40, 30, 500, 300);
    EXPECT_NO_THROW(Save_Form_Pos(s, &w));
}

TEST(GridLayout, WidthsOrderAndSortAreKept) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings s(store);
    darvela::testing::ScriptedPrompts prompts;
    auto build = [&s, &prompts](QTableWidget& grid, GridLayout& layout) {
        grid.setObjectName(QStringLiteral("sCalc"));
        layout.SGR_Add_Column(QStringLiteral("ном"), QStringLiteral("№"), 40);
        layout.SGR_Add_Column(QStringLiteral("имя"), QStringLiteral("Продукт"), 200);
        layout.SGR_Add_Column(QStringLiteral("сум"), QStringLiteral("Сумма"), 80);
        layout.SGR_Load_Order();
        layout.trackChanges(Guard(prompts, QStringLiteral("fCalcMini")));
        Q_UNUSED(s);
    };
    {
        QTableWidget grid;
        GridLayout layout(&grid, s, QStringLiteral("fCalcMini"), QStringLiteral("Калькуляция"));
        build(grid, layout);
        EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Продукт"));
        EXPECT_EQ(grid.columnWidth(2), 80);
        grid.setColumnWidth(1, 260);
        grid.horizontalHeader()->moveSection(2, 0);
        int sort = 0;
        layout.SGR_Sort(sort);
        EXPECT_EQ(sort, 1);
    }
    EXPECT_EQ(s.get(QStringLiteral("fCalcMini"), QStringLiteral("sCalc@имя@Width")), "260");
    EXPECT_EQ(s.get(QStringLiteral("fCalcMini"), QStringLiteral("sCalc@SortCol")), "1");
    QTableWidget grid;
    GridLayout layout(&grid, s, QStringLiteral("fCalcMini"), QStringLiteral("Калькуляция"));
    build(grid, layout);
    EXPECT_EQ(grid.columnWidth(1), 260);
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(2), 0);
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(0), 1);
}

namespace {

// A child that restores a stored placement when it is shown, as the product window does, and
// notes how deep its showings nest and the frame's state after each.
class Restoring : public QLabel {
public:
    explicit Restoring(Settings& s) : settings_(s) { setWindowTitle(QStringLiteral("Продукты")); }
    int deepest = 0;
    Qt::WindowStates placed;

protected:
    void showEvent(QShowEvent* e) override {
        QLabel::showEvent(e);
        ++depth_;
        deepest = std::max(deepest, depth_);
        Load_Form_Pos(settings_, this);
        placed = parentWidget()->windowState();
        --depth_;
    }

private:
    Settings& settings_;
    int depth_ = 0;
};

} // namespace

// Restoring the placement of a child window of the active main window keeps it the active
// child: a state that dropped that showed the window again from inside its own showing, and
// a window placing itself there was placed within its placing (a crash at start).
TEST(WindowPlacement, ARestoredChildStaysActiveAndIsShownOnce) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings s(store);
    // Maximising shows the frame again from within in Qt itself: a window that places itself
    // when shown places itself once for that.
    const struct {
        const char* state;
        Qt::WindowStates placed;
        int deepest;
    } cases[] = {{"0", Qt::WindowActive, 1},
                 {"1", Qt::WindowActive, 1},
                 {"2", Qt::WindowActive | Qt::WindowMaximized, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        s.set(QStringLiteral("Продукты"), QStringLiteral("WindowState"),
              QString::fromLatin1(c.state));
        MainWindow w;
        w.resize(800, 600);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        Restoring* child = nullptr;
        w.openChild(QStringLiteral("frmProdNew"), [&] { return child = new Restoring(s); });
        ASSERT_TRUE(child);
        EXPECT_EQ(child->deepest, c.deepest);
        EXPECT_EQ(child->placed, c.placed);
        EXPECT_EQ(w.mdiArea()->activeSubWindow(), child->parentWidget());
    }
}
