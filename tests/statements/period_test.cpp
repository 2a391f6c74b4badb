/*
 * Checks how saved menus are listed by date for a point of sale and how the selected days are
 * printed into one workbook. Rows reach the Menu table directly as text or through MenuStore, and
 * Load_Dates turns them into SavedMenu rows. Selection flags run parallel to those rows:
 * periodRuns groups the selected ones by date, and printPeriod loads their menus through a
 * MenuWindowLink and prints them with a MenuPrinter. Some tests call these functions directly,
 * others click through real windows that share one model. Menus have to be saved before the list
 * is loaded or the report window is opened.
 */
#include "core/guard.h"
#include "core/ui/main_window.h"
#include "documents/menu_print.h"
#include "documents/menus_over_period.h"
#include "documents/ui/menus_over_period_window.h"
#include "menus/menu_store.h"
#include "menus/ui/menu_window.h"
#include "menus/ui/menu_window_link.h"
#include "statements/fixture.h"
#include "support/printed_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <set>

using namespace darvela;
using namespace darvela::testing;
using documents::SavedMenu;

namespace {

// Writes the date as plain text and goes round MenuStore, which takes a QDate. This lets a test
// store a day that does not exist, such as 31.02.2027.
void saveRow(StatementsData& d, const char* date, const char* name, int idReal) {
    d.costing().exec(
        QStringLiteral("INSERT INTO Menu(Date, NameMenu, ID_Real, KodProd) VALUES (?, ?, ?, 1)"),
        {QString::fromUtf8(date), QString::fromUtf8(name), idReal});
}

} // namespace

TEST(MenusOverPeriod, DatesNewestFirstAndTheMenusOfADayInTheOrderTheyWereSaved) {
    StatementsData data;
    // Text order would put 15.02 after 01.03; one menu has two rows; point 2 is not listed.
    saveRow(data, "01.03.2024", "Обед", 1);
    saveRow(data, "01.03.2024", "Обед", 1);
    saveRow(data, "15.02.2024", "Ужин", 1);
    saveRow(data, "01.03.2024", "Завтрак", 1);
    saveRow(data, "02.03.2024", "Обед", 2);
    // Puts date, name and sort key into one string, so a single comparison covers content and
    // order. The key is year, month, day: as text 20240301 follows 20240215, whereas "01.03.2024"
    // would come before "15.02.2024".
    const auto names = [](const std::vector<SavedMenu>& rows) {
        QStringList out;
        for (const SavedMenu& r : rows)
            out << r.date + QLatin1Char(' ') + r.name + QLatin1Char(' ') + r.sortDate;
        return out;
    };
    // Обед stays ahead of Завтрак because it was saved first; by the alphabet it would be the
    // other way round. Its second row adds no second entry.
    EXPECT_EQ(names(documents::Load_Dates(data.ctx(), 1)),
              QStringList({"01.03.2024 Обед 20240301", "01.03.2024 Завтрак 20240301",
                           "15.02.2024 Ужин 20240215"}));
    // The option is read as a whole number: 0.4 is 0, 0.6 is 1.
    data.setCalc(QStringLiteral("bSorDateMenu"), QStringLiteral("0.4"));
    EXPECT_EQ(names(documents::Load_Dates(data.ctx(), 1)).front(),
              QStringLiteral("01.03.2024 Обед 20240301"));
    // With the option on, the dates run oldest first, but the menus within a day keep the order in
    // which they were saved.
    for (const char* on : {"1", "0.6"}) {
        SCOPED_TRACE(on);
        data.setCalc(QStringLiteral("bSorDateMenu"), QString::fromLatin1(on));
        EXPECT_EQ(names(documents::Load_Dates(data.ctx(), 1)),
                  QStringList({"15.02.2024 Ужин 20240215", "01.03.2024 Обед 20240301",
                               "01.03.2024 Завтрак 20240301"}));
    }
    // A point with no saved menus gives an empty list.
    EXPECT_TRUE(documents::Load_Dates(data.ctx(), 7).empty());
    EXPECT_EQ(data.prompts.statuses.back(),
              QStringLiteral("Запрос списка сохраненных рационов..."));
}

