// darvela-bench: makes a large kitchen, measures the program's work on it beside the sample,
// and prints each ratio with its goal. A benchmark, not a test: it asserts nothing.
#include "answering_prompts.h"
#include "child_measures.h"
#include "large_kitchen.h"
#include "measure.h"
#include "start_child.h"

#include "app/commands.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/ui/main_window.h"
#include "costing/add_dish.h"
#include "costing/dish_base.h"
#include "documents/costing_batches.h"
#include "documents/excel.h"
#include "documents/price_list.h"
#include "menus/menu_store.h"
#include "menus/ui/menu_commands.h"
#include "menus/ui/menu_window.h"
#include "platform/error.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet/office.h"
#include "reference/ui/product_window.h"
#include "reference/ui/type_ahead_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

using namespace darvela;
using namespace darvela::bench;

namespace {

// Later than the last day of both generated histories (February 2025 at the latest), so the menu
// saved under it is not one of theirs.
const QDate MenuDay(2026, 3, 2);
const int PointOfSale = 1;

// A started program on a data folder, with settings of its own.
struct Session {
    // The data folder goes in as a /DIR: argument. Settings and lock lie in this session's own
    // temporary folder, so several sessions can be open in one process, as main keeps them.
    explicit Session(const QString& dataFolder) {
        ctx = std::make_unique<Context>(store, prompts, dir.path());
        startUp(*ctx, lock, {QStringLiteral("/DIR:") + dataFolder});
    }
    // The store and the lock take their paths from dir, which has to be declared before them.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
    AnsweringPrompts prompts;
    InstanceLock lock{dir.filePath(QStringLiteral("lock"))};
    // Declared last, so that it is destroyed first, while the store, the prompts and the folder it
    // was built from still exist.
    std::unique_ptr<Context> ctx;
};

struct DishRef {
    QString table, name;
};

// The first dishes of the catalogue, leaving out the two groups kept for the group measures.
std::vector<DishRef> someDishes(Context& ctx, size_t count) {
    const costing::DishBase base = costing::connectionDishBase(ctx);
    std::vector<DishRef> out;
    for (const auto& group : costing::readCatalogue(base)) {
        if (group.BD_Table == QLatin1String(BigGroupTable) ||
            group.BD_Table == QLatin1String(SmallGroupTable))
            continue;
        // A group's dishes are read only when the groups before it gave too few; the result is
        // shorter than count if the catalogue runs out.
        for (const auto& d : costing::readDishList(base, ctx.codec, group.BD_Table)) {
            out.push_back({group.BD_Table, d.name});
            if (out.size() == count)
                return out;
        }
    }
    return out;
}

// The card register holds 32,000 registrations at most, and the large kitchen starts with
// 30,000: what the measurements registered goes again before the next, untimed.
void clearModel(Context& ctx) {
    // The generator numbers its registrations 1 to 30,000, so this keeps them and deletes what
    // came after.
    ctx.connections.db(1).exec(
        QStringLiteral("DELETE FROM \"Реестр_Калькуляций\" WHERE \"Код\" > ?"),
        {LargeKitchenShape::RegisterRows});
    ctx.model.recreateMenus(ctx.MenuTypeNames.isEmpty() ? QStringList{QStringLiteral("Меню")}
                                                        : ctx.MenuTypeNames);
    ctx.model.resetDishProds();
}

void add(Context& ctx, const DishRef& d) {
    QString yield = QStringLiteral("0");
    costing::Add_Bludo_To_Menu(ctx, ctx.model, d.name, d.table, yield, 1, PointOfSale, true,
                               QDateTime(MenuDay, QTime(10, 0)));
}

void compose(Context& ctx, const std::vector<DishRef>& dishes) {
    clearModel(ctx);
    for (const DishRef& d : dishes)
        add(ctx, d);
}

// Deferred deletes posted outside a running event loop are not delivered by processEvents, so they
// are sent by hand. Without that a closed window could live on and be found again by
// Desk::menuWindow. Timed works that end with this call include the events they caused in their
// figures.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One line of the table.
struct Line {
    // The base comes before the measured value; swapping them turns the ratio in print upside
    // down.
    Line(QString w, QString k, QString b, QString u, double bv, double v, double g, QString n = {},
         bool skip = false, bool least = false)
        : work(std::move(w)), kitchen(std::move(k)), base(std::move(b)), unit(std::move(u)),
          baseValue(bv), value(v), goal(g), note(std::move(n)), skipped(skip), atLeast(least) {}
    QString work, kitchen, base, unit;
    double baseValue, value;
    // An upper limit on value/base, or a lower one where `atLeast` asks for a speed-up; 0 for a
    // figure that is shown without a goal.
    double goal;
    // Stands in brackets after the verdict, or gives the reason when the line is skipped.
    QString note;
    bool skipped;
    bool atLeast;
};

// The main window with its commands on one kitchen, as the program ties them.
struct Desk {
    // commands is built on mw, so mw must stay declared before it. Waiting for the window to be
    // exposed keeps its first painting out of the first timed work; running out of that wait is
    // not treated as an error.
    explicit Desk(Context& ctx) : ctx(ctx), commands(ctx, mw) {
        mw.resize(1600, 1000);
        mw.show();
        (void)QTest::qWaitForWindowExposed(&mw);
        settle();
    }
    // settle is part of the call, so timing an open includes the painting and other events it
    // leaves pending.
    void open(const char* command) {
        mw.command(QLatin1String(command))->trigger();
        settle();
    }
    void closeAll() {
        mw.mdiArea()->closeAllSubWindows();
        settle();
    }
    // Opens a menu window if there is none, which takes time: the measurements let that happen in
    // their preparation, not in the timed work.
    menus::MenuWindow* menuWindow() {
        if (!mw.findChild<menus::MenuWindow*>())
            open("menu");
        return mw.findChild<menus::MenuWindow*>();
    }
    // Searches inside the menu window alone, so a widget of another window has to be looked up
    // from mw.
    template <class T> T* find(const char* name) {
        return menuWindow()->findChild<T*>(QLatin1String(name));
    }
    Context& ctx;
    MainWindow mw;
    Commands commands;
};

// The sample and a large kitchen side by side: each work runs on one and then on the other,
// run after run. The menu window's works run in the window, as the user starts them.
void measureKitchens(Session& sample, Session& large, const QString& kitchen, int runs,
                     std::vector<Line>& lines) {
    Context& a = *sample.ctx;
    Context& b = *large.ctx;
    const QString base = QStringLiteral("образец");
    const QString ms = QStringLiteral("мс");
    // The sample's time is the base and the large kitchen's the value, so the pairs below must
    // name the sample's work first.
    const auto line = [&](const char* work, const std::pair<double, double>& m, double goal,
                          const QString& note = {}) {
        lines.push_back(
            {QString::fromUtf8(work), kitchen, base, ms, m.first, m.second, goal, note});
    };
    const auto dishesA = someDishes(a, 30);
    const auto dishesB = someDishes(b, 30);
    const auto clearBoth = [&] {
        clearModel(a);
        clearModel(b);
    };
    // Goal 2: the large kitchen may take twice the sample's time. The preparation clears both
    // models, so the dish goes into empty menus.
    line("Добавить блюдо",
         pairedMedianMs(
             runs, [&] { add(a, dishesA.front()); }, [&] { add(b, dishesB.front()); }, clearBoth),
         2);

    Desk da(a), db(b);
    line("Открыть окно меню",
         pairedMedianMs(
             runs, [&] { da.open("menu"); }, [&] { db.open("menu"); },
             [&] {
                 da.closeAll();
                 db.closeAll();
             }),
         1.5);

    // From the second point back to the first, which holds the history, by the key.
    const auto pointPrepare = [](Desk& d) {
        // Index 1 is the second point, so the Key_Up of pointChange lands on index 0.
        d.menuWindow()->commands().clear(false);
        d.find<QComboBox>("cboReal")->setCurrentIndex(1);
        d.menuWindow()->commands().loadDates();
        settle();
    };
    const auto pointChange = [](Desk& d) {
        QTest::keyClick(d.find<QComboBox>("cboReal"), Qt::Key_Up);
        settle();
    };
    line("Сменить точку реализации",
         pairedMedianMs(
             runs, [&] { pointChange(da); }, [&] { pointChange(db); },
             [&] {
                 pointPrepare(da);
                 pointPrepare(db);
             }),
         1.5);

    // The dates of the point, read when the dates box is first used after the change: as many
    // seeks as dates, which is why they wait for the user.
    const auto datesPrepare = [](Desk& d) {
        d.menuWindow()->commands().loadDates();
        settle();
    };
    const auto datesRead = [](Desk& d) {
        // In an editable box the line edit is the child that gets the mouse, so the click is aimed
        // there.
        QTest::mouseClick(d.find<QComboBox>("cboMenu")->lineEdit(), Qt::LeftButton);
        settle();
    };
    const auto dates = pairedMedianMs(
        runs, [&] { datesRead(da); }, [&] { datesRead(db); },
        [&] {
            datesPrepare(da);
            datesPrepare(db);
        });
    // Goal 0 prints the figures without a verdict; the note gives the two counts, as the time
    // grows with the number of dates.
    line("Список дат точки в поле дат", dates, 0,
         QStringLiteral("дат: %1 и %2")
             .arg(da.find<QComboBox>("cboMenu")->count())
             .arg(db.find<QComboBox>("cboMenu")->count()));

    // A composed menu of 30 dishes saved over its earlier copy, through the popup's command,
    // which then lists the point's dates again.
    const auto composeIn = [](Desk& d, const std::vector<DishRef>& dishes) {
        // compose changes the model and not the window, hence the rebuild; the date is then set to
        // the day that the loading below asks for.
        compose(d.ctx, dishes);
        d.menuWindow()->commands().rebuild();
        d.find<QDateEdit>("dtpDate")->setDate(MenuDay);
        settle();
    };
    // Composed once, outside the timing: the runs save the same menu again over the same day.
    composeIn(da, dishesA);
    composeIn(db, dishesB);
    int failures = 0;
    const auto saveIn = [&failures](Desk& d, AnsweringPrompts& prompts) {
        // Cleared on both sides of the save, so that the count takes in this save's messages
        // alone; failure is recognised by the words of the message.
        prompts.messages.clear();
        d.menuWindow()->commands().saveAll();
        settle();
        for (const QString& m : prompts.messages)
            if (m.contains(QStringLiteral("не сохранено")))
                ++failures;
        prompts.messages.clear();
    };
    line("Сохранить меню из 30 блюд",
         pairedMedianMs(
             runs, [&] { saveIn(da, sample.prompts); }, [&] { saveIn(db, large.prompts); }),
         1.5, failures ? QStringLiteral("не сохранено") : QString());

    // Loading it: the date chosen in the dates box, then the load button.
    const QString day = MenuDay.toString(QStringLiteral("dd.MM.yyyy"));
    const auto loadPrepare = [&day](Desk& d) {
        d.menuWindow()->commands().clear(false);
        QComboBox* box = d.find<QComboBox>("cboMenu");
        // The click comes before the text, since it has the box's dates read; the day is set once
        // that is done.
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        box->setEditText(day);
        settle();
    };
    const auto loadIn = [](Desk& d) {
        QTest::mouseClick(d.find<QPushButton>("cmdReadMenu"), Qt::LeftButton);
        settle();
    };
    const auto load = pairedMedianMs(
        runs, [&] { loadIn(da); }, [&] { loadIn(db); },
        [&] {
            loadPrepare(da);
            loadPrepare(db);
        });
    // Dishes under the first menu of the large kitchen after the last load, or 0 for an empty
    // tree; 0 puts a note on the line.
    const int loaded = db.find<QTreeWidget>("trvMenu")->topLevelItemCount() > 0
                           ? db.find<QTreeWidget>("trvMenu")->topLevelItem(0)->childCount()
                           : 0;
    line("Загрузить его", load, 1.5, loaded ? QString() : QStringLiteral("не загружено"));
    da.closeAll();
    db.closeAll();
    clearBoth();

    reference::ProductWindow wa(a), wb(b);
    for (reference::ProductWindow* w : {&wa, &wb}) {
        w->resize(1200, 800);
        w->show();
    }
    settle();
    // Two products in turn from the middle of each list.
    const auto middle = [](reference::ProductWindow& w) {
        return w.findChild<QListWidget*>(QStringLiteral("lProds"))->count() / 2;
    };
    const int middleA = middle(wa), middleB = middle(wb);
    // Both works read turn and the second advances it, so one pair shows the same offset on both
    // sides and the next pair the other one. Without the change a repeated run would ask for the
    // product already on display.
    int turn = 0;
    line("Показать продукт",
         pairedMedianMs(
             runs,
             [&] {
                 wa.showAt(middleA + turn % 2);
                 settle();
             },
             [&] {
                 wb.showAt(middleB + turn++ % 2);
                 settle();
             }),
         2);
}

// Three digits for values from 1 to 999: 250.4 gives "250", 12.34 gives "12.3" and 1.234 gives
// "1.23".
QString figure(double v, const QString& unit) {
    return (v >= 100 ? QString::number(v, 'f', 0) : QString::number(v, 'f', v >= 10 ? 1 : 2)) +
           QLatin1Char(' ') + unit;
}

void print(const std::vector<Line>& lines) {
    std::printf("\n| Работа | Кухня | Сравнивается с | Основа | Замер | Отношение | Цель | "
                "Выполнена |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Line& l : lines) {
        // Skipped lines may hold zeros for figures, so they leave before the division.
        if (l.skipped) {
            std::printf("| %s | %s | %s | — | — | — | — | пропущено: %s |\n", qPrintable(l.work),
                        qPrintable(l.kitchen), qPrintable(l.base), qPrintable(l.note));
            continue;
        }
        // Above 1 means slower than the base, or faster where atLeast turns the division round: 30
        // ms over 20 ms is 1.50 against an upper limit of 2, while 10,000 ms one by one over 400
        // ms in blocks is 25 against a lower limit of 20.
        const double ratio = l.atLeast ? l.baseValue / l.value : l.value / l.baseValue;
        const bool met = l.atLeast ? ratio >= l.goal : ratio <= l.goal;
        const QString goal = l.goal <= 0
                                 ? QStringLiteral("—")
                                 : (l.atLeast ? QStringLiteral("≥ ") : QStringLiteral("≤ ")) +
                                       QString::number(l.goal) + QStringLiteral("×");
        const QString verdict = l.goal <= 0 ? QStringLiteral("—")
                                : met       ? QStringLiteral("да")
                                            : QStringLiteral("нет");
        std::printf("| %s | %s | %s | %s | %s | %s× | %s | %s%s |\n", qPrintable(l.work),
                    qPrintable(l.kitchen), qPrintable(l.base),
                    qPrintable(figure(l.baseValue, l.unit)), qPrintable(figure(l.value, l.unit)),
                    qPrintable(QString::number(ratio, 'f', 2)), qPrintable(goal),
                    qPrintable(verdict),
                    l.note.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + l.note + ')'));
    }
    std::fflush(stdout);
}

