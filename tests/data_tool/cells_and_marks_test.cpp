// Cells as the office reads them, dish names as the program tells them apart, a yield typed with
// a comma, and the marks that keep create from writing under a running program or another run.
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/value_codec.h"
#include "costing/add_dish.h"
#include "costing/dish_base.h"
#include "data/sources/csv_file.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/tool_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;

using darvela::testing::copyTree;
using darvela::testing::createRun;
using darvela::testing::EditedSample;
using darvela::testing::lines;
using darvela::testing::readText;
using darvela::testing::replaced;
using darvela::testing::writeText;

namespace {

const QString kSample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");

// The program started on a data folder.
struct Started {
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    darvela::testing::ScriptedPrompts prompts;
    Context ctx;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    Started(const QString& programFolder, const QString& folder)
        : ctx(store, prompts, programFolder) {
        startUp(ctx, lock, {QStringLiteral("/DIR:") + folder});
    }
};

// The mark of a running copy as QLockFile writes it, held by another process (of the program
// named) on the host named.
void writeMark(const QString& path, qint64 pid, const QString& program, const QString& host) {
    QTemporaryDir tmp;
    QString held;
    {
        QLockFile live(tmp.filePath(QStringLiteral("live.lock")));
        ASSERT_TRUE(live.tryLock(0));
        held = readText(tmp.filePath(QStringLiteral("live.lock")));
    }
    QStringList info = held.split(QLatin1Char('\n'));
    ASSERT_GE(info.size(), 3);
    info[0] = QString::number(pid);
    info[1] = program;
    info[2] = host;
    // Past the host come this machine's own identity and boot, which another machine lacks.
    if (host != QSysInfo::machineHostName())
        info = info.mid(0, 3) << QString();
    writeText(path, info.join(QLatin1Char('\n')));
}

} // namespace

// The office is asked how it cuts the same lines into cells, with the separator ";".
TEST(CellsAndMarks, CellsAreCutAsTheOfficeCutsThem) {
    QTemporaryDir tmp;
    const QString csv = tmp.filePath(QStringLiteral("cells.csv"));
    const QStringList rows = {
        QStringLiteral("a;b;c;d;e"),
        QStringLiteral("\"Российский\" сыр;2;3"),
        QStringLiteral("\"с ; внутри\" и после;2;3"),
        QStringLiteral("Сыр \"Р\";\"x\"\"y\";3"),
        QStringLiteral("\"a\"b\";x;3"),
        QStringLiteral("\"p;q\"r;2;3"),
        QStringLiteral("z;\"a\" b;3"),
        QStringLiteral("\"молоко; яйцо\";2;3"),
        QStringLiteral("  \"x;y\" ;2;3"),
        QStringLiteral(" \"k\"l;2;3"),
    };
    writeText(csv, rows.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + tmp.filePath("profile"),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):9,0,76,1"),
                  QStringLiteral("--infilter=CSV:59,34,76,1"), csv, QStringLiteral("--outdir"),
                  tmp.filePath(QStringLiteral("out"))});
    ASSERT_TRUE(office.waitForFinished(120000));
    const QStringList byOffice =
        readText(tmp.filePath(QStringLiteral("out/cells.csv"))).split(QLatin1Char('\n'));

    data::Problems problems;
    const data::CsvFile f = data::CsvFile::read(csv, problems);
    ASSERT_TRUE(problems.empty()) << problems.list().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(f.allRecords().size(), size_t(rows.size() - 1));
    for (size_t i = 0; i < f.allRecords().size(); ++i) {
        QStringList office = byOffice.value(qsizetype(i) + 1).split(QLatin1Char('\t'));
        while (!office.isEmpty() && office.last().isEmpty())
            office.removeLast();
        EXPECT_EQ(f.allRecords()[i].cells, office) << rows[qsizetype(i) + 1].toStdString();
    }
}

