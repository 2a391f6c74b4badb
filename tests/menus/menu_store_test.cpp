#include "core/menu_model.h"
#include "documents/menus_over_period.h"
#include "menu_kitchen.h"
#include "menus/menu_store.h"
#include "platform/numbers.h"
#include "support/qt_print.h"

#include <functional>
#include <sqlite3.h>

using namespace darvela;
using namespace darvela::menus;
using darvela::testing::MenuKitchen;

namespace {

const QDate Day(2026, 12, 21);

clsProds& dish(MenuModel& m, int k, const QString& name, const QString& out, double sv,
               const QString& portions, const QString& nutrients) {
    const int n = m.newDishProds();
    clsProds& d = m.menu(k).Add();
    d.FullName = d.ShortName = name;
    d.out = out;
    d.SV() = sv;
    d.ID_Price = QStringLiteral("17");
    d.Num_Norm = portions;
    if (!nutrients.isEmpty())
        d.Kod = nutrients;
    d.ID = QString::number(n);
    return d;
}

void product(MenuModel& m, const clsProds& d, int code, const QString& name, double gross,
             double en, const QString& base, short reg) {
    clsProds& p = m.dishProds(d.ID.toInt()).Add();
    p.Kod = code;
    p.FullName = name;
    p.ShortName = name.left(3);
    p.Brutto = gross;
    p.Netto = gross - 10;
    p.En = en;
    p.ID = base;
    p.NameND = d.FullName;
    p.out = d.out;
    if (reg != 0) {
        p.ID_MB = reg;
        p.Num_Norm = QStringLiteral("5");
        p.Num_In_Base = QString::number(reg);
        p.ID_Prod = QStringLiteral("21.12.2026 10:15:00");
    }
}

// Two menus: a dish placed twice (each placement with its own card registration), dishes of
// two bases, a composite yield, an empty yield and empty register codes; the second menu's name
// holds "[".
void compose(MenuModel& m) {
    m.recreateMenus({QStringLiteral("Основное меню"), QStringLiteral("Банкет [VIP]")});
    clsProds& a = dish(m, 1, QStringLiteral("Борщ"), QStringLiteral("150/50"), 10,
                       QStringLiteral("2,5"), QStringLiteral("белки - 1,0 г"));
    product(m, a, 1, QStringLiteral("Свекла"), 60, 2.4, QStringLiteral("Основная"), 7);
    product(m, a, 2, QStringLiteral("Картофель"), 80, 2.4, QStringLiteral("Основная"), 7);
    clsProds& b = dish(m, 1, QStringLiteral("Омлет"), QString(), 0, QString(), QString());
    product(m, b, 3, QStringLiteral("Яйцо"), 80, 16, QStringLiteral("Доп"), 0);
    clsProds& c = dish(m, 1, QStringLiteral("Борщ"), QStringLiteral("150/50"), 10,
                       QStringLiteral("2,5"), QStringLiteral("белки - 1,0 г"));
    product(m, c, 1, QStringLiteral("Свекла"), 60, 2.4, QStringLiteral("Основная"), 8);
    product(m, c, 2, QStringLiteral("Картофель"), 80, 2.4, QStringLiteral("Основная"), 8);
    clsProds& d =
        dish(m, 2, QStringLiteral("Суп"), QStringLiteral("300"), 0, QStringLiteral("1"), QString());
    product(m, d, 2, QStringLiteral("Картофель"), 100, 3, QStringLiteral("Основная"), 9);
}

// The model as text, every field the store keeps.
QStringList describe(MenuModel& m) {
    QStringList out;
    for (int k = 1; k <= m.menuCount(); ++k) {
        out << QStringLiteral("menu ") + m.menuName(k);
        for (const clsProds& d : m.menu(k)) {
            out << QStringLiteral(" dish %1|%2|%3|%4|%5|%6")
                       .arg(d.FullName, d.out, numbers::plain(d.SV()), d.ID_Price, d.Num_Norm,
                            d.kodText());
            for (const clsProds& p : m.dishProds(d.ID.toInt()))
                out << QStringLiteral("  %1|%2|%3|%4|%5|%6|%7|%8|%9")
                           .arg(p.kodText(), p.FullName, p.ShortName, numbers::plain(p.Brutto),
                                numbers::plain(p.Netto), numbers::plain(p.En), p.ID, p.ID_Prod)
                           .arg(QStringLiteral("%1|%2|%3|%4")
                                    .arg(p.Num_Norm, p.Num_In_Base)
                                    .arg(p.ID_MB)
                                    .arg(p.out));
        }
    }
    return out;
}

void load(MenuStore& store, MenuModel& m, int idReal) {
    const QStringList names = store.MenuReadNames(Day, idReal);
    m.recreateMenus(names);
    m.resetDishProds();
    for (int k = 1; k <= names.size(); ++k)
        store.ReadMenuFromBase(m, Day, idReal, names[k - 1], k);
}

int rows(Database& db, const QString& where = QStringLiteral("1")) {
    return int(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM Menu WHERE ") + where)
                   .front()
                   .number(QStringLiteral("n")));
}

} // namespace

