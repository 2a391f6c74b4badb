/*
 * Checks the product statement summed from the menus' dishes, and the two things made of it: an
 * Excel workbook and write-off records in the costing base. Most tests fill a model with
 * compose(), run one command, and read the workbook or the tables back. The prompts a command will
 * raise are queued before it runs, and verifyDone() follows it. The totals 375/300, 600/450 and
 * 15/12 recur because every use starts from the same two menus, so a change in compose() touches
 * the expectations of several tests.
 */
#include "documents/product_statement.h"
#include "documents/write_off.h"
#include "platform/database.h"
#include "statements/fixture.h"
#include "support/test_office.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace darvela;
using namespace darvela::testing;

namespace {

// Two menus. Menu 1: dish A (3 portions) with beet 100/80 and cabbage 200/150; dish B (no
// product lines); dish C (portions never entered) with carrot 30/25. Menu 2: dish D (1,5
// portions) with beet again, 50/40, under another name, and carrot 10/8.
void compose(MenuModel& m) {
    m.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню")});
    // Tests below reach product lines by number, counted over both menus in the order the dishes
    // are added: dishProds(1) is the first dish and dishProds(4) the one of menu 2. A dish put in
    // between would shift them.
    m.resetDishProds();
    addDish(m, 1, QStringLiteral("Борщ"), QStringLiteral("250"), QStringLiteral("Первые"),
            {{101, QStringLiteral("Свекла"), QStringLiteral("свекла"), 100, 80, 5},
             {102, QStringLiteral("Капуста"), QStringLiteral("капуста"), 200, 150, 4}},
            QStringLiteral("3"));
    addDish(m, 1, QStringLiteral("Чай"), QStringLiteral("200"), QStringLiteral("Напитки"), {},
            QStringLiteral("2"));
    // The portions argument is left out here, which gives the case of a dish whose portions were
    // never entered.
    addDish(m, 1, QStringLiteral("Салат"), QStringLiteral("100"), QStringLiteral("Салаты"),
            {{103, QStringLiteral("Морковь"), QStringLiteral("морковь"), 30, 25, 1}});
    // Code 101 returns with another name, so the totals show that lines are joined by code and not
    // by name. The portions have a decimal comma, and reading them as 1 would give beet 350 gross
    // instead of 375.
    addDish(m, 2, QStringLiteral("Винегрет"), QStringLiteral("150"), QStringLiteral("Салаты"),
            {{101, QStringLiteral("Свёкла столовая"), QStringLiteral("свёкла"), 50, 40, 2},
             {103, QStringLiteral("Морковь"), QStringLiteral("морковь"), 10, 8, 1}},
            QStringLiteral("1,5"));
}

} // namespace

// The expected order, 101, 102, 103, is that of first appearance while walking menu 1 and then
// menu 2. Carrot is met first in the dish without portions, so its place comes from there although
// its whole amount comes from menu 2.
TEST(ProductStatement, SumsEveryProductLineTimesItsPortionsInTheOrderFirstMet) {
    MenuModel m;
    compose(m);
    documents::CalcVedProd(m);
    ASSERT_EQ(m.aVedProd.size(), 3u);
    // beet: 100*3 + 50*1.5 = 375 gross, 80*3 + 40*1.5 = 300 net; first name met
    // cabbage: 200*3 = 600, 150*3 = 450
    // carrot: 30*0 + 10*1.5 = 15, 25*0 + 8*1.5 = 12
    const struct {
        const char* code;
        const char* name;
        double gross, net;
    } expected[] = {
        {"101", "Свекла", 375, 300}, {"102", "Капуста", 600, 450}, {"103", "Морковь", 15, 12}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.aVedProd[i].code, QString::fromUtf8(expected[i].code));
        EXPECT_EQ(m.aVedProd[i].fullName, QString::fromUtf8(expected[i].name));
        EXPECT_DOUBLE_EQ(m.aVedProd[i].gross, expected[i].gross);
        EXPECT_DOUBLE_EQ(m.aVedProd[i].net, expected[i].net);
    }
    // The dish whose portions were never entered now shows 0; the one without lines keeps its 2.
    EXPECT_EQ(m.menu(1).Item(3).Num_Norm, QStringLiteral("0"));
    // Tea has no product lines, so it adds nothing to the totals and its portions stay as entered.
    EXPECT_EQ(m.menu(1).Item(2).Num_Norm, QStringLiteral("2"));

    // A rebuild starts again from the empty statement.
    documents::CalcVedProd(m);
    EXPECT_EQ(m.aVedProd.size(), 3u);
    // Had the second call added to the first result, beet would stand at 750 here.
    EXPECT_DOUBLE_EQ(m.aVedProd[0].gross, 375);
}

