#include "core/context.h"
#include "core/instance_lock.h"
#include "core/schema_upgrade.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/value_codec.h"
#include "costing/add_dish.h"
#include "costing/dish_base.h"
#include "data/sources/composition_list.h"
#include "data/sources/create.h"
#include "platform/database.h"
#include "support/scripted_prompts.h"
#include "support/tool_runs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace darvela;
using darvela::testing::ScriptedPrompts;

using darvela::testing::copyTree;
using darvela::testing::ToolRun;

namespace {

const QString kSample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");

ToolRun create(const QStringList& args) {
    return darvela::testing::createRun(args);
}

// The program started on a data folder that create has just made from the sample.
struct StartedSample {
    QTemporaryDir tmp;
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    ScriptedPrompts prompts;
    Context ctx{store, prompts, tmp.path()};
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    int rc = 0; // create's

    StartedSample() {
        const QString target = tmp.filePath(QStringLiteral("TRZ_Bases"));
        rc = create({kSample, target}).code;
        if (rc == 0)
            startUp(ctx, lock, {QStringLiteral("/DIR:") + target});
    }
};

// Puts a new text in place of line n (from 1) of a text file.
void replaceLine(const QString& path, int n, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    ASSERT_LT(n - 1, lines.size());
    lines[n - 1] = text;
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
}

// Every file under a folder, relative path → modification time and content hash.
std::map<QString, QString> snapshot(const QString& folder) {
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] =
            QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ') +
            QString::fromLatin1(
                QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

QStringList names(const std::map<QString, QString>& files) {
    QStringList list;
    for (const auto& [name, stamp] : files)
        list << name;
    return list;
}

qint64 count(Database& db, const QString& sql, const QVariantList& params = {}) {
    return db.query(sql, params).at(0).value(0).toLongLong();
}

// The rows of one recipe, decoded, in stored order; l25 as stored.
std::vector<QStringList> recipe(Database& db, const QString& table, const QString& name,
                                const ValueCodec& codec) {
    std::vector<QStringList> rows;
    for (const Row& r : db.query(QStringLiteral("SELECT * FROM %1 WHERE l1 = ? ORDER BY rowid")
                                     .arg(Database::quote(table)),
                                 {codec.encode(name)})) {
        QStringList l;
        for (int i = 0; i < 28; ++i) {
            const QString v = r.value(i).toString();
            l << (i == 24 ? v : codec.decode(v));
        }
        rows.push_back(l);
    }
    return rows;
}

const QStringList kBaseFiles = {
    QStringLiteral("DB/bl_base.mdb"),        QStringLiteral("DB/db011.MDB"),
    QStringLiteral("DB/db101.mdb"),          QStringLiteral("DB/dop_bb/banket.mdb"),
    QStringLiteral("DB/dop_bp/detskoe.mdb"), QStringLiteral("DB/dop_calc/filial.mdb")};

QStringList sampleTemplates() {
    QStringList list;
    for (const QString& f : QDir(kSample + QStringLiteral("/Шаблоны")).entryList(QDir::Files))
        list << QStringLiteral("Шаблоны/") + f;
    return list;
}

} // namespace

TEST(CreateDataFolder, MakesTheSampleKitchenThatTheProgramStartsOn) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("TRZ_Bases"));
    const ToolRun r = create({kSample, target});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());

    // The bases and the templates and nothing else: no temporary file is left behind.
    QStringList expected = kBaseFiles + sampleTemplates();
    expected.sort();
    QStringList made = names(snapshot(target));
    made.sort();
    EXPECT_EQ(made, expected);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Шаблоны")).isDir());

    {
        Database costing(target + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
        for (const char* t : {"dt101", "dt102", "dt103", "dt104", "dt105", "Группы_ЕдИ", "Menu",
                              "Реестр_Калькуляций", "Накладные_Заголовки", "Расход_Товара"})
            EXPECT_TRUE(tbExist(costing, QString::fromUtf8(t))) << t;
        EXPECT_EQ(count(costing, QStringLiteral("SELECT COUNT(*) FROM dt101")), 3);
        // A saved menu is found by point, date and name at once: through one index of the
        // three, not by walking every row of its point.
        QStringList plan;
        for (const Row& row : costing.query(
                 QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM Menu WHERE Date = ? AND "
                                "ID_Real = ? AND NameMenu = ? ORDER BY ID"),
                 {QStringLiteral("02.03.2026"), 1, QStringLiteral("Обед")}))
            plan << row.text(QStringLiteral("detail"));
        EXPECT_TRUE(plan.join(' ').contains(
            QStringLiteral("ix_Menu_ID_Real_Date_NameMenu (ID_Real=? AND Date=? AND NameMenu=?)")))
            << plan.join(' ').toStdString();
        // A dish added finds its card's registrations in date order, and a new card's code,
        // through the register's indexes, not by reading every registration.
        const std::pair<const char*, QVariantList> lookups[] = {
            {"SELECT * FROM \"Реестр_Калькуляций\" WHERE \"Имя_Карты\" = ? ORDER BY \"Дата\", "
             "rowid",
             {QStringLiteral("Борщ")}},
            {"SELECT MAX(\"Код_Карты\") AS m FROM \"Реестр_Калькуляций\"", {}}};
        for (const auto& [sql, params] : lookups)
            for (const Row& row : costing.query(
                     QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(sql), params)) {
                const QString step = row.text(QStringLiteral("detail"));
                EXPECT_TRUE(step.contains(QStringLiteral("INDEX")) &&
                            !step.contains(QStringLiteral("TEMP B-TREE")))
                    << sql << ": " << step.toStdString();
            }
        EXPECT_EQ(count(costing, QStringLiteral("SELECT COUNT(*) FROM dt103")), 3);
        EXPECT_EQ(count(costing, QStringLiteral("SELECT COUNT(*) FROM dt105")), 7);
        // One price row per product of products.csv, and the seven rules of markups.csv, which
        // name no supplier and keep the unit's default.
        EXPECT_EQ(count(costing, QStringLiteral("SELECT COUNT(*) FROM dt102 WHERE ID_Sel > 0")),
                  62);
        EXPECT_EQ(
            count(costing, QStringLiteral("SELECT COUNT(*) FROM dt102 WHERE ID_Real IS NOT NULL "
                                          "AND ID_Sel IS NULL AND EdI = 1")),
            7);
        // The egg is priced per piece of 50 g: 11,5 per piece.
        const Row egg =
            costing
                .query(QStringLiteral("SELECT Price, Pref, Koef FROM dt102 JOIN dt105 ON "
                                      "dt105.ID = dt102.EdI WHERE KodProd = 28"))
                .at(0);
        EXPECT_DOUBLE_EQ(egg.number(QStringLiteral("Price")), 11.5);
        EXPECT_EQ(egg.text(QStringLiteral("Pref")), QStringLiteral("шт. (яйцо 50 г)"));
        EXPECT_DOUBLE_EQ(egg.number(QStringLiteral("Koef")), 0.02);
        // The buffet's markup is kept as typed: a whole percent, as the program costs it.
        EXPECT_EQ(costing.query(QStringLiteral("SELECT l2 FROM dt103 WHERE ID = 2"))
                      .at(0)
                      .text(QStringLiteral("l2")),
                  QStringLiteral("12"));
    }
    {
        Database products(target + QStringLiteral("/DB/db011.MDB"), Database::Mode::ReadOnly);
        EXPECT_EQ(count(products, QStringLiteral("SELECT COUNT(*) FROM dt010")), 62);
        const Row potato =
            products.query(QStringLiteral("SELECT * FROM dt010 WHERE Код = 1")).at(0);
        EXPECT_EQ(potato.number(QStringLiteral("l72")), 1);
        EXPECT_EQ(potato.number(QStringLiteral("Потери1")), 70); // January
        EXPECT_EQ(potato.number(QStringLiteral("Потери9")), 80); // September
        EXPECT_TRUE(potato.isNull(QStringLiteral("Список1")));
        const Row cucumber =
            products.query(QStringLiteral("SELECT * FROM dt010 WHERE Код = 7")).at(0);
        EXPECT_EQ(cucumber.number(QStringLiteral("l72")), 0);
        EXPECT_EQ(cucumber.text(QStringLiteral("Список2")), QStringLiteral("с очисткой кожицы"));
        EXPECT_EQ(cucumber.number(QStringLiteral("Потери2")), 80);
        EXPECT_TRUE(cucumber.isNull(QStringLiteral("Список3")));
        EXPECT_EQ(cucumber.number(QStringLiteral("Out")), 95);
    }
    {
        Database dishes(target + QStringLiteral("/DB/bl_base.mdb"), Database::Mode::ReadOnly);
        const ValueCodec codec(ValueCodec::DefaultKey);
        QStringList groups;
        for (const Row& g :
             dishes.query(QStringLiteral("SELECT BD_Table FROM Base_ID ORDER BY rowid")))
            groups << g.text(QStringLiteral("BD_Table"));
        EXPECT_EQ(groups,
                  QStringList({"zakuski", "supy", "vtorye", "garniry", "molochnye", "napitki"}));
        for (const QString& g : groups)
            EXPECT_EQ(count(dishes,
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE l15 LIKE ?").arg(g),
                            {codec.encode(QStringLiteral("bld")) + QLatin1Char('%')}),
                      5)
                << g.toStdString();
        // A group's dish list is read from the index alone, not from rows of 2 KB each.
        const Rows plan = dishes.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT l1, l2 FROM supy "
                                                      "WHERE l15 GLOB ? ORDER BY l1"),
                                       {QStringLiteral("*0415*")});
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan.front().text(QStringLiteral("detail")),
                  QStringLiteral("SCAN supy USING COVERING INDEX ix_supy_l1_l2_l15"));

        // "Б" is 193 in code page 1251; with the key 317 it is stored as 0510.
        EXPECT_TRUE(dishes.query(QStringLiteral("SELECT l1 FROM supy ORDER BY rowid LIMIT 1"))
                        .at(0)
                        .text(QStringLiteral("l1"))
                        .startsWith(QStringLiteral("0510")));

        const auto borsch =
            recipe(dishes, QStringLiteral("supy"), QStringLiteral("Борщ со сметаной"), codec);
        ASSERT_EQ(borsch.size(), 10u);
        const QStringList& head = borsch[0];
        EXPECT_EQ(head[1], QStringLiteral("250/10"));
        EXPECT_EQ(head[2], QStringLiteral("110"));
        EXPECT_EQ(head[12], QStringLiteral("0"));
        EXPECT_EQ(head[14], QStringLiteral("bld0001"));
        EXPECT_EQ(head[20], QStringLiteral("Борщ с капустой и картофелем, со сметаной"));
        const QStringList& beet = borsch[1];
        EXPECT_EQ(beet[12], QStringLiteral("bld0001"));
        EXPECT_EQ(beet[13], QStringLiteral("3"));
        EXPECT_EQ(beet[14], QStringLiteral("pro0003"));
        EXPECT_EQ(beet[16], QStringLiteral("50"));
        EXPECT_EQ(beet[17], QStringLiteral("40"));
        EXPECT_EQ(beet[19], QStringLiteral("Свёкла"));
        EXPECT_EQ(beet[24], QStringLiteral("0"));
        // The beet line's own nutrients for its 40 g net: protein 1,5 × 40 / 100 = 0,6, starch
        // 0,1 × 0,4 = 0,04, energy 42 × 0,4 = 16,8; position 16 feeds nothing.
        const QStringList beetValues = beet[22].split(QStringLiteral("<Str>"));
        ASSERT_EQ(beetValues.size(), data::composition::Positions);
        EXPECT_EQ(beetValues[1], QStringLiteral("0.6"));
        EXPECT_EQ(beetValues[8], QStringLiteral("0.04"));
        EXPECT_EQ(beetValues[38], QStringLiteral("16.8"));
        EXPECT_EQ(beetValues[16], QString());
        // The dish row keeps the percentages of boiling, 100 where the method says nothing
        // (position 26, sodium).
        const QStringList kept = head[22].split(QStringLiteral("<Str>"));
        ASSERT_EQ(kept.size(), data::composition::Positions);
        EXPECT_EQ(kept[1], QStringLiteral("94"));
        EXPECT_EQ(kept[38], QStringLiteral("90"));
        EXPECT_EQ(kept[26], QStringLiteral("100"));

        // Two levels of semi-finished products: the mince inside the cutlet mass inside the dish.
        const auto meatballs = recipe(dishes, QStringLiteral("vtorye"),
                                      QStringLiteral("Тефтели в томатном соусе"), codec);
        ASSERT_GE(meatballs.size(), 5u);
        EXPECT_EQ(meatballs[1][14], QStringLiteral("pfx0001"));
        EXPECT_EQ(meatballs[1][12], QStringLiteral("bld0001"));
        EXPECT_EQ(meatballs[2][14], QStringLiteral("pfx0002"));
        EXPECT_EQ(meatballs[2][12], QStringLiteral("pfx0001"));
        EXPECT_EQ(meatballs[2][1], QStringLiteral("72"));
        EXPECT_EQ(meatballs[3][14], QStringLiteral("pro0029"));
        EXPECT_EQ(meatballs[3][12], QStringLiteral("pfx0002"));
    }
    {
        Database extra(target + QStringLiteral("/DB/dop_bb/banket.mdb"), Database::Mode::ReadOnly);
        EXPECT_EQ(count(extra, QStringLiteral("SELECT COUNT(*) FROM Base_ID")), 1);
    }

    // The program starts on it without a single question, and its upgrade finds nothing to add.
    Database before(target + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    const auto menuColumns = before.columns(QStringLiteral("Menu"));
    QTemporaryDir config;
    SettingsStore store(config.filePath(QStringLiteral("settings.json")));
    ScriptedPrompts prompts;
    Context context(store, prompts, tmp.path());
    InstanceLock lock(config.filePath(QStringLiteral("lock")));
    startUp(context, lock, {QStringLiteral("/DIR:") + target});
    prompts.verifyDone();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(context.ProdConn, 2);
    EXPECT_EQ(context.CalcConn2, 4);
    EXPECT_EQ(context.connections.db(1).columns(QStringLiteral("Menu")), menuColumns);
}

