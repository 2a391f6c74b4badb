#include "convert/foreign_files.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "core/startup.h"
#include "costing/preliminary_costing.h"
#include "data/access/convert.h"
#include "menus/menu_store.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "support/scripted_prompts.h"
#include "support/tool_runs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace darvela;
using darvela::testing::ScriptedPrompts;

using darvela::testing::copyTree;
using darvela::testing::ToolRun;
using darvela::testing::userTables;

namespace {

// The sample Access kitchen is not part of the project; a run without it skips these tests.
QString samplesFolder() {
    return darvela::testing::kitchenFolder();
}

QJsonObject expectedOf(const QString& folder) {
    QFile f(folder + QStringLiteral("/expected.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

#define REQUIRE_SAMPLES(expected)                                                                  \
    const QString samples = samplesFolder();                                                       \
    const QJsonObject expected = expectedOf(samples);                                              \
    if (expected.isEmpty())                                                                        \
        GTEST_SKIP() << "no sample Access folder at " << samples.toStdString()                     \
                     << " (the shared folder beside the project, or DARVELA_SHARED)";

ToolRun convert(const QString& from, const QString& to) {
    return darvela::testing::convertRun(from, to);
}

// Every file of a folder with its content and permissions: a folder only read stays equal.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + ' ' +
            QByteArray::number(int(f.permissions())) + ' ' +
            it.fileInfo().lastModified().toString(Qt::ISODateWithMs).toUtf8();
    }
    return files;
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The columns of every index of a table, as "col" or "col1,col2".
QStringList indexedColumns(Database& db, const QString& table) {
    QStringList out;
    for (const Row& x :
         db.query(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {table})) {
        QStringList cols;
        for (const Row& c : db.query(QStringLiteral("SELECT name FROM pragma_index_info(?) "
                                                    "ORDER BY seqno"),
                                     {x.text(QStringLiteral("name"))}))
            cols << c.text(QStringLiteral("name"));
        out << cols.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

TEST(ConvertAccess, TheSampleKitchenComesAcrossWhole) {
    REQUIRE_SAMPLES(expected);
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("новая"));
    const auto before = snapshot(samples);

    const ToolRun r = convert(samples, target);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(snapshot(samples), before);

    // Every table of every base, with the row counts that Access shows.
    const QJsonObject rows = expected.value(QStringLiteral("rows")).toObject();
    ASSERT_FALSE(rows.isEmpty());
    for (auto file = rows.begin(); file != rows.end(); ++file) {
        SCOPED_TRACE(file.key().toStdString());
        Database db(target + QStringLiteral("/DB/") + file.key(), Database::Mode::ReadOnly);
        const QJsonObject counts = file.value().toObject();
        QStringList wanted = counts.keys();
        wanted.sort();
        EXPECT_EQ(userTables(db), wanted);
        for (auto t = counts.begin(); t != counts.end(); ++t) {
            const Rows n = db.query(
                QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(Database::quote(t.key())));
            EXPECT_EQ(n.front().number(QStringLiteral("n")), t.value().toInt())
                << t.key().toStdString();
            EXPECT_TRUE(
                r.out.contains(QStringLiteral("    %1: %2\n").arg(t.key()).arg(t.value().toInt())))
                << t.key().toStdString();
        }
    }
    // Files that are no bases are copied as they are.
    for (const char* name : {"README.md", "expected.json"})
        EXPECT_EQ(contentOf(target + QLatin1Char('/') + QLatin1String(name)),
                  contentOf(samples + QLatin1Char('/') + QLatin1String(name)));

    Database calc(target + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadWrite);
    // A date keeps its time of day; a menu date stays the text it was.
    const Row head =
        calc.query(QStringLiteral("SELECT typeof(\"Дата_Операции\") AS t, "
                                  "\"Дата_Операции\" AS d FROM \"Накладные_Заголовки\""))
            .front();
    EXPECT_EQ(head.text(QStringLiteral("t")), "text");
    EXPECT_EQ(head.text(QStringLiteral("d")), "2024-03-05 14:30:15");
    EXPECT_EQ(calc.query(QStringLiteral("SELECT DISTINCT Date FROM Menu"))
                  .front()
                  .text(QStringLiteral("Date")),
              "05.03.2024");
    // Markup rules carry no supplier and price rows no point: NULL in Access stays NULL.
    EXPECT_EQ(calc.query(QStringLiteral("SELECT COUNT(*) AS n FROM dt102 WHERE Kol IS NOT NULL"))
                  .front()
                  .number(QStringLiteral("n")),
              0);

    // The literal defaults of the file: 0 for supplier and point of sale, unit 1.
    const qint64 row = calc.insert(QStringLiteral("dt102"), {{QStringLiteral("KodProd"), 99}});
    const Row added =
        calc.query(QStringLiteral("SELECT ID_Sel, ID_Real, EdI FROM dt102 WHERE rowid = ?"), {row})
            .front();
    EXPECT_EQ(added.value(QStringLiteral("ID_Sel")), QVariant(qint64(0)));
    EXPECT_EQ(added.value(QStringLiteral("ID_Real")), QVariant(qint64(0)));
    EXPECT_EQ(added.value(QStringLiteral("EdI")), QVariant(qint64(1)));

    // A new point of sale must not take over the rules and menus of one that was deleted:
    // its key lies above every key given and every key still referred to.
    const qint64 point =
        calc.insert(QStringLiteral("dt103"), {{QStringLiteral("l1"), QStringLiteral("Новая")}});
    const Row highest =
        calc.query(QStringLiteral("SELECT MAX(m) AS m FROM (SELECT MAX(ID) AS m FROM dt103 "
                                  "WHERE ID <> ?1 UNION ALL SELECT MAX(ID_Real) FROM dt102 "
                                  "UNION ALL SELECT MAX(ID_Real) FROM Menu)"),
                   {point})
            .front();
    EXPECT_GT(point, qint64(highest.number(QStringLiteral("m"))));

    // The indexes the program's queries rely on.
    EXPECT_TRUE(indexedColumns(calc, QStringLiteral("dt102")).contains(QStringLiteral("KodProd")));
    for (const char* c : {"ID_Real", "Date", "NameMenu"})
        EXPECT_TRUE(indexedColumns(calc, QStringLiteral("Menu")).contains(QLatin1String(c))) << c;
    Database dishes(target + QStringLiteral("/DB/bl_base.mdb"), Database::Mode::ReadOnly);
    for (const char* t : {"gr1", "gr2"})
        EXPECT_TRUE(indexedColumns(dishes, QLatin1String(t)).contains(QStringLiteral("l1,l2,l15")))
            << t;
}

TEST(ConvertAccess, TheProgramStartsOnTheConvertedKitchenAndReadsItsMenuAndDishes) {
    REQUIRE_SAMPLES(expected);
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("TRZ_Bases"));
    ASSERT_EQ(convert(samples, target).code, 0);

    SettingsStore store(work.filePath(QStringLiteral("settings.json")));
    // The dish base was written with its own key; the program reads it with that key.
    Settings(store).Save_Reg(Settings::Bl, QStringLiteral("Code_Key"),
                             QString::number(expected.value(QStringLiteral("Code_Key")).toInt()));
    ScriptedPrompts prompts;
    Context context(store, prompts, work.path());
    InstanceLock lock(work.filePath(QStringLiteral("lock")));
    // No question at all: the bases open and the old costing base is upgraded in place.
    startUp(context, lock, {QStringLiteral("/DIR:") + target});
    prompts.verifyDone();
    EXPECT_EQ(context.codec.key(), expected.value(QStringLiteral("Code_Key")).toInt());

    Connections& c = context.connections;
    const QString pointName = expected.value(QStringLiteral("point")).toString();
    const Rows points =
        c.db(1).query(QStringLiteral("SELECT ID FROM dt103 WHERE l1 = ?"), {pointName});
    ASSERT_EQ(points.size(), 1u);
    const qint64 point = qint64(points.front().number(QStringLiteral("ID")));

    // The saved menu of that day and point, its dishes in the order they were saved.
    const QJsonObject menu = expected.value(QStringLiteral("saved_menu")).toObject();
    const Rows names = c.db(1).query(
        QStringLiteral("SELECT DISTINCT NameMenu FROM Menu WHERE Date = ? AND ID_Real = ?"),
        {menu.value(QStringLiteral("date")).toString(), point});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front().text(QStringLiteral("NameMenu")),
              menu.value(QStringLiteral("name")).toString());
    QStringList saved;
    for (const Row& r : c.db(1).query(
             QStringLiteral("SELECT NameBl FROM Menu WHERE Date = ? AND ID_Real = ? AND NameMenu "
                            "= ? ORDER BY ID"),
             {menu.value(QStringLiteral("date")).toString(), point,
              menu.value(QStringLiteral("name")).toString()}))
        if (!saved.contains(r.text(QStringLiteral("NameBl"))))
            saved << r.text(QStringLiteral("NameBl"));
    QStringList wanted;
    for (const QJsonValue& v : menu.value(QStringLiteral("dishes")).toArray())
        wanted << v.toString();
    EXPECT_EQ(saved, wanted);

    // The program's own loader brings the same dishes back into a menu, in that order.
    MenuModel loaded;
    loaded.recreateMenus({menu.value(QStringLiteral("name")).toString()});
    menus::MenuStore(context).ReadMenuFromBase(
        loaded,
        QDate::fromString(menu.value(QStringLiteral("date")).toString(),
                          QStringLiteral("dd.MM.yyyy")),
        int(point), menu.value(QStringLiteral("name")).toString(), 1);
    QStringList shown;
    for (int i = 1; i <= loaded.menu(1).Count(); ++i)
        shown << loaded.menu(1).Item(i).FullName;
    EXPECT_EQ(shown, wanted);

    // Its stored line prices still add up to the dish prices, so no figure lost a bit:
    // 9.93427618176 + 52.234260055152 + 30.677689127512 + 0.5310102952 + 51.947767872
    // + 29.76340385088 + 0.317175732566 + 1.063113456888 = 176.468696572 -> 176,47.
    const Rows sum = c.db(1).query(
        QStringLiteral("SELECT SUM(Price) AS s FROM Menu WHERE NameBl = ? AND Date = ?"),
        {QStringLiteral("Ёрш жареный 2"), menu.value(QStringLiteral("date")).toString()});
    EXPECT_NEAR(sum.front().number(QStringLiteral("s")), 176.468696572, 1e-9);

    // The price rule gives the dish prices the kitchen had, at that point with default
    // options; the clock stands at the saved menu's day. One line of the first dish by hand:
    // flour, 239.442 a kilogram from its supplier with 5 % delivery markup, 0.001 kg a gram,
    // the point's own 12,5 % taken as 12 %, 35.28 g gross:
    // 239.442 * 1.05 * 0.001 * 1.12 * 35.28 = 9.93427618176, the price saved in its menu.
    costing::PreliminaryCosting preliminary(context);
    ASSERT_EQ(preliminary.bases().size(), 2u);
    const QDateTime day(QDate::fromString(menu.value(QStringLiteral("date")).toString(),
                                          QStringLiteral("dd.MM.yyyy")),
                        QTime(12, 0));
    for (const QJsonValue& v : expected.value(QStringLiteral("dish_prices")).toArray()) {
        const QJsonObject dish = v.toObject();
        SCOPED_TRACE(dish.value(QStringLiteral("dish")).toString().toStdString());
        ASSERT_TRUE(preliminary.cost(dish.value(QStringLiteral("group")).toString(),
                                     dish.value(QStringLiteral("dish")).toString(), QString(),
                                     int(point), day));
        std::optional<double> price;
        for (const costing::CardRow& row : preliminary.card()) {
            if (row.total && row.name == QStringLiteral("Продажная цена одного блюда"))
                price = row.sum;
            // The card shows the cost of 100 dishes: 9.93427618176 * 100.
            if (row.name == QStringLiteral("Мука, сорт 11") &&
                dish.value(QStringLiteral("dish")).toString() == QStringLiteral("Ёрш жареный 2")) {
                EXPECT_NEAR(row.sum.value_or(0), 993.427618176, 1e-9);
            }
        }
        ASSERT_TRUE(price.has_value());
        EXPECT_EQ(numbers::format(*price, QStringLiteral("0.00")),
                  dish.value(QStringLiteral("price")).toString());
    }
    prompts.verifyDone();
}

TEST(ConvertAccess, DamagedAndTruncatedBasesFailAloneAndLeaveNothing) {
    REQUIRE_SAMPLES(expected);
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old + QStringLiteral("/DB/dop_bb"));
    const QByteArray costing = contentOf(samples + QStringLiteral("/DB/db101.mdb"));
    const QByteArray dishes = contentOf(samples + QStringLiteral("/DB/bl_base.mdb"));
    const auto put = [&](const QString& name, const QByteArray& content) {
        QFile f(old + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // Cut in the middle of a page; cut at a page boundary before the tables' pages; the catalogue
    // pages overwritten; a file with the name of a base that is neither base.
    put(QStringLiteral("DB/db101.mdb"), costing.left(100000));
    put(QStringLiteral("DB/dop_bb/обрезана.mdb"), dishes.left(20 * 4096));
    QByteArray scrambled = dishes;
    for (qsizetype i = 2 * 4096; i < 3 * 4096; ++i)
        scrambled[i] = char((i * 7919) & 0xff);
    put(QStringLiteral("DB/bl_base.mdb"), scrambled);
    put(QStringLiteral("DB/пустая.mdb"), QByteArray("not a base"));
    QFile::copy(samples + QStringLiteral("/DB/db011.MDB"), old + QStringLiteral("/DB/db011.MDB"));
    put(QStringLiteral("заметки.txt"), QByteArray("цены с марта"));
    const auto before = snapshot(old);

    const QString target = work.filePath(QStringLiteral("новая"));
    const ToolRun r = convert(old, target);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(snapshot(old), before);
    for (const QString& name :
         {QStringLiteral("DB/db101.mdb"), QStringLiteral("DB/bl_base.mdb"),
          QStringLiteral("DB/dop_bb/обрезана.mdb"), QStringLiteral("DB/пустая.mdb")}) {
        EXPECT_TRUE(r.err.contains(name + QStringLiteral(": не преобразован: ")))
            << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + name)) << name.toStdString();
    }
    EXPECT_TRUE(r.err.contains(QStringLiteral("DB/db101.mdb: не преобразован: файл обрезан")));
    // The good base and the other file still come across, and no temporary file is left.
    EXPECT_TRUE(r.out.contains(QStringLiteral("    dt010: 30\n")));
    EXPECT_EQ(contentOf(target + QStringLiteral("/заметки.txt")), QByteArray("цены с марта"));
    QStringList left;
    QDirIterator it(target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << QDir(target).relativeFilePath(it.next());
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("DB/db011.MDB"), QStringLiteral("заметки.txt")}));
}

