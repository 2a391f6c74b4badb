// The data tool's re-make, as the README tells a cook to do it: edit a copy of the sample in a
// spreadsheet, delete the dish base of the data folder, and run create again.
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/startup.h"
#include "core/value_codec.h"
#include "data/sources/create.h"
#include "platform/database.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/tool_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace darvela;

using darvela::testing::copyTree;
using darvela::testing::readText;
using darvela::testing::replaced;
using darvela::testing::ToolRun;
using darvela::testing::writeText;
using Edited = darvela::testing::EditedSample;

namespace {

const QString kSample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");

ToolRun create(const QStringList& args) {
    return darvela::testing::createRun(args);
}

// Adds lines at the end of a CSV file, as a spreadsheet saves new rows.
void append(const QString& path, const QStringList& lines) {
    QString text = readText(path);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    writeText(path, text + lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// The line numbers (from 1) of the text lines of a file.
int lineCount(const QString& path) {
    return int(readText(path).trimmed().split(QLatin1Char('\n')).size());
}

// A cook's copy of the sample, and a data folder made from it once.
struct Kitchen {
    QTemporaryDir tmp;
    QString source = tmp.filePath(QStringLiteral("мои рецептуры"));
    QString folder = tmp.filePath(QStringLiteral("TRZ_Bases"));
    QString dishBase = folder + QStringLiteral("/DB/bl_base.mdb");

    explicit Kitchen(const QStringList& options = {}) {
        copyTree(kSample, source);
        const ToolRun made = create(options + QStringList{source, folder});
        EXPECT_EQ(made.code, 0) << made.err.toStdString();
    }
    QString file(const QString& name) const { return source + QLatin1Char('/') + name; }
    ToolRun remake(const QStringList& options = {}) const {
        EXPECT_TRUE(QFile::remove(dishBase));
        return create(options + QStringList{source, folder});
    }
};

// A product line of a recipe as stored: its code (l14) and names (l20, l21).
QStringList productLine(const QString& base, const QString& table, int code, int key) {
    const ValueCodec codec(key);
    Database db(base, Database::Mode::ReadOnly);
    for (const Row& r : db.query(QStringLiteral("SELECT l14, l20, l21 FROM %1 ORDER BY rowid")
                                     .arg(Database::quote(table))))
        if (codec.decode(r.text(QStringLiteral("l14"))) == QString::number(code))
            return {codec.decode(r.text(QStringLiteral("l20"))),
                    codec.decode(r.text(QStringLiteral("l21")))};
    return {};
}

} // namespace

// Item 6: a product that the source has and the folder's product base lacks would exist
// nowhere, and its dish would be costed without it. It is named with its file and line and with
// what to do, and nothing is written.
TEST(RemakeDataFolder, ANewProductOfTheSourceThatTheFolderLacksIsNamedAndNothingIsWritten) {
    Kitchen k;
    append(k.file(QStringLiteral("products.csv")), {QStringLiteral("63;Кинза свежая;Кинза;")});
    const int productLine = lineCount(k.file(QStringLiteral("products.csv")));
    append(k.file(QStringLiteral("prices.csv")),
           {QStringLiteral("63;Кинза;ООО «Овощная база №3»;300;кг;;1;01.09.2025")});
    append(k.file(QStringLiteral("dishes/supy.csv")),
           {QStringLiteral("Суп с кинзой;блюдо;;;900;250;;;варка"),
            QStringLiteral(";продукт;Картофель;;1;;100;80;"),
            QStringLiteral(";продукт;Кинза;;63;;5;4;")});

    const ToolRun r = k.remake();
    EXPECT_EQ(r.code, 1);
    const QString where =
        QStringLiteral("%1:%2: ").arg(k.file(QStringLiteral("products.csv"))).arg(productLine);
    EXPECT_TRUE(r.err.contains(where + QStringLiteral("продукта 63 «Кинза свежая» нет в базе "
                                                      "продуктов папки данных")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Добавьте его в окне продуктов")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("db011.MDB")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("db101.mdb")));
    // Once, at the product: the recipe line that uses it adds nothing.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ничего не записано")));
    EXPECT_FALSE(QFileInfo::exists(k.dishBase));
}

// Item 6, the reverse: a product that the cook added in the product window is known to the
// recipes, with the names the window gave it; one without a price row is listed as a warning.
TEST(RemakeDataFolder, AProductAddedInTheProductWindowIsKnownToTheRecipes) {
    Kitchen k;
    {
        Database products(k.folder + QStringLiteral("/DB/db011.MDB"), Database::Mode::ReadWrite);
        products.insert(QStringLiteral("dt010"),
                        {{QStringLiteral("Код"), 70},
                         {QStringLiteral("имя"), QStringLiteral("Укроп")},
                         {QStringLiteral("имя2"), QStringLiteral("Укроп свежий")},
                         {QStringLiteral("l72"), 0},
                         {QStringLiteral("Out"), 100}});
    }
    append(k.file(QStringLiteral("dishes/supy.csv")),
           {QStringLiteral("Суп с укропом;блюдо;;;901;250;;;варка"),
            QStringLiteral(";продукт;Картофель;;1;;100;80;"),
            QStringLiteral(";продукт;;;70;;5;4;")});
    const int line = lineCount(k.file(QStringLiteral("dishes/supy.csv")));

    const ToolRun r = k.remake();
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(productLine(k.dishBase, QStringLiteral("supy"), 70, ValueCodec::DefaultKey),
              (QStringList{QStringLiteral("Укроп"), QStringLiteral("Укроп свежий")}));
    // No price row in the costing base: the dish would be costed without it.
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("Предупреждение: %1:%2: у продукта 70 «Укроп свежий» нет цены")
            .arg(k.file(QStringLiteral("dishes/supy.csv")))
            .arg(line)))
        << r.err.toStdString();
    EXPECT_EQ(r.err.count(QStringLiteral("Предупреждение")), 1) << r.err.toStdString();
}

// Item 7: a dish base made anew with another key than the folder's other dish bases would read
// as empty groups. The mismatch is refused with the key to use.
TEST(RemakeDataFolder, AnotherKeyThanTheFoldersOtherDishBasesIsRefusedWithTheKeyToUse) {
    Kitchen k({QStringLiteral("--key"), QStringLiteral("5")});
    const ToolRun wrong = k.remake();
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("banket.mdb")));
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("ключом 5")));
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--key 5"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Ничего не записано")));
    EXPECT_FALSE(QFileInfo::exists(k.dishBase));

    const ToolRun right =
        create({QStringLiteral("--key"), QStringLiteral("5"), k.source, k.folder});
    ASSERT_EQ(right.code, 0) << right.err.toStdString();
    EXPECT_EQ(productLine(k.dishBase, QStringLiteral("supy"), 3, 5),
              (QStringList{QStringLiteral("Свёкла"), QStringLiteral("Свёкла столовая")}));
}