TEST(MenuStore, ASavedMenuComesBackAsItWasComposed) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuStore store(ctx);
    MenuModel composed;
    compose(composed);
    EXPECT_EQ(store.SaveMenuToBase(composed, Day, 1, 1), MenuStore::SaveResult::Saved);
    EXPECT_EQ(store.SaveMenuToBase(composed, Day, 1, 2), MenuStore::SaveResult::Saved);
    kitchen.prompts.verifyDone();

    // Stored values: 150/50 counts 200; an empty yield and empty codes are NULL, not failures.
    Database& db = ctx.connections.db(1);
    const Rows first = db.query(QStringLiteral("SELECT * FROM Menu ORDER BY ID LIMIT 3"));
    EXPECT_EQ(first[0].text(QStringLiteral("Date")), QStringLiteral("21.12.2026"));
    EXPECT_EQ(first[0].number(QStringLiteral("Out")), 200);
    EXPECT_EQ(first[0].text(QStringLiteral("sOut")), QStringLiteral("150/50"));
    EXPECT_EQ(first[0].number(QStringLiteral("Кол_порц")), 2.5);
    EXPECT_EQ(first[0].text(QStringLiteral("Дата_Утв")), QStringLiteral("2026-12-21 10:15:00"));
    EXPECT_TRUE(first[0].isNull(QStringLiteral("Дата_Сост")));
    EXPECT_TRUE(first[2].isNull(QStringLiteral("sOut")));
    EXPECT_EQ(first[2].number(QStringLiteral("Out")), 0);
    EXPECT_EQ(first[2].number(QStringLiteral("Кол_порц")), 0);
    EXPECT_TRUE(first[2].isNull(QStringLiteral("Хим_состав")));
    EXPECT_TRUE(first[2].isNull(QStringLiteral("Реестр_Код")));
    EXPECT_TRUE(first[2].isNull(QStringLiteral("Код_Карты")));

    EXPECT_EQ(store.Load_Menu_Dates(1), QStringList{QStringLiteral("21.12.2026")});
    EXPECT_EQ(store.Load_Menu_Dates(2), QStringList());
    MenuModel loaded;
    load(store, loaded, 1);
    // The same dishes in their composed order; the dish placed twice comes back twice, each
    // with its own two lines. What the store cannot keep: an empty yield comes back as the
    // number 0, empty portions as 0.
    const QStringList expected = {
        "menu Основное меню",
        " dish Борщ|150/50|10|17|2,5|белки - 1,0 г",
        "  1|Свекла|Све|60|50|2,4|Основная|21.12.2026 10:15:00|5|7|7|150/50",
        "  2|Картофель|Кар|80|70|2,4|Основная|21.12.2026 10:15:00|5|7|7|150/50",
        " dish Омлет|0|0|17|0|",
        "  3|Яйцо|Яйц|80|70|16|Доп||||0|0",
        " dish Борщ|150/50|10|17|2,5|белки - 1,0 г",
        "  1|Свекла|Све|60|50|2,4|Основная|21.12.2026 10:15:00|5|8|8|150/50",
        "  2|Картофель|Кар|80|70|2,4|Основная|21.12.2026 10:15:00|5|8|8|150/50",
        "menu Банкет [VIP]",
        " dish Суп|300|0|17|1|",
        "  2|Картофель|Кар|100|90|3|Основная|21.12.2026 10:15:00|5|9|9|300",
    };
    EXPECT_EQ(describe(loaded), expected);
    // The dish lines of a load name the base they came from.
    EXPECT_EQ(loaded.menu(1).Item(2).ID_Prod, QStringLiteral("Доп"));
}