// The machine's load averages over 1, 5 and 15 minutes.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Progress goes to stderr, which leaves stdout to the table and its closing line and lets them be
// redirected by themselves.
void say(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

// Matches the whole text at any depth of the tree and takes the first hit, or gives null without
// one.
QTreeWidgetItem* findItem(QTreeWidget& tree, const QString& text) {
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The windows on a large kitchen, each against the start of an empty main window.
void measureWindows(Session& s, const QString& kitchen, int runs, std::vector<Line>& lines) {
    Desk d(*s.ctx);
    const QString base = QStringLiteral("пустое окно Qt: запуск");
    const QString ms = QStringLiteral("мс");
    // The goal of 1 is the same for all of these: the work may take as long as starting an empty
    // window.
    const auto line = [&](const QString& work, const std::pair<double, double>& m,
                          const QString& note = {}, bool skipped = false) {
        lines.push_back({work, kitchen, base, ms, m.first, m.second, 1, note, skipped});
    };
    const std::pair<const char*, const char*> windows[] = {
        {"menu", "Открыть окно меню"},
        {"base_prod", "Открыть окно продуктов"},
        {"menu_svod", "Открыть окно меню за период"}};
    // Closing everything in the preparation makes each run build its window anew.
    for (const auto& [command, work] : windows)
        line(QString::fromUtf8(work), withEmptyStart(
                                          runs, [&] { d.open(command); }, [&] { d.closeAll(); }));

    // The group of a thousand dishes, opened in the dish tree of a fresh menu window.
    QTreeWidget* tree = nullptr;
    // Looked up again in each preparation, because closeAll ends the window that the earlier
    // pointers led into.
    QTreeWidgetItem* group = nullptr;
    const auto groupOpen = withEmptyStart(
        runs,
        [&] {
            // A missing group makes the work empty; the line is then marked skipped, so that time
            // is not shown.
            if (!group)
                return;
            tree->setCurrentItem(group);
            group->setExpanded(true);
            settle();
        },
        [&] {
            d.closeAll();
            tree = d.find<QTreeWidget>("trvBl");
            group = findItem(*tree, bigGroupName());
        });
    line(QStringLiteral("Открыть группу из 1000 блюд"), groupOpen,
         group ? QString() : QStringLiteral("группа не найдена"), group == nullptr);

    // One key typed into the product list, a letter that no name holds, so the whole list is
    // searched.
    d.closeAll();
    d.open("base_prod");
    // Found from mw, since d.find looks in the menu window. The product window stays open through
    // the runs, so one lookup is enough; clearSearch in the preparation lets each key begin a new
    // search.
    auto* list = d.mw.findChild<reference::TypeAheadList*>(QStringLiteral("lProds"));
    list->setFocus();
    line(QStringLiteral("Одна клавиша поиска в списке 5000 продуктов"),
         withEmptyStart(
             runs,
             [&] {
                 // QTest knows no Cyrillic key codes: the key comes with its text, as a
                 // keyboard's.
                 QTest::sendKeyEvent(QTest::KeyAction::Click, list, Qt::Key_unknown,
                                     QStringLiteral("ю"), Qt::NoModifier);
                 settle();
             },
             [&] { list->clearSearch(); }));
    d.closeAll();
}

// A whole group added to the menu through the menu window's add command: the group of 100
// and the group of 1,000 in turn, run after run, each on empty menus.
void measureGroups(Session& s, const QString& kitchen, int runs, std::vector<Line>& lines) {
    Desk d(*s.ctx);
    menus::MenuWindow* window = d.menuWindow();
    const auto prepare = [&](const QString& groupName) {
        // The window and the model are emptied first, then the group and the first menu are made
        // current, as a user would select them before adding.
        window->commands().clear(false);
        clearModel(*s.ctx);
        d.find<QTreeWidget>("trvBl")->setCurrentItem(
            findItem(*d.find<QTreeWidget>("trvBl"), groupName));
        auto* menuTree = d.find<QTreeWidget>("trvMenu");
        menuTree->setCurrentItem(menuTree->topLevelItem(0));
        d.find<QLineEdit>("txtOut")->clear();
        settle();
    };
    // The preparation is called outside medianMs, so clearing away the dishes of the run before is
    // not timed.
    const auto addOnce = [&](const QString& groupName) {
        prepare(groupName);
        return medianMs(1, [&] { window->commands().add(); });
    };
    std::vector<double> hundred, thousand, ratios;
    for (int i = -1; i < runs; ++i) {
        const double h = addOnce(smallGroupName());
        const double t = addOnce(bigGroupName());
        if (i < 0)
            continue;
        hundred.push_back(h);
        thousand.push_back(t);
        // Kept per round for the spread in the note. The printed ratio is that of the two medians
        // and need not equal one of these.
        ratios.push_back(t / h);
    }
    window->commands().clear(false);
    clearModel(*s.ctx);
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    // Ten times the dishes in linear time would be a ratio of 10, and the goal of 11 allows a
    // tenth more: 200 ms against 2100 ms is 10.5 and passes.
    lines.push_back(
        {QStringLiteral("Добавить группу из 1000 блюд"), kitchen,
         QStringLiteral("группа из 100 блюд"), QStringLiteral("мс"), median(hundred),
         median(thousand), 11,
         QStringLiteral("по повторам %1–%2×").arg(*least, 0, 'f', 1).arg(*most, 0, 'f', 1)});
    d.closeAll();
}

// The office's work: the folder export against opening and storing the template as many
// times, and the price list written in blocks against the same cells written one by one.
void measureOffice(Session& s, const QString& kitchen, int runs, std::vector<Line>& lines) {
    // Holds the office profile and the saved files. Declared before office, so it is removed after
    // the office object is gone.
    QTemporaryDir work;
    spreadsheet::Office::Options o;
    o.profileFolder = work.filePath(QStringLiteral("профиль"));
    o.headless = true;
    spreadsheet::Office office(o);
    const QString exportWork = QStringLiteral("Выгрузка 30 карт в папку");
    const QString priceWork = QStringLiteral("Прайс-лист: 5000 продуктов × 5 точек");
    try {
        office.start();
    } catch (const Error& e) {
        // An office that does not start is no error of the whole run: both works appear as
        // skipped, with the reason.
        lines.push_back({exportWork, kitchen, QString(), QString(), 0, 0, 0,
                         QStringLiteral("офис не запустился: ") + e.description(), true});
        lines.push_back(
            {priceWork, kitchen, QString(), QString(), 0, 0, 0, lines.back().note, true});
        return;
    }
    Context& ctx = *s.ctx;
    Excel excel(office);
    const auto dishes = someDishes(ctx, 30);
    compose(ctx, dishes);
    const QString templ = templatePath(ctx.paths, QStringLiteral("calc.xlt"));
    int run = 0;
    bool allSaved = true;
    // The export is the first work and the template the second, the reverse of the order Line
    // wants, where the template is the base.
    const auto [exportMs, templateMs] = pairedMedianMs(
        runs,
        [&] {
            CostingCardCommands(ctx, excel)
                .CalcAllInFolder(menuTreeKeys(ctx.model), MenuDay, [](const QString&) {});
            for (const QString& m : s.prompts.messages)
                if (m.contains(QStringLiteral("Не сохранены")) ||
                    m.contains(QStringLiteral("ошибка")))
                    allSaved = false;
        },
        [&] {
            const QString folder = work.filePath(QStringLiteral("шаблон%1").arg(run));
            for (size_t i = 0; i < dishes.size(); ++i) {
                spreadsheet::Workbook book = office.openTemplate(templ);
                book.saveAs(folder + QStringLiteral("/%1.xls").arg(i));
                book.close();
            }
        },
        [&] {
            // A new number gives new folders, made here so that neither work is timed for it and
            // the files of earlier runs are not written over. folderAnswer is what the prompts
            // return when asked for a folder.
            ++run;
            s.prompts.folderAnswer = work.filePath(QStringLiteral("карты%1").arg(run));
            QDir().mkpath(s.prompts.folderAnswer);
            QDir().mkpath(work.filePath(QStringLiteral("шаблон%1").arg(run)));
            s.prompts.messages.clear();
        });
    lines.push_back({exportWork, kitchen, QStringLiteral("открыть и сохранить шаблон 30 раз"),
                     QStringLiteral("мс"), templateMs, exportMs, 1.5,
                     allSaved ? QString() : QStringLiteral("не все карты сохранены")});

    // Read once beforehand, so that both ways of writing are timed without the reading.
    const documents::PriceList list = documents::readPriceList(ctx, false);
    // This time includes making and closing the workbook, which the cell timing below leaves out,
    // so the comparison leans against the blocks.
    const double blockMs = medianMs(runs, [&] {
        spreadsheet::Workbook book = office.newWorkbook();
        spreadsheet::Sheet sheet = book.activeSheet();
        documents::writePriceList(sheet, list);
        book.close();
    });
    // Cell by cell costs the same for every row, so a few hundred rows give the whole.
    const int sampleRows = std::min<int>(300, int(list.rows.size()));
    // Two columns per point after eight others: 18 for five points.
    const int columns = 8 + 2 * int(list.points.size());
    spreadsheet::Workbook book = office.newWorkbook();
    spreadsheet::Sheet sheet = book.activeSheet();
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < sampleRows; ++r) {
        const auto& row = list.rows[size_t(r)];
        for (int c = 1; c <= columns; ++c) {
            // The kinds of cell matter here, the values little: text in column 2, a formula in
            // column 8, numbers elsewhere. The formula raises column 3 by the percentage in column
            // 7; with a price of 50 they hold 53 and 57, giving 83.21.
            if (c == 2)
                sheet.setText(10 + r, c, row.name);
            else if (c == 8)
                sheet.setFormulaR1C1(10 + r, c, QStringLiteral("=RC[-5]*(100+RC[-1])/100"));
            else
                sheet.setNumber(10 + r, c, row.Price.toDouble() + c);
        }
    }
    // Scaled up from the rows written: 300 rows in 600 ms stand for 10,000 ms over 5000 rows. The
    // max keeps an empty list from dividing by zero.
    const double cellsMs =
        double(t.nsecsElapsed()) / 1e6 * double(list.rows.size()) / std::max(1, sampleRows);
    book.close();
    lines.push_back({priceWork, kitchen, QStringLiteral("те же ячейки по одной"),
                     QStringLiteral("мс"), cellsMs, blockMs, 20,
                     QStringLiteral("по одной: %1 строк, пересчитано").arg(sampleRows), false,
                     true});
    office.stop();
}

} // namespace