// Item 8: what a Russian spreadsheet saves, and what a cook types into it.
TEST(RemakeDataFolder, DatesWithTwoDigitYearsAsARussianSpreadsheetSavesThemAreAccepted) {
    Edited e(QStringLiteral("prices.csv"),
             [](QString t) { return t.replace(QStringLiteral(".2025"), QStringLiteral(".25")); });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    Database costing(e.folder + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(costing.query(QStringLiteral("SELECT DISTINCT Date FROM dt102 WHERE ID_Sel > 0"))
                  .front()
                  .text(QStringLiteral("Date")),
              QStringLiteral("01.09.2025"));
}

// As spreadsheets read them: 00 to 29 are of this century, 30 to 99 of the last.
TEST(RemakeDataFolder, TwoDigitYearsFrom30OnAreOfTheLastCentury) {
    Edited e(QStringLiteral("prices.csv"), [](QString t) {
        t = replaced(t, QStringLiteral("500;01.09.2025"), QStringLiteral("500;01.09.99"));
        t = replaced(t, QStringLiteral("150;01.09.2025"), QStringLiteral("150;01.09.30"));
        return replaced(t, QStringLiteral("120;01.09.2025"), QStringLiteral("120;01.09.29"));
    });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    Database costing(e.folder + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    QStringList dates;
    for (const Row& r : costing.query(QStringLiteral("SELECT Date FROM dt102 WHERE ID_Sel > 0 AND "
                                                     "KodProd <= 3 ORDER BY KodProd")))
        dates << r.text(QStringLiteral("Date"));
    EXPECT_EQ(dates, (QStringList{QStringLiteral("01.09.1999"), QStringLiteral("01.09.1930"),
                                  QStringLiteral("01.09.2029")}));
}

TEST(RemakeDataFolder, AnEmptyDishNameIsSaidToBeEmpty) {
    // The second dish of the garnishes, line 7, loses its name.
    Edited e(QStringLiteral("dishes/garniry.csv"), [](QString t) {
        return replaced(t, QStringLiteral("Каша гречневая рассыпчатая;блюдо"),
                        QStringLiteral(";блюдо"));
    });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_TRUE(e.r.err.contains(QStringLiteral("%1:7: «Блюдо» не заполнено")
                                     .arg(e.file(QStringLiteral("dishes/garniry.csv")))))
        << e.r.err.toStdString();
    EXPECT_FALSE(e.r.err.contains(QStringLiteral("уже описано")));
    // Its products are no faults of their own.
    EXPECT_EQ(e.r.err.count(QStringLiteral("garniry.csv")), 1) << e.r.err.toStdString();
}

TEST(RemakeDataFolder, LinesAreCountedAsTheSpreadsheetsRowsAfterACellWithALineBreak) {
    // The first supplier's comment takes two lines of text; the third supplier, row 4 of the
    // spreadsheet and line 5 of the text, repeats the second.
    Edited e(QStringLiteral("suppliers.csv"), [](QString t) {
        t = replaced(t, QStringLiteral("заявка до 14:00"), QStringLiteral("заявка\nдо 14:00"));
        return replaced(t, QStringLiteral("ООО «Торговый дом Продсервис»"),
                        QStringLiteral("АО «Молочный двор»"));
    });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_TRUE(e.r.err.contains(QStringLiteral("%1:4: «АО «Молочный двор»» уже есть в строке 3")
                                     .arg(e.file(QStringLiteral("suppliers.csv")))))
        << e.r.err.toStdString();
}

TEST(RemakeDataFolder, AnUnclosedQuoteIsNamedWithItsFileAndRow) {
    // Row 3 of the soups opens a quote that nothing closes.
    Edited e(QStringLiteral("dishes/supy.csv"), [](QString t) {
        return replaced(t, QStringLiteral(";продукт;Свёкла;;3;"),
                        QStringLiteral(";продукт;\"Свёкла;;3;"));
    });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_TRUE(
        e.r.err.contains(QStringLiteral("%1:3: кавычка, открытая в столбце «Название», не закрыта")
                             .arg(e.file(QStringLiteral("dishes/supy.csv")))))
        << e.r.err.toStdString();
    // The rest of the file is not quoted back, nor blamed on another file.
    EXPECT_FALSE(e.r.err.contains(QStringLiteral("Капуста"))) << e.r.err.toStdString();
    EXPECT_EQ(e.r.err.count(QLatin1Char('\n')), 2) << e.r.err.toStdString();
}

TEST(RemakeDataFolder, ALineBreakInsideADishNameIsRefused) {
    Edited e(QStringLiteral("dishes/garniry.csv"), [](QString t) {
        return replaced(t, QStringLiteral("Рис отварной;блюдо"),
                        QStringLiteral("\"Рис\nотварной\";блюдо"));
    });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_TRUE(e.r.err.contains(QStringLiteral("%1:11: «Блюдо»: перенос строки внутри ячейки")
                                     .arg(e.file(QStringLiteral("dishes/garniry.csv")))))
        << e.r.err.toStdString();
    EXPECT_EQ(e.r.err.count(QStringLiteral("garniry.csv")), 1) << e.r.err.toStdString();
}

TEST(RemakeDataFolder, ABadCharacterInADishRowIsReportedOnceAndNamedAsTheCharacterItIs) {
    // An emoji in the first dish of the soups, which has nine products.
    Edited e(QStringLiteral("dishes/supy.csv"), [](QString t) {
        return replaced(t, QStringLiteral("Борщ со сметаной;блюдо"),
                        QStringLiteral("Борщ со сметаной 🍲;блюдо"));
    });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_TRUE(e.r.err.contains(
        QStringLiteral("%1:2: символ «🍲» (U+1f372) не входит в кодовую страницу 1251")
            .arg(e.file(QStringLiteral("dishes/supy.csv")))))
        << e.r.err.toStdString();
    EXPECT_EQ(e.r.err.count(QStringLiteral("supy.csv")), 1) << e.r.err.toStdString();
}

// The program keeps costing the base it opened, deleted or not, until it is started again: a
// re-make while it runs is refused, and goes through once it is closed.
TEST(RemakeDataFolder, IsRefusedWhileTheProgramHoldsTheFolderAndGoesThroughOnceItIsClosed) {
    Kitchen k;
    {
        QTemporaryDir config;
        SettingsStore store(config.filePath(QStringLiteral("settings.json")));
        darvela::testing::ScriptedPrompts prompts;
        Context ctx(store, prompts, k.tmp.path());
        InstanceLock lock(config.filePath(QStringLiteral("lock")));
        startUp(ctx, lock, {QStringLiteral("/DIR:") + k.folder});

        const ToolRun r = k.remake();
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("открыта в программе (процесс %1 на %2, метка ")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QSysInfo::machineHostName())))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Закройте программу")));
        EXPECT_FALSE(QFileInfo::exists(k.dishBase));
    }
    const ToolRun closed = create({k.source, k.folder});
    ASSERT_EQ(closed.code, 0) << closed.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(k.dishBase));

    // The mark of a copy that crashed does not count, and is cleared.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QString held;
    {
        QLockFile live(k.tmp.filePath(QStringLiteral("live.lock")));
        ASSERT_TRUE(live.tryLock(0));
        held = readText(k.tmp.filePath(QStringLiteral("live.lock")));
    }
    const QString mark = k.folder + QStringLiteral("/DB/.darvela-crashed.lock");
    writeText(mark, QString::number(endedPid) + held.mid(held.indexOf(QLatin1Char('\n'))));
    const ToolRun after = k.remake();
    EXPECT_EQ(after.code, 0) << after.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mark));
}