TEST(CreateDataFolder, TouchesNoFileThatExists) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("data"));
    ASSERT_EQ(create({kSample, target}).code, 0);
    const auto first = snapshot(target);

    const ToolRun again = create({kSample, target});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(snapshot(target), first);
    EXPECT_EQ(again.out.count(QStringLiteral("есть, не тронут")), int(first.size()));
    EXPECT_FALSE(again.out.contains(QStringLiteral("создан")));

    // A base taken away is made anew; the others stay as they were, even when the source
    // changed meanwhile.
    QTemporaryDir source;
    copyTree(kSample, source.path());
    QFile::remove(source.filePath(QStringLiteral("markups.csv")));
    ASSERT_TRUE(QFile::remove(target + QStringLiteral("/DB/dop_bp/detskoe.mdb")));
    const ToolRun third = create({source.path(), target});
    EXPECT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_EQ(snapshot(target).size(), first.size());
    for (const auto& [name, stamp] : snapshot(target))
        if (name != QStringLiteral("DB/dop_bp/detskoe.mdb")) {
            EXPECT_EQ(stamp, first.at(name)) << name.toStdString();
        }
    EXPECT_EQ(third.out.count(QStringLiteral("создан")), 1);
    Database costing(target + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(
        count(costing, QStringLiteral("SELECT COUNT(*) FROM dt102 WHERE ID_Real IS NOT NULL")), 7);
}