// The list comes from one seek a menu where the index of point, date and name is there, and
// from grouping every row where it is not: the same list either way, menus without a date or a
// name included.
TEST(MenusOverPeriod, TheListIsTheSameWithAndWithoutTheIndexOfPointDateAndName) {
    StatementsData data;
    // A null QVariant is bound as SQL NULL. In the list a missing date or name becomes an empty
    // string, and a missing date also leaves the sort key empty.
    const QVariant none;
    // Nine rows make six entries: the first row and the one with only a name each occur twice, and
    // Завтрак belongs to point 2. The name 5 is stored from a number and has to come back as text.
    const std::vector<std::tuple<QVariant, QVariant, int>> saved = {
        {"01.03.2024", "Обед", 1},    {none, "Обед", 1},         {"01.03.2024", none, 1},
        {"01.03.2024", 5, 1},         {"01.03.2024", "Обед", 1}, {none, none, 1},
        {"01.03.2024", "Завтрак", 2}, {"15.02.2024", "Ужин", 1}, {none, "Обед", 1}};
    for (const auto& [date, name, point] : saved)
        data.costing().exec(QStringLiteral("INSERT INTO Menu(Date, NameMenu, ID_Real, KodProd) "
                                           "VALUES (?, ?, ?, 1)"),
                            {date, name, point});
    // The bars keep empty fields visible: a menu with neither date nor name reads "||".
    const auto list = [&] {
        QStringList out;
        for (const SavedMenu& r : documents::Load_Dates(data.ctx(), 1))
            out << r.date + u'|' + r.name + u'|' + r.sortDate;
        return out;
    };
    // Newest first; within a date, and among the menus without one, as first saved.
    const QStringList expected = {"01.03.2024|Обед|20240301",
                                  "01.03.2024||20240301",
                                  "01.03.2024|5|20240301",
                                  "15.02.2024|Ужин|20240215",
                                  "|Обед|",
                                  "||"};
    // Both states of the index are asserted. If it were missing here, or still there after the
    // drop, the two comparisons would exercise the same query and prove nothing about the other.
    ASSERT_TRUE(data.costing().hasIndex(
        QStringLiteral("Menu"),
        {QStringLiteral("ID_Real"), QStringLiteral("Date"), QStringLiteral("NameMenu")}));
    EXPECT_EQ(list(), expected);
    data.costing().exec(QStringLiteral("DROP INDEX ix_Menu_ID_Real_Date_NameMenu"));
    ASSERT_FALSE(data.costing().hasIndex(
        QStringLiteral("Menu"),
        {QStringLiteral("ID_Real"), QStringLiteral("Date"), QStringLiteral("NameMenu")}));
    EXPECT_EQ(list(), expected);
}