TEST(CellsAndMarks, ACellThatBeginsWithAQuoteKeepsItsQuotesWhereTheOfficeKeepsThem) {
    EditedSample e(QStringLiteral("products.csv"), [](const QString& t) {
        return replaced(t, QStringLiteral("26;Сыр «Российский»;Сыр;"),
                        QStringLiteral("26;\"Российский\" сыр;Сыр;"));
    });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    Database products(e.folder + QStringLiteral("/DB/db011.MDB"), Database::Mode::ReadOnly);
    EXPECT_EQ(products.query(QStringLiteral("SELECT имя2 FROM dt010 WHERE Код = 26"))
                  .at(0)
                  .text(QStringLiteral("имя2")),
              QStringLiteral("\"Российский\" сыр"));

    // The office reads two cells here, and the second stands right of the last column.
    EditedSample two(QStringLiteral("suppliers.csv"), [](const QString& t) {
        return replaced(t, QStringLiteral("АО «Молочный двор»;молоко, молочные продукты, яйцо"),
                        QStringLiteral("АО «Молочный двор»;\"с ; внутри\" и после"));
    });
    EXPECT_EQ(two.r.code, 1);
    EXPECT_TRUE(lines(two.r.err).value(0).startsWith(
        QStringLiteral("%1:3: «внутри\" и после» стоит правее последнего столбца «Комментарий»")
            .arg(two.file(QStringLiteral("suppliers.csv")))))
        << two.r.err.toStdString();
}

// Two recipes whose names differ in letter case are two; two that only look alike are two as
// well, and the cook hears of it. A yield typed with a comma is shown with it.
TEST(CellsAndMarks, DishNamesAreToldApartAsTheProgramTellsThemAndAYieldKeepsItsComma) {
    EditedSample e(QStringLiteral("dishes/garniry.csv"), [](const QString& t) {
        return replaced(
            t, QStringLiteral("Картофельное пюре;блюдо;Картофельное пюре на молоке;;312;150;"),
            QStringLiteral("картофельное пюре;блюдо;Пюре;;301;100;;;\n"
                           ";продукт;Картофель;;1;;171;128;\n"
                           "Kартофельное пюре;блюдо;Пюре;;302;100;;;\n"
                           ";продукт;Картофель;;1;;171;128;\n"
                           "Картофельное пюре;блюдо;Картофельное пюре на молоке;;312;"
                           "250,5;"));
    });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    EXPECT_EQ(lines(e.r.err),
              QStringList{
                  QStringLiteral("Предупреждение: %1:4: блюдо «Kартофельное пюре» выглядит так же, "
                                 "как «картофельное пюре» из строки 2, но это другое имя; в "
                                 "«Kартофельное пюре» 1-й знак — латинская буква «K» (U+004b): в "
                                 "программе будут два блюда, на вид одинаковых")
                      .arg(e.file(QStringLiteral("dishes/garniry.csv")))});

    Started p(e.tmp.path(), e.folder);
    const costing::DishBase base = costing::connectionDishBase(p.ctx);
    QStringList names;
    QString yield;
    for (const costing::DishEntry& d :
         costing::readDishList(base, p.ctx.codec, QStringLiteral("garniry"))) {
        names << d.name;
        if (d.name == QStringLiteral("Картофельное пюре"))
            yield = d.yield;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("картофельное пюре")));
    EXPECT_TRUE(names.contains(QStringLiteral("Kартофельное пюре")));
    EXPECT_TRUE(names.contains(QStringLiteral("Картофельное пюре")));
    EXPECT_EQ(yield, QStringLiteral("250,5"));

    // Added with the recipe's own yield, the menu line carries it as shown, and both read it as
    // one number: the potato keeps its 128 g net of the recipe's own yield.
    p.ctx.model.recreateMenus({QStringLiteral("Основное меню")});
    QString typed;
    costing::Add_Bludo_To_Menu(p.ctx, p.ctx.model, QStringLiteral("Картофельное пюре"),
                               QStringLiteral("garniry"), typed, 1, 1, false,
                               QDateTime(QDate(2025, 3, 15), QTime(12, 0)));
    ASSERT_EQ(p.ctx.model.menu(1).Count(), 1);
    EXPECT_EQ(p.ctx.model.menu(1).Item(1).out, QStringLiteral("250,5"));
    const colBludo& mash = p.ctx.model.dishProds(p.ctx.model.menu(1).Item(1).ID.toInt());
    ASSERT_GE(mash.Count(), 1);
    EXPECT_NEAR(mash.Item(1).Netto, 128, 1e-9);
    p.prompts.verifyDone();

    // So a product row that names its dish in other letters names another dish.
    EditedSample other(QStringLiteral("dishes/garniry.csv"), [](const QString& t) {
        return replaced(t, QStringLiteral("\n;продукт;Картофель;;1;;171;128;"),
                        QStringLiteral("\nкартофельное пюре;продукт;Картофель;;1;;171;128;"));
    });
    EXPECT_EQ(other.r.code, 1);
    EXPECT_EQ(lines(other.r.err).value(0).toStdString(),
              QStringLiteral("%1:3: строка блюда «картофельное пюре» должна стоять перед его "
                             "составом; блюдо выше — «Картофельное пюре»: имена, различающиеся "
                             "регистром букв, — разные блюда")
                  .arg(other.file(QStringLiteral("dishes/garniry.csv")))
                  .toStdString());
}