TEST(CreateDataFolder, ANutrientValueThatOverflowsForARecipesMassNamesTheRecipeRow) {
    QTemporaryDir source, tmp;
    copyTree(kSample, source.path());
    // Potato's proteins per 100 g: any recipe row with more than 100 g of potato overflows.
    replaceLine(source.filePath(QStringLiteral("nutrients.csv")), 2,
                QStringLiteral("1;Картофель;1e308;0,4;1,3;15;1,2;78,6;10;20;80"));

    const QString target = tmp.filePath(QStringLiteral("data"));
    const ToolRun r = create({source.path(), target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("состав продукта для этой массы не вычисляется")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Ничего не записано")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(CreateDataFolder, ABadRowIsReportedWithFileAndLineAndNothingIsWritten) {
    struct Case {
        const char* file;
        int line;
        const char* text; // the line's new content
        const char* says;
    };
    const Case cases[] = {
        {"dishes/supy.csv", 3, ";продукт;;;777;;50;40;", "неизвестный продукт: кода 777"},
        {"prices.csv", 2, "999;;ООО «Овощная база №3»;38;кг;;500;01.09.2025",
         "неизвестный продукт: кода 999"},
        {"prices.csv", 2, "1;Картофель;ООО «Неизвестный»;38;кг;;500;01.09.2025",
         "«Поставщик»: «ООО «Неизвестный»» нет в suppliers.csv"},
        {"prices.csv", 3, "1;Картофель;ООО «Овощная база №3»;40;кг;;500;01.09.2025",
         "у продукта 1 уже есть цена в строке 2"},
        {"dishes/vtorye.csv", 5, ";продукт;Говядина;Фарш рыбный;29;;54;50;",
         "неизвестный полуфабрикат «Фарш рыбный»"},
        {"dishes/supy.csv", 2, "Борщ со сметаной;блюдо;;;110;250/десять;;;варка",
         "«Выход»: «250/десять» — не выход"},
        {"dishes/garniry.csv", 3, ";продукт;Картофель;;1;;сто;128;", "«Брутто»: «сто» — не число"},
        {"dishes/garniry.csv", 3, ";продукт;Картофель;;1;;171;12,8,5;",
         "«Нетто»: «12,8,5» — не число"},
        {"products.csv", 2, "1;Картофель α;Картофель;",
         "символ «α» (U+03b1) не входит в кодовую страницу 1251"},
        {"dop_bb/banket/dishes/banket.csv", 3, ";продукт;;;500;;41;40;",
         "неизвестный продукт: кода 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ":" + std::to_string(c.line));
        QTemporaryDir source, tmp;
        copyTree(kSample, source.path());
        const QString path = source.filePath(QString::fromUtf8(c.file));
        replaceLine(path, c.line, QString::fromUtf8(c.text));

        // A folder where one base exists already: the others must not appear either.
        const QString target = tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(target + QStringLiteral("/DB"));
        QFile::copy(kSample + QStringLiteral("/suppliers.csv"),
                    target + QStringLiteral("/DB/db101.mdb"));
        const auto before = snapshot(target);

        const ToolRun r = create({source.path(), target});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("%1:%2: ").arg(path).arg(c.line) +
                                   QString::fromUtf8(c.says)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Ничего не записано")));
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(snapshot(target), before);
        EXPECT_EQ(QDir(target + QStringLiteral("/DB"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("db101.mdb")}));
    }
}

TEST(CreateDataFolder, EncodesWithTheKeyGivenAndRefusesOneOutsideItsRange) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("data"));
    const ToolRun r = create({QStringLiteral("--key"), QStringLiteral("5"), kSample, target});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Code_Key")));
    Database dishes(target + QStringLiteral("/DB/bl_base.mdb"), Database::Mode::ReadOnly);
    // "Б", 193, plus 5.
    const QString stored =
        dishes.query(QStringLiteral("SELECT l1 FROM supy ORDER BY rowid LIMIT 1"))
            .at(0)
            .text(QStringLiteral("l1"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("0198")));
    EXPECT_EQ(ValueCodec(5).decode(stored), QStringLiteral("Борщ со сметаной"));

    for (const char* key : {"1000", "-1", "ключ"}) {
        const QString other = tmp.filePath(QStringLiteral("other"));
        const ToolRun bad =
            create({QStringLiteral("--key=") + QString::fromUtf8(key), kSample, other});
        EXPECT_NE(bad.code, 0) << key;
        EXPECT_TRUE(bad.err.contains(QStringLiteral("от 0 до 999"))) << key;
        EXPECT_FALSE(QFileInfo::exists(other)) << key;
    }
}

// The sample costed by the program itself: the units, price rows, markup rules, points and
// seasonal percentages that create wrote must give the figures a cook would work out.
TEST(CreateDataFolder, TheSampleCostsAsWorkedOutByHand) {
    StartedSample started;
    ASSERT_EQ(started.rc, 0);
    Context& ctx = started.ctx;
    ScriptedPrompts& prompts = started.prompts;
    ctx.model.recreateMenus({QStringLiteral("Основное меню")});
    const QDateTime september(QDate(2025, 9, 15), QTime(12, 0));

    // Tea with lemon, 200/15/7, at the buffet (point 2, own markup 12; rules: tea 20, lemon
    // 25), costed per gram of gross mass:
    //   tea 1 g, 95 per pack of 100 g:  95 × 1,2 × 0,01 × 1,12 = 1,2768
    //   sugar 15 g, 78 per kg:          78 × 0,001 × 1,12 × 15 = 1,3104
    //   lemon 8 g, 24 per 125 g piece:  24 × 1,25 × 0,008 × 1,12 × 8 = 2,1504
    QString yield;
    costing::Add_Bludo_To_Menu(ctx, ctx.model, QStringLiteral("Чай с лимоном"),
                               QStringLiteral("napitki"), yield, 1, 2, false, september);
    EXPECT_EQ(yield, QStringLiteral("200/15/7"));
    ASSERT_EQ(ctx.model.menu(1).Count(), 1);
    // The first dish of the empty model takes its single list.
    EXPECT_EQ(ctx.model.menu(1).Item(1).ID, QStringLiteral("1"));
    EXPECT_EQ(ctx.model.dishProdsCount(), 1);
    const colBludo& tea = ctx.model.dishProds(ctx.model.menu(1).Item(1).ID.toInt());
    ASSERT_EQ(tea.Count(), 3);
    EXPECT_NEAR(tea.Item(1).En, 1.2768, 1e-9);
    EXPECT_NEAR(tea.Item(2).En, 1.3104, 1e-9);
    EXPECT_NEAR(tea.Item(3).En, 2.1504, 1e-9);

    // Mashed potatoes in the main canteen (point 1, no markup of its own) in September: the
    // potato keeps 80 %, so its 128 g net take 128 × 100 / 80 = 160 g gross at 38 per kg,
    // 6,08; milk has a rule of -5 there: 82 × 0,95 × 0,001 × 20 = 1,558.
    yield.clear();
    costing::Add_Bludo_To_Menu(ctx, ctx.model, QStringLiteral("Картофельное пюре"),
                               QStringLiteral("garniry"), yield, 1, 1, false, september);
    ASSERT_EQ(ctx.model.menu(1).Count(), 2);
    EXPECT_EQ(ctx.model.menu(1).Item(2).ID, QStringLiteral("2"));
    const colBludo& mash = ctx.model.dishProds(ctx.model.menu(1).Item(2).ID.toInt());
    ASSERT_EQ(mash.Count(), 4);
    EXPECT_NEAR(mash.Item(1).Brutto, 160, 1e-9);
    EXPECT_NEAR(mash.Item(1).En, 6.08, 1e-9);
    EXPECT_NEAR(mash.Item(2).En, 1.558, 1e-9);
    prompts.verifyDone();
}

// With the nutrient summary on, every dish of the sample, semi-finished products of two levels
// and composite yields included, adds without a single message.
TEST(CreateDataFolder, EveryDishOfTheSampleAddsWithItsNutrients) {
    StartedSample started;
    ASSERT_EQ(started.rc, 0);
    Context& ctx = started.ctx;
    ScriptedPrompts& prompts = started.prompts;
    ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("bShowHSMenu"), QStringLiteral("1"));
    ctx.model.recreateMenus({QStringLiteral("Основное меню")});

    const costing::DishBase base = costing::connectionDishBase(ctx);
    int dishes = 0;
    for (const costing::CatalogueRow& group : costing::readCatalogue(base))
        for (const costing::DishEntry& dish :
             costing::readDishList(base, ctx.codec, group.BD_Table)) {
            QString yield;
            costing::Add_Bludo_To_Menu(ctx, ctx.model, dish.name, group.BD_Table, yield, 1, 1,
                                       false);
            ++dishes;
            const clsProds& line = ctx.model.menu(1).Item(dishes);
            EXPECT_TRUE(line.kodText().startsWith(QStringLiteral("белки - ")))
                << dish.name.toStdString();
        }
    EXPECT_EQ(dishes, 30);
    prompts.verifyDone();
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(QLatin1Char('\n')).toStdString();

    // Tea with sugar, 200: tea 1 g and sugar 15 g give protein 0,2, fat 0,051, sugars 14,97 and
    // starch 0,04; boiling keeps 94, 88, 91 and 94 %: 0,188, 0,04488, 13,6227, 0,0376.
    // Energy 3,8 × 13,6227 + 4 × 0,188 + 4,1 × 0,0376 + 9 × 0,04488 = 53,07634.
    QString tea;
    for (int i = 1; i <= dishes; ++i)
        if (ctx.model.menu(1).Item(i).FullName == QStringLiteral("Чай с сахаром"))
            tea = ctx.model.menu(1).Item(i).kodText();
    EXPECT_EQ(tea, QStringLiteral(
                       "белки - 0,2 г, жиры - 0,0 г, углеводы - 13,7 г, калорийность - 53 ккал."));
}