TEST(MenusOverPeriod, SelectedRowsOfOneDateInARowMakeOneRun) {
    // The sort key is empty in all five rows, so the split between days has to come from the date
    // itself.
    const std::vector<SavedMenu> rows = {{"02.03.2024", "Обед", ""},
                                         {"02.03.2024", "Ужин", ""},
                                         {"02.03.2024", "Полдник", ""},
                                         {"01.03.2024", "Обед", ""},
                                         {"01.03.2024", "Ужин", ""}};
    // The flags match the rows by position. A run ends at an unselected row or at a change of
    // date. With {true, false, true, false, false}, Обед and Полдник share a date but Ужин between
    // them is not selected, so they make two runs.
    struct Case {
        const char* what;
        std::vector<bool> selected;
        QStringList runs; // date: names
    } cases[] = {
        {"two menus of a day, then another day",
         {true, true, false, true, false},
         {"02.03.2024: Обед, Ужин", "01.03.2024: Обед"}},
        {"an unselected row between two of one day",
         {true, false, true, false, false},
         {"02.03.2024: Обед", "02.03.2024: Полдник"}},
        {"three of a day at the end",
         {false, false, false, true, true},
         {"01.03.2024: Обед, Ужин"}},
        {"a day runs on into the next",
         {false, false, true, true, true},
         {"02.03.2024: Полдник", "01.03.2024: Обед, Ужин"}},
        {"nothing", {false, false, false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList got;
        for (const auto& run : documents::periodRuns(rows, c.selected))
            got << run.date + QStringLiteral(": ") + run.names.join(QStringLiteral(", "));
        EXPECT_EQ(got, c.runs);
    }
}

namespace {

// The main window with the menu window's command, the real menu window and the report.
struct Desk {
    // Members are built in the order declared. The printer and the link take references to data
    // and main in their initialisers, so those two must stay above them.
    StatementsData data;
    MainWindow main;
    documents::MenuPrinter printer{data.ctx(), data.excel};
    menus::MenuWindowLink link{data.ctx(), main};
    // Null until openReport() has run; list(), click() and form() use it without a check.
    documents::MenusOverPeriodWindow* report = nullptr;

    Desk() {
        // Points 1 and 2 fill the point of sale boxes, where Буфет is the second entry, at index
        // 1.
        data.exec(QStringLiteral("INSERT INTO dt103(ID, l1) VALUES (1, 'Столовая'), (2, 'Буфет')"));
        // Registers the command without running it, so no menu window exists until something asks
        // for one. The child name given here is the one under which the tests look the window up.
        main.onCommand(Guard(data.ctx().prompts, QStringLiteral("mdiMain")), QStringLiteral("menu"),
                       [this] {
                           main.openChild(QStringLiteral("frmMenu"),
                                          [this] { return new menus::MenuWindow(data.ctx()); });
                       });
        main.resize(1366, 768);
        // Shown at a fixed size so that the list is laid out; click() needs real item rectangles.
        main.show();
    }
    // A day's menus, saved as the menu window saves them, each with one dish.
    void save(const QDate& day, int idReal, const QStringList& menus, const QString& dish) {
        // Works on a model of its own and leaves the shared one alone. The number of the menu goes
        // into the dish name and the price: two menus with "Суп " give "Суп 1" at 10 and "Суп 2"
        // at 20. A failed ASSERT leaves only this helper, not the test that called it.
        MenuModel m;
        m.recreateMenus(menus);
        m.resetDishProds();
        for (int k = 1; k <= menus.size(); ++k)
            addDish(m, k, dish + QString::number(k), QStringLiteral("200"),
                    QStringLiteral("Основная база"),
                    {{k, QStringLiteral("Продукт"), QStringLiteral("продукт"), 100, 90, 10.0 * k}},
                    QStringLiteral("1"));
        for (int k = 1; k <= menus.size(); ++k)
            ASSERT_EQ(menus::MenuStore(data.ctx()).SaveMenuToBase(m, day, idReal, k),
                      menus::MenuStore::SaveResult::Saved);
    }
    // The window is created first and the factory just returns it, so the pointer is kept for the
    // helpers below.
    void openReport() {
        report = new documents::MenusOverPeriodWindow(data.ctx(), link, printer);
        main.openChild(QStringLiteral("fSvodMenu"), [this] { return report; });
    }
    QTreeWidget* list() { return report->findChild<QTreeWidget*>(QStringLiteral("lvDates")); }
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself.
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTreeWidget* l = list();
        const QRect r = l->visualItemRect(l->topLevelItem(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, r.center());
    }
    void form() {
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("cForm")), Qt::LeftButton);
    }
};

} // namespace

TEST(MenusOverPeriod, TheDateShownCurrentWhenTheListTakesTheFocusIsChosen) {
    Desk desk;
    desk.save(QDate(2024, 3, 1), 1, {QStringLiteral("Обед")}, QStringLiteral("Суп "));
    desk.save(QDate(2024, 3, 4), 1, {QStringLiteral("Обед")}, QStringLiteral("Каша "));
    desk.openReport();
    QTreeWidget* l = desk.list();
    ASSERT_EQ(l->topLevelItemCount(), 2);
    desk.main.activateWindow();
    // Keyboard focus takes effect only in an active window, and activation may come later than the
    // call, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desk.main));
    l->setFocus(Qt::TabFocusReason);
    // What looks chosen is chosen, so that Enter forms the report of that date.
    EXPECT_EQ(l->currentItem(), l->topLevelItem(0));
    EXPECT_TRUE(l->topLevelItem(0)->isSelected());
    EXPECT_FALSE(l->topLevelItem(1)->isSelected());
}