// A new folder named through a link to the old one still lies in the old one.
TEST(ConvertAccess, ANewFolderReachedThroughALinkIntoTheOldOneIsRefused) {
    REQUIRE_SAMPLES(expected);
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    copyTree(samples, old);
    const QString link = work.filePath(QStringLiteral("ссылка"));
    ASSERT_TRUE(QFile::link(old, link));
    const auto before = snapshot(old);
    for (const QString& inside :
         {link + QStringLiteral("/DB/новая"), link + QStringLiteral("/DB/../новая")}) {
        const ToolRun refused = convert(old, inside);
        EXPECT_EQ(refused.code, 2) << inside.toStdString();
    }
    EXPECT_EQ(snapshot(old), before);
}

TEST(ConvertAccess, NeverOverwritesAndNeverWritesIntoTheOldFolder) {
    REQUIRE_SAMPLES(expected);
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("новая"));
    QDir().mkpath(target + QStringLiteral("/DB"));
    {
        QFile f(target + QStringLiteral("/DB/db011.MDB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const ToolRun r = convert(samples, target);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("DB/db011.MDB: не преобразован")));
    EXPECT_EQ(contentOf(target + QStringLiteral("/DB/db011.MDB")), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/DB/db101.mdb")));

    // A new folder inside the old one, or the old one itself, is refused before anything.
    const auto before = snapshot(samples);
    for (const QString& inside : {samples, samples + QStringLiteral("/DB/новая")}) {
        const ToolRun refused = convert(samples, inside);
        EXPECT_EQ(refused.code, 2) << inside.toStdString();
    }
    EXPECT_EQ(snapshot(samples), before);
}