int main(int argc, char** argv) {
    // runChild starts this same executable with these arguments. They are handled before the
    // QApplication below is made, so a child does none of the benchmark's own setup.
    if (argc >= 2 && QByteArray(argv[1]) == "--empty-window")
        return runEmptyWindow(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--program-start")
        return runProgramStart(argc, argv, QString::fromLocal8Bit(argv[2]));

    // Must come before QApplication, which chooses its platform when constructed. runChild copies
    // this process's environment, so the children get the same platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    bool office = true;
    // Stages of the run by name: kitchen, start, windows, groups, office.
    QStringList only;
    const auto wanted = [&only](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };
    QString cache = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-kitchens");
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // Text that is no number reads as 0 and is raised to 1. An option that lacks its value
        // falls through to the usage text and exit code 2.
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-office"))
            office = false;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--cache") && i + 1 < args.size())
            cache = args[++i];
        else {
            say(QStringLiteral("Использование: darvela-bench [--runs N] [--no-office] [--only "
                               "kitchen,start,windows,groups,office] [--cache ПАПКА]"));
            return 2;
        }
    }

    const QString sampleSource = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");
    struct Large {
        QString name, folder;
        History history;
        QString data;
    };
    std::vector<Large> larges = {
        {QStringLiteral("пять точек"), QStringLiteral("/large"), History::FivePoints, {}},
        {QStringLiteral("одна точка"), QStringLiteral("/large-one-point"), History::OnePoint, {}}};
    QString sampleData;
    try {
        QElapsedTimer t;
        t.start();
        say(QStringLiteral("Кухни: %1").arg(QDir::toNativeSeparators(cache)));
        sampleData = ensureSampleKitchen(cache + QStringLiteral("/sample"), sampleSource);
        for (Large& l : larges)
            l.data = ensureLargeKitchen(cache + l.folder, sampleSource, l.history);
        say(QStringLiteral("готовы за %1 с").arg(double(t.elapsed()) / 1000, 0, 'f', 1));
    } catch (const Error& e) {
        say(QStringLiteral("Не удалось составить кухню: ") + e.description());
        return 1;
    }

    const QString loadBefore = loadAverage();
    std::vector<Line> lines;
    try {
        Session sample(sampleData);
        std::vector<std::unique_ptr<Session>> sessions;
        for (const Large& l : larges)
            sessions.push_back(std::make_unique<Session>(l.data));
        if (wanted("kitchen"))
            for (size_t i = 0; i < larges.size(); ++i) {
                say(QStringLiteral("Образец и большая кухня, ") + larges[i].name +
                    QStringLiteral("…"));
                measureKitchens(sample, *sessions[i], larges[i].name, runs, lines);
            }
        if (wanted("start") || wanted("windows")) {
            say(QStringLiteral("Запуск…"));
            const QString emptyBase = QStringLiteral("пустое окно Qt");
            if (wanted("start"))
                for (const Large& l : larges) {
                    // Both sides run in fresh processes, so the memory this one has gathered does
                    // not count; a failed run on either side is told in the note of the time line.
                    const auto [empty, start] =
                        pairedChildren(runs, {QStringLiteral("--empty-window")},
                                       {QStringLiteral("--program-start"), l.data});
                    lines.push_back(
                        {QStringLiteral("Запуск до готового главного окна: время"), l.name,
                         emptyBase, QStringLiteral("мс"), empty.ms, start.ms, 2,
                         start.ok && empty.ok ? QString() : QStringLiteral("запуск не удался")});
                    lines.push_back({QStringLiteral("Запуск до готового главного окна: пик памяти"),
                                     l.name, emptyBase, QStringLiteral("МБ"), empty.maxRssMb,
                                     start.maxRssMb, 2});
                }
            if (wanted("windows"))
                for (size_t i = 0; i < larges.size(); ++i) {
                    say(QStringLiteral("Окна, ") + larges[i].name + QStringLiteral("…"));
                    measureWindows(*sessions[i], larges[i].name, runs, lines);
                }
        }
        if (wanted("groups"))
            for (size_t i = 0; i < larges.size(); ++i) {
                say(QStringLiteral("Группы, ") + larges[i].name + QStringLiteral("…"));
                measureGroups(*sessions[i], larges[i].name, runs, lines);
            }
        if (office && wanted("office"))
            for (size_t i = 0; i < larges.size(); ++i) {
                say(QStringLiteral("Офис, ") + larges[i].name + QStringLiteral("…"));
                measureOffice(*sessions[i], larges[i].name, runs, lines);
            }
        QStringList messages = sample.prompts.messages;
        for (const auto& s : sessions)
            messages += s->prompts.messages;
        // replace works in place, hence the copy; a carriage return would send a terminal back to
        // the start of the line.
        for (const QString& m : messages)
            say(QStringLiteral("сообщение программы: ") + QString(m).replace('\r', ' '));
    } catch (const Error& e) {
        say(QStringLiteral("Ошибка: ") + e.description());
        // What was measured before the failure is still printed, in measuring order.
        print(lines);
        return 1;
    }
    // Each work's lines together, in the order the works were first measured.
    std::vector<QString> order;
    for (const Line& l : lines)
        if (std::find(order.begin(), order.end(), l.work) == order.end())
            order.push_back(l.work);
    // Stable, so that within a work the kitchens keep their order: A, B, A, B becomes A, A, B, B.
    // Works that share a name across stages, as opening the menu window does, end up together.
    std::stable_sort(lines.begin(), lines.end(), [&order](const Line& a, const Line& b) {
        return std::find(order.begin(), order.end(), a.work) <
               std::find(order.begin(), order.end(), b.work);
    });
    print(lines);
    std::printf(
        "\nМедиана %d повторов; %d ядер; нагрузка машины (loadavg) в начале %s, в конце %s.\n",
        runs, QThread::idealThreadCount(), qPrintable(loadBefore), qPrintable(loadAverage()));
    return 0;
}