TEST(ProductStatement, AnEmptyModelGivesTheEmptyStatement) {
    MenuModel m;
    m.recreateMenus({QStringLiteral("Основное меню")});
    documents::CalcVedProd(m);
    EXPECT_TRUE(documents::statementEmpty(m));
    // The empty statement is one row with a blank code, not a list of size 0, so the size alone
    // doesn't tell it from a statement with one product. statementEmpty() does.
    ASSERT_EQ(m.aVedProd.size(), 1u);
    EXPECT_TRUE(m.aVedProd[0].code.isEmpty());
}

// The totals are compared in a stored copy read by a second reader, so they have to survive the
// saving as well as the filling of cells.
TEST(ProductStatement, ExportFillsTheNamedCellsAndLeavesTheTemplatesOwn) {
    StatementsData data;
    data.ctx().settings.Save_Reg(Settings::User, QStringLiteral("Name_Pop"),
                                 QStringLiteral("Столовая «Ромашка»"));
    MenuModel& m = data.ctx().model;
    compose(m);
    // A name from the base that looks like a formula stays a name.
    m.dishProds(1).Item(2).FullName = QStringLiteral("=1+1");

    auto book = documents::productStatementCommand(data.ctx(), data.excel, m, QDate(2024, 3, 5));
    data.prompts.verifyDone();
    ASSERT_TRUE(book);
    auto xls = data.readBack(*book, QStringLiteral("ведомость"));
    book->close();

    EXPECT_EQ(xls->cell(QStringLiteral("B2")).toString(), QStringLiteral("Столовая «Ромашка»"));
    // The name from the settings goes into two cells, B2 and C2.
    EXPECT_EQ(xls->cell(QStringLiteral("C2")).toString(), QStringLiteral("Столовая «Ромашка»"));
    EXPECT_EQ(xls->cell(QStringLiteral("B4")).toString(), QStringLiteral("05.03.2024"));
    const struct {
        // A double, because the code has to reach the sheet as a number: the text "101" would not
        // equal QVariant(101.0).
        double code;
        const char* name;
        double gross, net;
    } rows[] = {{101, "Свекла", 375, 300}, {102, "=1+1", 600, 450}, {103, "Морковь", 15, 12}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Products start at row 8, so the three fill rows 8 to 10.
        const int r = 8 + i;
        EXPECT_EQ(xls->cell(r, 1), QVariant(rows[i].code));
        EXPECT_EQ(xls->cell(r, 2).toString(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(xls->cell(r, 3).toString(), QStringLiteral("ед.")); // the template's own
        EXPECT_EQ(xls->cell(r, 4), QVariant(rows[i].gross));
        EXPECT_EQ(xls->cell(r, 5), QVariant(rows[i].net));
    }
    // Row 11 is the first one past the products. It has no code but still shows the template's
    // unit, so the export neither writes a line too many nor clears what the template holds there.
    EXPECT_FALSE(xls->cell(11, 1).isValid());
    EXPECT_EQ(xls->cell(11, 3).toString(), QStringLiteral("ед."));
}

// The first case has both faults at once and expects only the template's message, which fixes the
// order of the two checks: the template first, then the statement.
TEST(ProductStatement, AMissingTemplateOrAnEmptyStatementIsSaidBeforeTheOfficeIsTouched) {
    struct Case {
        const char* what;
        bool removeTemplate;
        bool compose;
        const char* message;
    } cases[] = {
        {"no template, empty statement", true, false, "Не найден шаблон ведомости: "},
        {"no template", true, true, "Не найден шаблон ведомости: "},
        {"empty statement", false, false, "Ведомость продуктов не заполнена!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementsData data;
        if (c.removeTemplate)
            QFile::remove(data.templates() + QStringLiteral("/svod_calc.xlt"));
        MenuModel& m = data.ctx().model;
        if (c.compose)
            compose(m);
        // An office that cannot start would fail the export if it were asked.
        spreadsheet::Office::Options o;
        o.program = data.dir.filePath(QStringLiteral("нет-офиса"));
        o.profileFolder = data.dir.filePath(QStringLiteral("профиль"));
        o.headless = true;
        spreadsheet::Office office(o);
        Excel excel(office);
        data.prompts.expectMessage(QString::fromUtf8(c.message));
        EXPECT_FALSE(documents::productStatementCommand(data.ctx(), excel, m, QDate(2024, 3, 5)));
        data.prompts.verifyDone();
        // One message and no more: a second one would mean that the command went on to the next
        // check or to the office.
        EXPECT_EQ(data.prompts.shown.size(), 1);
        if (c.removeTemplate) {
            // The message names the file that was looked for, at its very end.
            EXPECT_TRUE(data.prompts.shown.front().endsWith(QStringLiteral("svod_calc.xlt")));
        }
    }
}

// Here the template and the products are in place, so the command gets as far as starting the
// office, and that is the step that fails.
TEST(ProductStatement, AnOfficeThatCannotStartIsSaidOnce) {
    StatementsData data;
    compose(data.ctx().model);
    spreadsheet::Office::Options o;
    o.program = data.dir.filePath(QStringLiteral("нет-офиса"));
    o.profileFolder = data.dir.filePath(QStringLiteral("профиль"));
    o.headless = true;
    // Bounds the wait for an office that will never answer.
    o.startTimeoutMs = 5000;
    spreadsheet::Office office(o);
    Excel excel(office);
    data.prompts.expectMessage(QStringLiteral("ExportSvodVedToExcel"));
    EXPECT_FALSE(
        documents::productStatementCommand(data.ctx(), excel, data.ctx().model, QDate(2024, 3, 5)));
    data.prompts.verifyDone();
    // The failure passes through several calls on its way out, and still a single box may appear.
    EXPECT_EQ(data.prompts.shown.size(), 1);
}

namespace {

// A clock that moves one second on every reading.
struct StepClock {
    QDateTime t{QDate(2024, 3, 6), QTime(9, 0, 0)};
    documents::Clock clock() {
        // The returned function points at this object, so the StepClock has to outlive it. Clocks
        // taken from one StepClock share its time and go on from each other's last reading.
        return [this] {
            const QDateTime now = t;
            t = t.addSecs(1);
            return now;
        };
    }
};

} // namespace

// The test doesn't call CalcVedProd() first: the command has to arrive at the totals from the
// menus itself.
TEST(WriteOff, StoresOneHeaderAndOneIssueRowPerProductThenConfirms) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    compose(m);
    StepClock clock;
    // Both kinds of quotes are in the note, so it comes back unchanged only if the text doesn't
    // break the SQL that stores it.
    const QString note = QStringLiteral("Кухня 'А', \"вторая\" смена");
    data.prompts.expectInput(QStringLiteral("Оставьте примечание к операции:"), note)
        .expectMessage(QStringLiteral("Ведомость подготовлена для списания"));
    EXPECT_TRUE(documents::writeOffCommand(data.ctx(), m, QDate(2024, 3, 5), clock.clock()));
    data.prompts.verifyDone();

    Database& db = data.costing();
    const Rows headers = db.query(QStringLiteral(
        "SELECT \"Код\", \"Поставщик\", \"Дата\", \"Дата_Операции\", \"Пользователь\", "
        "\"Документ\", \"Примечание\" FROM \"Накладные_Заголовки\""));
    ASSERT_EQ(headers.size(), 1u);
    const Row& h = headers.front();
    // The header's own code, kept to check that the issue rows point to it and that the next
    // document gets another.
    const qint64 kod = h.value(0).toLongLong();
    EXPECT_EQ(h.value(1).toLongLong(), 0);
    // Two different times: the day of the menu, at midnight, and the moment of the write-off,
    // taken from the clock.
    EXPECT_EQ(h.text(QStringLiteral("Дата")), QStringLiteral("2024-03-05 00:00:00"));
    EXPECT_EQ(h.text(QStringLiteral("Дата_Операции")), QStringLiteral("2024-03-06 09:00:00"));
    EXPECT_EQ(h.value(4).toLongLong(), 1);
    EXPECT_EQ(h.value(5).toLongLong(), 2);
    EXPECT_EQ(h.text(QStringLiteral("Примечание")), note);

    // Ordered by rowid, the rows come in the order they were inserted, which is the order of the
    // statement.
    const Rows issues = db.query(QStringLiteral(
        "SELECT \"Код_Прод\", \"Название_рецептуры\", \"Выход\", \"Количество_Пор\", "
        "\"Код_Накл\", \"Код_Склада\", \"Брутто\", \"Нетто\", \"Дата\", \"Дата_Операции\" "
        "FROM \"Расход_Товара\" ORDER BY rowid"));
    ASSERT_EQ(issues.size(), 3u);
    // The totals of the statement above; the clock moved once for the header.
    const struct {
        qint64 code;
        double gross, net;
        // Each row reads the clock anew. The header took 09:00:00, so the rows have 09:00:01 to
        // 09:00:03, and a time read once for the whole document would fail here.
        const char* at;
    } rows[] = {{101, 375, 300, "2024-03-06 09:00:01"},
                {102, 600, 450, "2024-03-06 09:00:02"},
                {103, 15, 12, "2024-03-06 09:00:03"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Row& r = issues[i];
        EXPECT_EQ(r.value(0).toLongLong(), rows[i].code);
        EXPECT_EQ(r.text(QStringLiteral("Название_рецептуры")),
                  QStringLiteral("Меню рационов на 05.03.2024"));
        EXPECT_EQ(r.value(2).toLongLong(), -1);
        EXPECT_DOUBLE_EQ(r.value(3).toDouble(), 1);
        EXPECT_EQ(r.value(4).toLongLong(), kod);
        EXPECT_EQ(r.value(5).toLongLong(), 1);
        EXPECT_DOUBLE_EQ(r.value(6).toDouble(), rows[i].gross);
        EXPECT_DOUBLE_EQ(r.value(7).toDouble(), rows[i].net);
        EXPECT_EQ(r.text(QStringLiteral("Дата")), QStringLiteral("2024-03-05 00:00:00"));
        EXPECT_EQ(r.text(QStringLiteral("Дата_Операции")), QString::fromUtf8(rows[i].at));
    }

    // A second write-off of the day is a document of its own; a cancelled note stores none.
    data.prompts.expectInput(QStringLiteral("примечание"), std::nullopt)
        .expectMessage(QStringLiteral("Ведомость подготовлена для списания"));
    EXPECT_TRUE(documents::writeOffCommand(data.ctx(), m, QDate(2024, 3, 5), clock.clock()));
    data.prompts.verifyDone();
    const Rows second = db.query(QStringLiteral(
        "SELECT \"Код\", \"Примечание\" FROM \"Накладные_Заголовки\" ORDER BY rowid"));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[1].value(0).toLongLong(), kod);
    // A cancelled note is stored as NULL, not as an empty string, and doesn't stop the write-off.
    EXPECT_TRUE(second[1].isNull(QStringLiteral("Примечание")));
    EXPECT_EQ(db.query(QStringLiteral("SELECT 1 FROM \"Расход_Товара\" WHERE \"Код_Накл\" = ?"),
                       {second[1].value(0)})
                  .size(),
              3u);
}

// No input is queued, only the message, so an empty statement has to be noticed before the user is
// asked for a note.
TEST(WriteOff, AnEmptyStatementIsSaidAndWritesNothing) {
    StatementsData data;
    MenuModel& m = data.ctx().model;
    m.recreateMenus({QStringLiteral("Основное меню")});
    data.prompts.expectMessage(QStringLiteral("Ведомость продуктов не заполнена!"));
    EXPECT_FALSE(documents::writeOffCommand(data.ctx(), m, QDate(2024, 3, 5)));
    data.prompts.verifyDone();
    EXPECT_EQ(data.costing().query(QStringLiteral("SELECT 1 FROM \"Накладные_Заголовки\"")).size(),
              0u);
}

// The header and the rows have to be stored together or not at all. In the first two cases the
// trouble lies with the carrot, third in the statement, so beet and cabbage come before it.
TEST(WriteOff, AFailureHalfWayStoresNothingAndConfirmsNothing) {
    struct Case {
        const char* what;
        const char* prepare;  // SQL run on the costing base first
        const char* badCode;  // a code put on the carrot's line, or null
        const char* reported; // part of the error box
    } cases[] = {
        {"the base refuses the third row",
         "CREATE TRIGGER refuse BEFORE INSERT ON \"Расход_Товара\" WHEN NEW.\"Код_Прод\" = 103 "
         "BEGIN SELECT RAISE(ABORT, 'склад закрыт'); END;",
         nullptr, "склад закрыт"},
        {"a code that is no number", "", "морковь", "морковь"},
        {"no issue table", "DROP TABLE \"Расход_Товара\";", nullptr, "Расход_Товара"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatementsData data;
        if (*c.prepare)
            data.exec(QString::fromUtf8(c.prepare));
        MenuModel& m = data.ctx().model;
        compose(m);
        if (c.badCode) {
            // Carrot stands in two dishes, and both lines get the bad code so that they still add
            // up to one product. With only one changed, the statement would have four products
            // instead of three.
            m.dishProds(3).Item(1).Kod = QString::fromUtf8(c.badCode);
            m.dishProds(4).Item(2).Kod = QString::fromUtf8(c.badCode);
        }
        // The note is asked for before the failure shows, so its prompt is expected in every case.
        data.prompts.expectInput(QStringLiteral("примечание"), QStringLiteral("x"))
            .expectMessage(QString::fromUtf8(c.reported));
        EXPECT_FALSE(documents::writeOffCommand(data.ctx(), m, QDate(2024, 3, 5)));
        data.prompts.verifyDone();
        EXPECT_TRUE(data.prompts.shown.back().contains(QStringLiteral("ничего не записано")));
        EXPECT_EQ(
            data.costing().query(QStringLiteral("SELECT 1 FROM \"Накладные_Заголовки\"")).size(),
            0u);
        // One case drops this table, and querying it then would itself fail.
        if (data.costing().hasTable(QStringLiteral("Расход_Товара"))) {
            EXPECT_EQ(
                data.costing().query(QStringLiteral("SELECT 1 FROM \"Расход_Товара\"")).size(), 0u);
        }
    }
}