TEST(MenusOverPeriod, PrintsTheSelectedDaysIntoOneWorkbookThroughTheMenuWindow) {
    Desk desk;
    desk.save(QDate(2024, 3, 1), 2, {QStringLiteral("Обед"), QStringLiteral("Ужин")},
              QStringLiteral("Суп "));
    desk.save(QDate(2024, 3, 4), 2, {QStringLiteral("Обед")}, QStringLiteral("Каша "));
    // Saved on the same date at the other point; it must show up neither in the list nor in the
    // workbook.
    desk.save(QDate(2024, 3, 4), 1, {QStringLiteral("Обед")}, QStringLiteral("Чужое "));
    desk.openReport();
    auto* points = desk.report->findChild<QComboBox*>(QStringLiteral("cReal"));
    // The change of point reloads the list: one menu of 4 March and two of 1 March, newest first.
    points->setCurrentIndex(1); // Буфет
    QTreeWidget* list = desk.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("04.03.2024"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Обед"));
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Ужин"));

    // Nothing selected: only the message.
    list->clearSelection();
    // The expectation is set before the click, since the message comes up while the click is being
    // handled.
    desk.data.prompts.expectMessage(QStringLiteral("Вы выбраны даты для формирования!"));
    desk.form();
    desk.data.prompts.verifyDone();
    EXPECT_FALSE(desk.main.child(QStringLiteral("frmMenu")));

    // The plain click starts a new selection, and the two with Control add to it.
    desk.click(0);
    desk.click(1, Qt::ControlModifier);
    desk.click(2, Qt::ControlModifier);
    desk.form();
    desk.data.prompts.verifyDone();

    // The menu window opened, on the report's point of sale, and shows the last day printed.
    auto* menuWindow = qobject_cast<menus::MenuWindow*>(desk.main.child(QStringLiteral("frmMenu")));
    ASSERT_TRUE(menuWindow);
    EXPECT_EQ(menuWindow->findChild<QComboBox*>(QStringLiteral("cboReal"))->currentText(),
              QStringLiteral("Буфет"));
    // ... and lists that point's saved dates, not those of the first point, when the dates
    // box is used.
    auto* dates = menuWindow->findChild<QComboBox*>(QStringLiteral("cboMenu"));
    // The dates are read when the box is clicked, so the click must come before the count. Three
    // saved menus give two entries, one for each date.
    QTest::mouseClick(dates->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(dates->count(), 2);
    EXPECT_EQ(menuWindow->findChild<QDateEdit*>(QStringLiteral("dtpDate"))->date(),
              QDate(2024, 3, 1));
    MenuModel& m = desk.data.ctx().model;
    // The model now holds the last run loaded, the two menus of 1 March. Menus and dishes are
    // counted from 1, so menu 2, item 1 is the only dish of Ужин.
    ASSERT_EQ(m.menuCount(), 2);
    EXPECT_EQ(m.menuName(1), QStringLiteral("Обед"));
    EXPECT_EQ(m.menu(2).Item(1).FullName, QStringLiteral("Суп 2"));

    ASSERT_TRUE(desk.printer.lastWorkbook());
    spreadsheet::Workbook book = *desk.printer.lastWorkbook();
    // Read back before the workbook is closed.
    auto xls = desk.data.readBack(book, QStringLiteral("период"));
    book.close();
    // Newest day first: date, title, group, dish; then the next day below it.
    const struct {
        const char* address;
        QVariant value;
    } cells[] = {{"A5", QStringLiteral("01.03.2024")},
                 {"B10", QStringLiteral("04.03.2024")},
                 {"B11", QStringLiteral("Обед")},
                 {"B12", QStringLiteral("Основная база")},
                 {"B13", QStringLiteral("Каша 1")},
                 {"J13", 10.0},
                 {"B14", QStringLiteral("01.03.2024")},
                 {"B15", QStringLiteral("Обед")},
                 {"B17", QStringLiteral("Суп 1")},
                 {"B18", QStringLiteral("Ужин")},
                 {"B20", QStringLiteral("Суп 2")},
                 {"J20", 20.0},
                 {"B21", QVariant()}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(xls->cell(QString::fromUtf8(c.address)), c.value);
    }
    // The counter stands on the first free row, one below the last dish in row 20.
    EXPECT_EQ(desk.printer.lLastExcelRow(), 21);

    // The menus shown are as saved; once a dish is removed there, a second report asks first,
    // and No changes nothing.
    auto* trvMenu = menuWindow->findChild<QTreeWidget*>(QStringLiteral("trvMenu"));
    // The tree goes from menu to group to dish, so this is the first dish of the first menu.
    trvMenu->setCurrentItem(trvMenu->topLevelItem(0)->child(0)->child(0));
    trvMenu->setFocus();
    QTest::keyClick(trvMenu, Qt::Key_Delete);
    ASSERT_EQ(m.menu(1).Count(), 0);
    // The answer false is No. The unchanged row counter and the dish still in menu 2 then show
    // that nothing was printed or loaded.
    desk.data.prompts.expectQuestion(QStringLiteral("Активное меню удалится,"), false);
    desk.form();
    desk.data.prompts.verifyDone();
    EXPECT_EQ(desk.printer.lLastExcelRow(), 21);
    EXPECT_EQ(m.menu(2).Item(1).FullName, QStringLiteral("Суп 2"));
}

TEST(MenusOverPeriod, AnOfficeKilledBetweenTwoDaysIsSaidOnceAndNothingIsShown) {
    Desk desk;
    desk.save(QDate(2024, 3, 1), 1, {QStringLiteral("Обед")}, QStringLiteral("Суп "));
    desk.save(QDate(2024, 3, 4), 1, {QStringLiteral("Обед")}, QStringLiteral("Каша "));
    // An office of this test's own, so that the others keep theirs.
    spreadsheet::Office::Options o;
    // A profile folder inside the fixture's own directory keeps this office apart from the shared
    // one.
    o.profileFolder = desk.data.dir.filePath(QStringLiteral("профиль"));
    o.headless = true;
    spreadsheet::Office office(o);
    Excel excel(office);
    documents::MenuPrinter printer(desk.data.ctx(), excel);

    // A driver that kills the office when the second day is loaded.
    struct Killing : menus::MenuWindowLink {
        using MenuWindowLink::MenuWindowLink;
        spreadsheet::Office* office = nullptr;
        int loads = 0;
        void readMenuFromBase(const QDate& d, qint64 id, const QString& n, int k) override {
            // Each day has one menu, so the second load belongs to the second day. The kill comes
            // before that load, when the first day is already in the workbook, and SIGKILL gives
            // the office no chance to close down.
            if (++loads == 2)
                ::kill(pid_t(office->processId()), SIGKILL);
            MenuWindowLink::readMenuFromBase(d, id, n, k);
        }
    } link(desk.data.ctx(), desk.main);
    // Must be set before printing starts: the override uses the pointer at the second load.
    link.office = &office;

    const auto rows = documents::Load_Dates(desk.data.ctx(), 1);
    ASSERT_EQ(rows.size(), 2u);
    desk.data.prompts.expectMessage(QStringLiteral("Preview_Menu"));
    EXPECT_FALSE(documents::printPeriod(desk.data.ctx(), link, printer, {0, 1, "Столовая"}, rows,
                                        {true, true}));
    desk.data.prompts.verifyDone();
    // One message for the whole failure, although the office is gone for every later call as well.
    EXPECT_EQ(desk.data.prompts.shown.size(), 1);
    EXPECT_FALSE(printer.lastWorkbook());
    office.stop();
}

// A saved date that cannot be read leaves out its menus alone: the other days are printed, the
// date is named once, and the status line says what was left out.
TEST(MenusOverPeriod, AnUnreadableDateIsNamedAndTheOtherDaysArePrinted) {
    Desk desk;
    desk.save(QDate(2024, 3, 1), 1, {QStringLiteral("Обед")}, QStringLiteral("Суп "));
    saveRow(desk.data, "31.02.2027", "Обед", 1);
    desk.save(QDate(2024, 3, 4), 1, {QStringLiteral("Обед")}, QStringLiteral("Каша "));
    saveRow(desk.data, "30.02.2026", "Ужин", 1);
    const auto rows = documents::Load_Dates(desk.data.ctx(), 1);
    // Dates that cannot be read are still listed; they are left out only when printing.
    ASSERT_EQ(rows.size(), 4u);
    desk.data.prompts.expectMessage(QStringLiteral("31.02.2027, 30.02.2026"));
    // Leaving out unreadable dates does not count as failure, so the result is true.
    EXPECT_TRUE(documents::printPeriod(desk.data.ctx(), desk.link, desk.printer, {0, 1, "Столовая"},
                                       rows, {true, true, true, true}));
    desk.data.prompts.verifyDone();
    EXPECT_EQ(desk.data.prompts.shown.size(), 1);
    EXPECT_TRUE(
        desk.data.prompts.statuses.back().endsWith(QStringLiteral("31.02.2027, 30.02.2026")))
        << desk.data.prompts.statuses.back().toStdString();
    ASSERT_TRUE(desk.printer.lastWorkbook());
    spreadsheet::Workbook book = *desk.printer.lastWorkbook();
    EXPECT_TRUE(book.isVisible());
    spreadsheet::Sheet sheet = book.activeSheet();
    // The skipped days leave no gap: 4 March fills rows 10 to 13, and 1 March follows at once in
    // row 14. Column 2 is B.
    EXPECT_EQ(sheet.text(10, 2), QStringLiteral("04.03.2024"));
    EXPECT_EQ(sheet.text(13, 2), QStringLiteral("Каша 1"));
    EXPECT_EQ(sheet.text(14, 2), QStringLiteral("01.03.2024"));
    EXPECT_EQ(sheet.text(17, 2), QStringLiteral("Суп 1"));
    book.close();
}

// A month of two menus a day on the shipped template: every page carries the headings, and no
// day is parted between two pages. Each dish is one word that names its day, menu and place.
TEST(MenusOverPeriod, AMonthPrintsEveryDayOnOnePageUnderTheHeadings) {
    Desk desk;
    desk.data.useShippedTemplates();
    const QStringList menus = {QStringLiteral("Обед"), QStringLiteral("Ужин")};
    // The letters keep the numbers apart: the prefix "д1м" matches day 1 and not day 11, whose
    // dishes begin with "д11м". Day 1, menu 2, dish 3 is "д1м2б3".
    const auto dish = [](int day, int k, int d) {
        return QStringLiteral("д%1м%2б%3").arg(day).arg(k).arg(d);
    };
    for (int day = 1; day <= 30; ++day) {
        MenuModel m;
        m.recreateMenus(menus);
        m.resetDishProds();
        // Some days hold more than others, so that the office would break inside them.
        const int dishes = 2 + day % 4;
        // The number of dishes in a menu runs from 2 on day 4 to 5 on day 3, so the days differ in
        // height and page ends fall at different places within them.
        for (int k = 1; k <= 2; ++k)
            for (int d = 1; d <= dishes; ++d)
                addDish(m, k, dish(day, k, d), QStringLiteral("200"),
                        QStringLiteral("Основная база"),
                        {{d, QStringLiteral("Продукт"), QStringLiteral("продукт"), 100, 90, 12.5}},
                        QStringLiteral("1"));
        for (int k = 1; k <= 2; ++k)
            ASSERT_EQ(
                menus::MenuStore(desk.data.ctx()).SaveMenuToBase(m, QDate(2024, 4, day), 1, k),
                menus::MenuStore::SaveResult::Saved);
    }
    const auto rows = documents::Load_Dates(desk.data.ctx(), 1);
    // 30 days with two menus each.
    ASSERT_EQ(rows.size(), 60u);
    ASSERT_TRUE(documents::printPeriod(desk.data.ctx(), desk.link, desk.printer, {0, 1, "Столовая"},
                                       rows, std::vector<bool>(rows.size(), true)));
    desk.data.prompts.verifyDone();
    spreadsheet::Workbook book = *desk.printer.lastWorkbook();
    Printed paper(book, desk.data.dir.path(), QStringLiteral("месяц"));
    book.close();

    // On a few pages the breaks might fall between days by chance, so the checks below need a
    // longer printout.
    ASSERT_GT(paper.pages(), 3);
    // For each page the set gets 0 for "Наименование" and 1 for "Выход,". A size of 2 means that
    // both headings are there, however often they are repeated.
    std::map<int, std::set<int>> headings; // page: the heading words on it
    for (const PrintedWord& w : paper.words())
        if (w.text == QStringLiteral("Наименование") || w.text == QStringLiteral("Выход,"))
            headings[w.page].insert(w.text == QStringLiteral("Выход,"));
    // Goes through the page numbers and not the map: a page without headings has no entry, and
    // operator[] then gives an empty set, which fails the check.
    for (int page = 1; page <= paper.pages(); ++page)
        EXPECT_EQ(headings[page].size(), 2u) << page;
    for (int day = 1; day <= 30; ++day) {
        SCOPED_TRACE(day);
        std::set<int> pages;
        for (const PrintedWord& w : paper.words())
            if (w.text.startsWith(QStringLiteral("д%1м").arg(day)))
                pages.insert(w.page);
        // The date row prints the date: the template's own date cell holds the last one too.
        const QString date = QDate(2024, 4, day).toString(QStringLiteral("dd.MM.yyyy"));
        // The last date is also in the template's date cell and may be found on a second page. So
        // the test asks whether the dishes' page is among these, not whether the sets are equal.
        std::set<int> datePages;
        for (const PrintedWord& w : paper.words())
            if (w.text == date)
                datePages.insert(w.page);
        // Fatal because the next line dereferences begin(), which needs at least one page; more
        // than one would mean a divided day.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(datePages.count(*pages.begin()));
    }
}