// The mark of a running copy lies in the data folder, beside DB: deleting DB, as a cook may to
// make the bases anew, leaves it. A mark that an older copy left in DB still counts.
TEST(CellsAndMarks, DeletingTheFolderOfTheBasesLeavesTheMarkOfTheRunningProgram) {
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("s"));
    const QString folder = tmp.filePath(QStringLiteral("TRZ_Bases"));
    copyTree(kSample, source);
    ASSERT_EQ(createRun({source, folder}).code, 0);
    {
        Started p(tmp.path(), folder);
        ASSERT_TRUE(QDir(folder + QStringLiteral("/DB")).removeRecursively());
        const auto r = createRun({source, folder});
        EXPECT_EQ(r.code, 1);
        const QString mark = QStringLiteral("%1/.darvela-%2-%3.lock")
                                 .arg(folder, QSysInfo::machineHostName())
                                 .arg(QCoreApplication::applicationPid());
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("открыта в программе (процесс %1 на %2, метка %3)")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QSysInfo::machineHostName(), mark)))
            << r.err.toStdString();
        EXPECT_TRUE(lines(r.err).contains(
            QStringLiteral("Метка %1 исчезнет сама, когда программа закроется.").arg(mark)));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/DB")));
    }
    // A copy of another computer: nothing here can tell whether it still runs, so the cook is
    // told which file to delete, and when.
    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(live.waitForStarted());
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/DB")));
    const QString older = folder + QStringLiteral("/DB/.darvela-kassa-4711.lock");
    writeMark(older, live.processId(), QStringLiteral("darvela"), QStringLiteral("kassa"));
    const auto r = createRun({source, folder});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(lines(r.err).contains(
        QStringLiteral("Метку %1 удалите сами, только если программа на kassa уже закрыта "
                       "(например, тот компьютер выключили при открытой программе): метку "
                       "закрытой программы с другого компьютера отсюда не отличить от метки "
                       "открытой.")
            .arg(older)))
        << r.err.toStdString();
    live.kill();
    live.waitForFinished();
}

// Two runs at once would write the same bases over each other; the second is told.
TEST(CellsAndMarks, ASecondCreateIntoOneFolderIsToldThatAnotherRuns) {
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("s"));
    const QString folder = tmp.filePath(QStringLiteral("TRZ_Bases"));
    copyTree(kSample, source);
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    const QString mark = folder + QStringLiteral("/.darvela-create.lck");
    writeMark(mark, other.processId(), QStringLiteral("sleep"), QSysInfo::machineHostName());
    const auto r = createRun({source, folder});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lines(r.err),
              QStringList{QStringLiteral("create: в папку данных %1 сейчас пишет другой запуск "
                                         "create (процесс %2 на %3, метка %4). Дождитесь его конца "
                                         "и запустите create снова. Ничего не записано.")
                              .arg(folder)
                              .arg(other.processId())
                              .arg(QSysInfo::machineHostName(), mark)});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/DB/db101.mdb")));

    // Once that run has ended its mark counts no more.
    other.kill();
    other.waitForFinished();
    const auto after = createRun({source, folder});
    EXPECT_EQ(after.code, 0) << after.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mark));
}

// A template open in the office while create runs has the office's mark beside it.
TEST(CellsAndMarks, TheOfficesMarkOfAnOpenTemplateIsNotCopied) {
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("s"));
    const QString folder = tmp.filePath(QStringLiteral("TRZ_Bases"));
    copyTree(kSample, source);
    writeText(source + QStringLiteral("/Шаблоны/.~lock.calc.xlt#"),
              QStringLiteral(",повар,kuhnya,04.01.2027 10:00,file:///home/povar/.config;"));
    const auto r = createRun({source, folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Шаблоны/calc.xlt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Шаблоны/.~lock.calc.xlt#")));
}