TEST(MenuStore, ReplacingAMenuAsksAndKeepsOneCopy) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuStore store(ctx);
    MenuModel m;
    compose(m);
    ASSERT_EQ(store.SaveMenuToBase(m, Day, 1, 1), MenuStore::SaveResult::Saved);
    Database& db = ctx.connections.db(1);
    EXPECT_EQ(rows(db), 5);

    kitchen.prompts.expectQuestion(QStringLiteral("Основное меню на 21.12.2026\r уже существует"),
                                   false);
    m.menu(1).Remove(3);
    EXPECT_EQ(store.SaveMenuToBase(m, Day, 1, 1), MenuStore::SaveResult::Declined);
    EXPECT_EQ(rows(db), 5);

    kitchen.prompts.expectQuestion(QStringLiteral("Удалить его?"), true);
    EXPECT_EQ(store.SaveMenuToBase(m, Day, 1, 1), MenuStore::SaveResult::Saved);
    EXPECT_EQ(rows(db), 3);
    // Another point of sale, another day: no question, their own copies.
    EXPECT_EQ(store.SaveMenuToBase(m, Day, 2, 1), MenuStore::SaveResult::Saved);
    EXPECT_EQ(store.SaveMenuToBase(m, Day.addDays(-30), 1, 1), MenuStore::SaveResult::Saved);
    kitchen.prompts.verifyDone();
    EXPECT_EQ(rows(db), 9);
    // Dates in text order, day first.
    EXPECT_EQ(store.Load_Menu_Dates(1),
              QStringList({QStringLiteral("21.11.2026"), QStringLiteral("21.12.2026")}));
}

TEST(MenuStore, ASaveThatFailsHalfWayLeavesTheEarlierCopyWhole) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuStore store(ctx);
    MenuModel m;
    compose(m);
    ASSERT_EQ(store.SaveMenuToBase(m, Day, 1, 1), MenuStore::SaveResult::Saved);
    Database& db = ctx.connections.db(1);
    const QStringList before = [&] {
        QStringList s;
        for (const Row& r : db.query(QStringLiteral("SELECT * FROM Menu ORDER BY ID")))
            s << r.text(QStringLiteral("NameBl")) + r.text(QStringLiteral("FN"));
        return s;
    }();

    // The base refuses the third row of the new copy, after the old rows are deleted and two
    // new ones are written.
    db.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Menu WHEN NEW.NameBl = 'Омлет' "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    kitchen.prompts.expectQuestion(QStringLiteral("уже существует"), true)
        .expectMessage(QStringLiteral("не сохранено, в базе осталась прежняя копия"));
    EXPECT_EQ(store.SaveMenuToBase(m, Day, 1, 1), MenuStore::SaveResult::Failed);
    kitchen.prompts.verifyDone();
    EXPECT_TRUE(kitchen.prompts.shown.last().contains(QStringLiteral("disk is full")));

    QStringList after;
    for (const Row& r : db.query(QStringLiteral("SELECT * FROM Menu ORDER BY ID")))
        after << r.text(QStringLiteral("NameBl")) + r.text(QStringLiteral("FN"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(kitchen.prompts.hourglassDepth, 0);
}

namespace {

int traceStatement(unsigned, void* ctx, void* p, void*) {
    auto* seen = static_cast<QStringList*>(ctx);
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p))) {
        seen->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

} // namespace

TEST(MenuStore, SavingAndLoadingReadNoMoreThanTheirOwnMenu) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuStore store(ctx);
    MenuModel m;
    compose(m);
    Database& db = ctx.connections.db(1);
    sqlite3* handle = db.handle().getHandle();
    QStringList seen;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, &seen);
    store.SaveMenuToBase(m, Day, 1, 1);
    MenuModel loaded;
    load(store, loaded, 1);
    store.Load_Menu_Dates(1);
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    // Every statement on the saved menus finds its rows through an index: none walks the table.
    int checked = 0;
    for (const QString& sql : seen) {
        if (!sql.contains(QStringLiteral("\"Menu\"")) || sql.startsWith(QStringLiteral("INSERT")) ||
            sql.startsWith(QStringLiteral("PRAGMA")) || sql.startsWith(QStringLiteral("BEGIN")))
            continue;
        ++checked;
        for (const Row& r : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString step = r.text(QStringLiteral("detail"));
            EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN Menu")) &&
                         !step.contains(QStringLiteral("INDEX")))
                << sql.toStdString() << ": " << step.toStdString();
        }
    }
    EXPECT_GE(checked, 4);
}

namespace {

// What each statement on the saved menus cost: the virtual machine's steps, which grow with
// every row or index entry a statement walks, and not with the depth of the tree it seeks in.
struct StatementCosts {
    struct Statement {
        QString sql;
        long long steps;
    };
    std::vector<Statement> seen;

    static int trace(unsigned, void* self, void* p, void*) {
        auto* st = static_cast<sqlite3_stmt*>(p);
        const QString sql = QString::fromUtf8(sqlite3_sql(st));
        if (!sql.contains(QStringLiteral("\"Menu\"")))
            return 0;
        char* expanded = sqlite3_expanded_sql(st);
        static_cast<StatementCosts*>(self)->seen.push_back(
            {QString::fromUtf8(expanded), sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0)});
        sqlite3_free(expanded);
        return 0;
    }
    // The steps of the statements on the saved menus that the work runs.
    long long of(Database& db, const std::function<void()>& work) {
        seen.clear();
        sqlite3_trace_v2(db.handle().getHandle(), SQLITE_TRACE_PROFILE, trace, this);
        work();
        sqlite3_trace_v2(db.handle().getHandle(), 0, nullptr, nullptr);
        long long sum = 0;
        for (const Statement& s : seen)
            sum += s.steps;
        return sum;
    }
};

} // namespace

// The lists of saved dates and names, the check before a save and the period window's list:
// the same lists, worked out by hand, with and without the index of point, date and name; and
// with it, each read costs the same after a thousand more rows of the same menus.
TEST(MenuStore, EveryReadOfTheSavedMenusGrowsWithWhatItReturnsNotWithTheRowsStored) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MenuStore store(ctx);
    Database& db = ctx.connections.db(1);
    const QVariant none;
    // Rows in the order saved (ID): a missing date, missing names, a name saved as a number, a
    // menu saved in two goes, and another point.
    const std::vector<std::tuple<QVariant, QVariant, int>> saved = {
        {"02.01.2025", "Обед", 1},   {"01.03.2025", "Завтрак", 1}, {none, "Обед", 1},
        {"02.01.2025", none, 1},     {"02.01.2025", 5, 1},         {"02.01.2025", "Ужин", 1},
        {"02.01.2025", "Обед", 1},   {"01.03.2025", "Обед", 2},    {"15.02.2025", "Обед", 1},
        {"02.01.2025", "Завтрак", 1}};
    const auto insert = [&](int times) {
        for (int i = 0; i < times; ++i)
            for (const auto& [date, name, point] : saved)
                db.exec(QStringLiteral("INSERT INTO Menu(Date, NameMenu, ID_Real, KodProd, "
                                       "NameBl) VALUES (?, ?, ?, 1, 'Суп')"),
                        {date, name, point});
    };
    insert(1);
    const QDate day(2025, 1, 2);
    const QStringList dates = {"", "01.03.2025", "02.01.2025", "15.02.2025"};
    const QStringList names = {"Обед", "", "5", "Ужин", "Завтрак"};
    // The period window: newest first, a day's menus as first saved, the undated last.
    const QStringList period = {
        "01.03.2025 Завтрак", "15.02.2025 Обед", "02.01.2025 Обед",    "02.01.2025 ",
        "02.01.2025 5",       "02.01.2025 Ужин", "02.01.2025 Завтрак", " Обед"};
    const auto periodList = [&] {
        QStringList out;
        for (const documents::SavedMenu& m : documents::Load_Dates(ctx, 1))
            out << m.date + u' ' + m.name;
        return out;
    };
    MenuModel lunch;
    lunch.recreateMenus({QStringLiteral("Ужин")});
    lunch.resetDishProds();
    const auto check = [&] {
        kitchen.prompts.expectQuestion(QStringLiteral("Ужин на 02.01.2025"), false);
        EXPECT_EQ(store.SaveMenuToBase(lunch, day, 1, 1), MenuStore::SaveResult::Declined);
    };

    StatementCosts costs;
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"dates", [&] { EXPECT_EQ(store.Load_Menu_Dates(1), dates); }},
        {"names", [&] { EXPECT_EQ(store.MenuReadNames(day, 1), names); }},
        {"no names", [&] { EXPECT_EQ(store.MenuReadNames(day.addDays(1), 1), QStringList()); }},
        {"check", check},
        {"period", [&] { EXPECT_EQ(periodList(), period); }},
    };
    std::vector<long long> before;
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        before.push_back(costs.of(db, read));
        for (const auto& s : costs.seen)
            for (const Row& r : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql)) {
                const QString step = r.text(QStringLiteral("detail"));
                EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN Menu")) ||
                             step.contains(QStringLiteral("FOR DISTINCT")) ||
                             step.contains(QStringLiteral("FOR GROUP BY")))
                    << s.sql.toStdString() << ": " << step.toStdString();
            }
    }
    insert(100);
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(reads[i].first);
        EXPECT_EQ(costs.of(db, reads[i].second), before[i]);
    }
    // Without the index the rows are grouped: slowly, but the same lists.
    db.exec(QStringLiteral("DROP INDEX ix_Menu_ID_Real_Date_NameMenu"));
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        read();
    }
    kitchen.prompts.verifyDone();
}
