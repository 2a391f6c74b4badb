/*
 * Runs the program start against throwaway data folders and checks what is opened, altered on
 * disk, shown or thrown. DataFolder lays down three small SQLite bases, and Start bundles one run:
 * its own settings, prompts, context and lock. A test queues the prompts it expects, calls the
 * start, then calls verifyDone; a start that is refused ends in ProgramEnd. Further tests use the
 * same pieces, or a settings store alone, for the command line, the menu variants, stored
 * settings, switching a connection to another base and the upgrade of the costing base.
 */
#include "core/base_paths.h"
#include "core/context.h"
#include "core/instance_lock.h"
#include "core/schema_upgrade.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/database.h"
#include "platform/error.h"
#include "support/qt_print.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::ScriptedPrompts;

namespace {

// Creates the file if it is not there and runs the whole script, which may hold several
// statements. The connection closes on return, so the program later opens a base that nothing else
// holds.
void makeBase(const QString& path, const char* sql) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

// A data folder of three minimal bases; the costing base in its old layout, without the
// columns of the saved menus that came later and without the card register.
struct DataFolder {
    // The folder and its contents are removed when this member is destroyed. Declare the
    // DataFolder before the Start that opens its bases, so that the bases are closed before their
    // files go.
    QTemporaryDir dir;
    QString bases() const { return dir.filePath(QStringLiteral("TRZ_Bases/DB")); }
    DataFolder() {
        // SQLite creates a missing file but no missing folder, so the path has to exist before the
        // first makeBase.
        QDir().mkpath(bases());
        makeBase(bases() + QStringLiteral("/db101.mdb"),
                 "CREATE TABLE dt104(ID INTEGER PRIMARY KEY);"
                 "CREATE TABLE \"Группы_ЕдИ\"(ID INTEGER PRIMARY KEY);"
                 "CREATE TABLE dt103(ID INTEGER PRIMARY KEY, l1 TEXT, l2 TEXT);"
                 "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, NameMenu TEXT, Code_Dish TEXT);");
        makeBase(bases() + QStringLiteral("/db011.mdb"), "CREATE TABLE dt010(ID INTEGER);");
        makeBase(bases() + QStringLiteral("/bl_base.mdb"),
                 "CREATE TABLE Base_ID(BD_Table TEXT, BD_Name TEXT);");
    }
};

// The members are built in the order they are declared: store and lock need the path of config,
// and context needs store and prompts. Moving one above what it depends on would use an object not
// yet built. As config differs for each Start, two runs share neither settings nor lock unless a
// test arranges it.
struct Start {
    QTemporaryDir config;
    SettingsStore store{config.filePath(QStringLiteral("settings.json"))};
    ScriptedPrompts prompts;
    Context context;
    InstanceLock lock{config.filePath(QStringLiteral("lock"))};
    explicit Start(const QString& programFolder) : context(store, prompts, programFolder) {}
    void start(const QString& dataFolder) {
        // The switch and the folder form one argument, so a blank in a temporary path does not
        // split it.
        startUp(context, lock, {QStringLiteral("/DIR:") + dataFolder});
    }
};

} // namespace

TEST(StartUp, OpensFourConnectionsAndUpgradesAnOldCostingBase) {
    DataFolder data;
    Start run(data.dir.path());
    run.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    run.prompts.verifyDone();

    EXPECT_EQ(run.context.ProdConn, 2); // db011.MDB was found as db011.mdb
    EXPECT_EQ(run.context.CalcConn2, 4);
    // Compares addresses, not paths: number 4 is a second name for the costing connection, not a
    // second connection to the same file.
    EXPECT_EQ(&run.context.connections.db(4), &run.context.connections.db(1));
    EXPECT_TRUE(run.context.connections.db(3).readOnly());
    // The settings of this run are new and hold no variants, so the three default ones apply.
    EXPECT_EQ(run.context.MenuTypeNames,
              QStringList({QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                           QStringLiteral("Банкетное меню")}));

    Database& costing = run.context.connections.db(1);
    QStringList menuColumns;
    for (const auto& [name, type] : costing.columns(QStringLiteral("Menu")))
        menuColumns << name + QLatin1Char(' ') + type;
    // The first three columns come from makeBase. The other eight were appended by the upgrade,
    // and their order here is the order in which it adds them.
    EXPECT_EQ(
        menuColumns,
        QStringList({"ID INTEGER", "NameMenu TEXT", "Code_Dish TEXT", "Реестр_Код INTEGER",
                     "Код_Карты INTEGER", "Код_Калькуляции INTEGER", "Дата_Утв DATETIME",
                     "Дата_Сост DATETIME", "sOut TEXT", "Хим_состав TEXT", "Кол_порц DOUBLE"}));
    EXPECT_TRUE(costing.hasTable(QStringLiteral("Реестр_Калькуляций")));
    // sOut refuses the empty text; Code_Dish takes it.
    EXPECT_THROW(costing.exec("INSERT INTO Menu(sOut) VALUES ('')"), Error);
    costing.exec("INSERT INTO Menu(Code_Dish) VALUES ('')");
    // The register's key starts again at 1 once it is emptied.
    costing.exec("INSERT INTO \"Реестр_Калькуляций\"(\"Код_Карты\") VALUES (1)");
    costing.exec("DELETE FROM \"Реестр_Калькуляций\"");
    // The key column must not be AUTOINCREMENT: SQLite would then remember the deleted 1 and give
    // 2. A plain integer key takes the largest one present plus one, which is 1 in an empty table.
    costing.exec("INSERT INTO \"Реестр_Калькуляций\"(\"Код_Карты\") VALUES (1)");
    EXPECT_EQ(costing.query("SELECT max(\"Код\") AS k FROM \"Реестр_Калькуляций\"")
                  .at(0)
                  .number(QStringLiteral("k")),
              1);

    // A second start changes nothing and shows nothing.
    Start again(data.dir.path());
    // This run has a lock file of its own, so it is not taken for a second copy although the first
    // run still has the bases open. What it meets is a costing base already upgraded.
    again.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    again.prompts.verifyDone();
}

TEST(StartUp, MissingBasesAreListedAndEndTheProgram) {
    DataFolder data;
    QFile::remove(data.bases() + QStringLiteral("/bl_base.mdb"));
    QFile::rename(data.bases() + QStringLiteral("/db101.mdb"),
                  data.bases() + QStringLiteral("/.db101.mdb")); // a hidden file counts as missing
    Start run(data.dir.path());
    // Both missing bases are named in a single message, with their full paths, so the user need
    // not restart to learn of the second one. The tail gives the procedures and the error number.
    run.prompts.expectMessage(
        QStringLiteral("Нет полного комплекта баз\r\rотсутствует база "
                       "калькуляций - ") +
        data.bases() + QStringLiteral("/db101.mdb\rотсутствует база блюд - ") + data.bases() +
        QStringLiteral("/bl_base.mdb\rStart_UP\rMain\rКод: 0"));
    EXPECT_THROW(run.start(data.dir.filePath(QStringLiteral("TRZ_Bases"))), ProgramEnd);
    run.prompts.verifyDone();
    // The title is recorded apart from the text, in the order of showing, so index 0 belongs to
    // the message above.
    EXPECT_EQ(run.prompts.titles.value(0), QStringLiteral("Тарвенд"));
}

TEST(StartUp, AFileThatIsNoBaseIsNamedLeftAloneAndEndsTheProgram) {
    DataFolder data;
    const QString garbage = data.bases() + QStringLiteral("/db011.mdb");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The content lacks the header that SQLite expects at the start of a base. The inner block
        // closes the file, so the bytes are on disk before the permissions change and the start
        // reads them.
        f.write(QByteArray(4096, '\x5a'));
    }
    // Read-only, as a file copied from a disc: it keeps that too.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(garbage, readOnly));
    // Read back rather than taken from the set asked for: the flags for the current user depend on
    // who runs the test, so the two sets may differ.
    const auto before = QFile::permissions(garbage); // as this user may use it
    Start run(data.dir.path());
    run.prompts.expectMessage(QStringLiteral("Файл не является базой данных программы: ") +
                              garbage);
    EXPECT_THROW(run.start(data.dir.filePath(QStringLiteral("TRZ_Bases"))), ProgramEnd);
    run.prompts.verifyDone();
    EXPECT_EQ(QFile::permissions(garbage), before);
    // Equality with the earlier state would also hold if the file had been writable all along, so
    // the missing write permission is checked by itself.
    EXPECT_FALSE(QFile::permissions(garbage) & QFileDevice::WriteOwner);
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A refused start must leave the content as it was, byte for byte: the file may be somebody's
    // data under the wrong name.
    EXPECT_EQ(f.readAll(), QByteArray(4096, '\x5a'));
}

TEST(StartUp, AnAccessFileNamesTheConversion) {
    DataFolder data;
    const QString old = data.bases() + QStringLiteral("/bl_base.mdb");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray head(2048, '\0');
        // The signature is 15 characters long and replaces 15 bytes from offset 4, so the head
        // keeps its 2048 bytes. The text at this offset sets such a file apart from the plain
        // garbage of the test before.
        head.replace(4, 15, "Standard Jet DB");
        f.write(head);
    }
    Start run(data.dir.path());
    // A fragment is enough for an expected message. Here it pins the command the user has to run
    // and leaves the wording around it free.
    run.prompts.expectMessage(QStringLiteral("darvela-data convert"));
    EXPECT_THROW(run.start(data.dir.filePath(QStringLiteral("TRZ_Bases"))), ProgramEnd);
    run.prompts.verifyDone();
}

TEST(StartUp, AMissingFirstTableIsAskedAbout) {
    DataFolder data;
    {
        SQLite::Database db((data.bases() + QStringLiteral("/db101.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE);
        // The file stays a valid base and passes as present; only the table looked for on opening
        // is gone. This block closes the connection before the start.
        db.exec("DROP TABLE dt104");
    }
    Start run(data.dir.path());
    // The false is the scripted answer. Declining ends the program instead of going on with a base
    // that lacks the table.
    run.prompts.expectQuestion(QStringLiteral("Запрашиваемая таблица не существует!"), false);
    EXPECT_THROW(run.start(data.dir.filePath(QStringLiteral("TRZ_Bases"))), ProgramEnd);
    run.prompts.verifyDone();
}

TEST(StartUp, ASecondCopyIsAskedAbout) {
    DataFolder data;
    Start first(data.dir.path());
    first.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    Start second(data.dir.path());
    // A second lock object on the first run's file plays the other process. The lock inside second
    // lies in another folder and would find nothing, and first has to stay alive here because its
    // lock is the one being met.
    InstanceLock sameLock(first.config.filePath(QStringLiteral("lock")));
    second.prompts.expectQuestion(
        QStringLiteral("Программа уже запущена! Продолжить загрузку дополнительнй копии?"), false);
    // No folder switch is passed: the question about the second copy is declined, and that alone
    // ends the start.
    EXPECT_THROW(startUp(second.context, sameLock, {}), ProgramEnd);
    second.prompts.verifyDone();
}

// A settings file edited by hand: a key typed without quotes still holds, what cannot be read
// is named at start and falls back to its default alone.
TEST(StartUp, SettingsTypedWithoutQuotesHoldAndWhatCannotBeReadIsNamed) {
    DataFolder data;
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("settings.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three kinds of value: a bare number, which is accepted as if quoted, a normal text, and
        // a list, which cannot be read as a setting. The file is written before the store is made;
        // Start creates its folder and store together and leaves no room for that.
        f.write("{\"Bl\": {\"Code_Key\": 613}, \"Calc\": {\"Menu1\": \"Обед\", "
                "\"Menu2\": [\"Ужин\"]}}");
    }
    SettingsStore store(path);
    ScriptedPrompts prompts;
    Context context(store, prompts, data.dir.path());
    InstanceLock lock(config.filePath(QStringLiteral("lock")));
    prompts.expectMessage(QStringLiteral("В файле настроек ") + path +
                          QStringLiteral(" не прочитаны значения (значение настройки — текст в "
                                         "кавычках или число):\rCalc/Menu2\rОни оставлены в файле "
                                         "как есть; вместо них действуют значения по "
                                         "умолчанию."));
    startUp(context, lock,
            {QStringLiteral("/DIR:") + data.dir.filePath(QStringLiteral("TRZ_Bases"))});
    prompts.verifyDone();
    // The bare number got as far as the codec of the context, so it was really used and not just
    // left unreported.
    EXPECT_EQ(context.codec.key(), 613);
    // Menu2 falls back to its own default, which is empty, and drops out. The three default
    // variants stay away because Menu1 has a value.
    EXPECT_EQ(context.MenuTypeNames, QStringList{QStringLiteral("Обед")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Nothing had to be written over Menu2, so the list the user typed is still in the file.
    EXPECT_TRUE(f.readAll().contains("\"Menu2\": ["));
}

// Menu variants typed as a list cannot be read, so the start writes the three default ones over
// them, as over a missing first variant; the file as it stood stays beside it.
TEST(StartUp, DefaultVariantsWrittenOverUnreadableOnesKeepTheFileAsItStood) {
    DataFolder data;
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("settings.json"));
    // Kept as bytes so that the copy can be compared exactly, with its spacing and quotes.
    const QByteArray typed = "{\"Calc\": {\"Menu1\": [\"Обед\", \"Ужин\"]}}";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(typed);
    }
    SettingsStore store(path);
    ScriptedPrompts prompts;
    Context context(store, prompts, data.dir.path());
    InstanceLock lock(config.filePath(QStringLiteral("lock")));
    prompts.expectMessage(QStringLiteral("не прочитаны значения"));
    startUp(context, lock,
            {QStringLiteral("/DIR:") + data.dir.filePath(QStringLiteral("TRZ_Bases"))});
    prompts.verifyDone();
    EXPECT_EQ(context.MenuTypeNames.value(0), QStringLiteral("Основное меню"));
    // The end of the copy's name varies, so it is found by pattern.
    const QStringList copies =
        QDir(config.path()).entryList({QStringLiteral("settings.json.damaged-*")}, QDir::Files);
    // Must be an ASSERT: first() below may not be called on an empty list. Exactly one copy also
    // shows that writing several variants does not make a copy for each.
    ASSERT_EQ(copies.size(), 1);
    QFile copy(config.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), typed);
}

// The start writes the menu variants; a folder that cannot hold the settings file is named as
// such, at once, not taken for a file that another copy holds.
TEST(StartUp, ASettingsFolderThatCannotBeWrittenIsNamed) {
    DataFolder data;
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("Тарвенд"));
    {
        // An empty file takes the name of the settings folder, so the folder cannot be created.
        // Unlike a withdrawn permission, this also holds for a user with full rights.
        QFile f(folder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SettingsStore store(folder + QStringLiteral("/settings.json"));
    ScriptedPrompts prompts;
    Context context(store, prompts, data.dir.path());
    InstanceLock lock(config.filePath(QStringLiteral("lock")));
    // Caught by hand instead of with EXPECT_THROW because the text is checked too: it has to name
    // the folder, the reason and that the change was not saved.
    try {
        startUp(context, lock,
                {QStringLiteral("/DIR:") + data.dir.filePath(QStringLiteral("TRZ_Bases"))});
        ADD_FAILURE() << "the menu variants cannot be written";
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Папка настроек недоступна для записи: ") +
                                       folder +
                                       QStringLiteral(" (на её месте файл).\rИзменение настроек "
                                                      "не сохранено."));
    }
    prompts.verifyDone();
}

TEST(CommandLine, DataFolderSwitch) {
    const QString program = QStringLiteral("/opt/prog");
    // The switch is found in any letter case and a closing separator is cut. A folder that starts
    // with a slash, two backslashes or a drive letter is taken as it is; another one is joined to
    // the program folder, so "x" becomes "/opt/prog\x".
    const struct {
        QStringList args;
        const char* folder;
    } cases[] = {
        {{"/DIR:/srv/bases/"}, "/srv/bases"},
        {{"/dir:x"}, "/opt/prog\\x"},
        {{"/DIR:Bases"}, "/opt/prog\\Bases"},
        {{"/DIR:\\\\srv\\share"}, "\\\\srv\\share"},
        {{"/DIR:D:\\Bases\\"}, "D:\\Bases"},
        {{"/DIR:"}, "/opt/prog\\TRZ_Bases"},                   // five characters alone: ignored
        {{"/DIR:/a", "other", "/DIR:/my bases"}, "/my bases"}, // the last wins; blanks kept
    };
    for (const auto& c : cases) {
        BasePaths p;
        // The default goes in first because readCommandLine replaces it only when it finds a
        // switch with a folder. The case with a bare "/DIR:" relies on that.
        p.Dir_book = defaultDataFolder(program);
        readCommandLine(c.args, program, p);
        EXPECT_EQ(p.Dir_book, QString::fromUtf8(c.folder)) << c.args.join(' ').toStdString();
    }
}

TEST(MenuTypes, GapsCloseAndAnEmptyFirstGivesTheDefaults) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings s(store);
    s.Save_Reg(Settings::Calc, QStringLiteral("Menu1"), QStringLiteral("Обед"));
    s.Save_Reg(Settings::Calc, QStringLiteral("Menu2"), QStringLiteral("Ужин"));
    s.Save_Reg(Settings::Calc, QStringLiteral("Menu5"), QStringLiteral("Полдник"));
    // Numbers 3 and 4 are not set, so the fifth variant moves up to third place. A position in the
    // list is therefore not the number in the key.
    EXPECT_EQ(loadMenuTypes(s), QStringList({"Обед", "Ужин", "Полдник"}));

    s.Save_Reg(Settings::Calc, QStringLiteral("Menu1"), QString());
    s.Del_Reg(Settings::Calc, QStringLiteral("Menu2"));
    s.Del_Reg(Settings::Calc, QStringLiteral("Menu5"));
    s.Save_Reg(Settings::Calc, QStringLiteral("Menu4"), QStringLiteral("Ночное"));
    // An empty first variant brings in the defaults for the first three places only. Menu4 is the
    // user's own and stays behind them.
    EXPECT_EQ(loadMenuTypes(s),
              QStringList({"Основное меню", "Диетическое меню", "Банкетное меню", "Ночное"}));
}

TEST(Settings, SectionsByNumber) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings s(store);
    EXPECT_EQ(s.Get_Reg(Settings::Calc, QStringLiteral("dNDS"), QStringLiteral("18")), "18");
    s.Save_Reg(Settings::Calc, QStringLiteral("dNDS"), 20.0);
    // The key is found despite its other letter case, and a whole double is stored without
    // decimals: 20.0 reads back as "20".
    EXPECT_EQ(s.Get_Reg(Settings::Calc, QStringLiteral("dnds"), QStringLiteral("18")), "20");
    s.Save_Reg(Settings::Calc, QStringLiteral("half"), 0.5);
    s.Save_Reg(Settings::Calc, QStringLiteral("flag"), true);
    // Saved by section number, read by section name: both reach the same place, in any letter
    // case. Fractions are stored with a comma and flags as words, so code that parses them must
    // expect "0,5".
    EXPECT_EQ(s.get(QStringLiteral("calc"), QStringLiteral("HALF")), "0,5");
    EXPECT_EQ(s.get(QStringLiteral("Calc"), QStringLiteral("flag")), "True");
    s.Save_Reg(Settings::Calc, QStringLiteral("empty"), QString());
    // A stored empty text is a value and wins over the default "x". Only deleting the key brings
    // the default back.
    EXPECT_EQ(s.Get_Reg(Settings::Calc, QStringLiteral("empty"), QStringLiteral("x")), "");
    s.Del_Reg(Settings::Calc, QStringLiteral("empty"));
    s.Del_Reg(Settings::Calc, QStringLiteral("empty")); // again: nothing happens
    EXPECT_EQ(s.Get_Reg(Settings::Calc, QStringLiteral("empty"), QStringLiteral("x")), "x");
    s.set(QStringLiteral("Меню"), QStringLiteral("Height"), QStringLiteral("abc"));
    // Text that is no number gives the caller's default. The section and the key are again matched
    // without regard to case, Cyrillic letters included.
    EXPECT_EQ(s.whole(QStringLiteral("меню"), QStringLiteral("height"), 4755), 4755);
}

TEST(Connections, ReConnectOpensFirstAndSecondNamesFollow) {
    DataFolder data;
    // QFile::copy creates no folders, so dop_calc has to be there first.
    QDir().mkpath(data.bases() + QStringLiteral("/dop_calc"));
    QFile::copy(data.bases() + QStringLiteral("/db101.mdb"),
                data.bases() + QStringLiteral("/dop_calc/второй.mdb"));
    QFile::copy(data.bases() + QStringLiteral("/db011.mdb"),
                data.bases() + QStringLiteral("/dop_calc/товары.mdb"));
    Start run(data.dir.path());
    run.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    Connections& c = run.context.connections;
    // The path is kept as text because the object behind db(1) may change with a reconnect.
    const QString before = c.db(1).path();

    // A file that is missing, or lacks the source, leaves the connection as it was.
    EXPECT_THROW(c.ReConnectSet(1, QStringLiteral("dop_calc\\нет.mdb"), QStringLiteral("dt104")),
                 Error);
    // This file exists and opens, but it holds only dt010. The new base therefore has to be opened
    // and searched for the source before the old connection is given up.
    EXPECT_THROW(
        c.ReConnectSet(1, QStringLiteral("dop_calc\\товары.mdb"), QStringLiteral("Группы_ЕдИ")),
        Error);
    EXPECT_EQ(c.db(1).path(), before);
    EXPECT_EQ(c.db(4).path(), before);

    c.ReConnectSet(1, QStringLiteral("dop_calc\\второй.mdb"), QStringLiteral("Группы_ЕдИ"));
    // The name with a backslash is relative to the folder of the bases and comes out as a host
    // path with forward slashes.
    EXPECT_EQ(c.db(1).path(), data.bases() + QStringLiteral("/dop_calc/второй.mdb"));
    // Number 4 must move along with 1; otherwise code using the second name would go on reading
    // the previous base.
    EXPECT_EQ(&c.db(4), &c.db(1));
    EXPECT_NE(c.db(2).path(), c.db(1).path());

    // The product table reference follows the product base in use.
    c.ReConnectSet(2, QStringLiteral("dop_calc\\товары.mdb"), QStringLiteral("dt010"));
    // The reference was not fixed at the start: it names the base switched to just now.
    EXPECT_EQ(run.context.ProdTableRef().hostPath,
              data.bases() + QStringLiteral("/dop_calc/товары.mdb"));
}

TEST(SchemaUpgrade, OnlyMissingColumnsAreAddedAndACaseTwinIsRefused) {
    DataFolder data;
    {
        SQLite::Database db((data.bases() + QStringLiteral("/db101.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE);
        // All columns but Кол_порц, one of them under another letter case.
        db.exec("DROP TABLE Menu;"
                "CREATE TABLE Menu(ID INTEGER PRIMARY KEY, Code_Dish TEXT, \"Реестр_Код\" "
                "INTEGER, \"Код_Карты\" INTEGER, \"Код_Калькуляции\" INTEGER, \"Дата_Утв\" "
                "DATETIME, \"Дата_Сост\" DATETIME, sOut TEXT, \"хим_состав\" TEXT);"
                "CREATE TABLE \"реестр_калькуляций\"(\"Код\" INTEGER PRIMARY KEY)");
    }
    Start run(data.dir.path());
    // A twin counts as missing, and adding it again is refused, at every start.
    run.prompts.expectMessage(QStringLiteral("Ошибка выполнения функции"));
    // The messages are queued in the order of the upgrade: the columns of Menu first, the register
    // table after them. SQLite ignores letter case for ASCII only and would accept these Cyrillic
    // twins side by side, so the refusal comes from the program's own comparison.
    run.prompts.expectMessage(
        QStringLiteral("реестр_калькуляций\rРабота_с_БД_Новая\rCreate_Table_Reg"));
    run.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    run.prompts.verifyDone();
    EXPECT_TRUE(run.prompts.shown.value(0).endsWith(
        QStringLiteral("\rРабота_с_БД_Новая\rCreate_New_Fields\rКод: 0")));

    QStringList columns;
    for (const auto& [name, type] : run.context.connections.db(1).columns(QStringLiteral("Menu")))
        columns << name + QLatin1Char(' ') + type;
    // ID, the eight it had, and Кол_порц.
    EXPECT_EQ(columns.size(), 10);
    // Index 8 is the last column of the old table and index 9 the one appended. The refused twin
    // before it did not stop the upgrade from adding Кол_порц.
    EXPECT_EQ(columns.value(8), QStringLiteral("хим_состав TEXT"));
    EXPECT_EQ(columns.value(9), QStringLiteral("Кол_порц DOUBLE"));
    // The lookup respects letter case, so the lower-case twin does not count as the register. That
    // is also why the message comes back at the next start.
    EXPECT_FALSE(tbExist(run.context.connections.db(1), QStringLiteral("Реестр_Калькуляций")));
}

TEST(Connections, AFailedQueryIsReportedAndReturnsNothing) {
    DataFolder data;
    Start run(data.dir.path());
    run.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    Connections& c = run.context.connections;
    // OpenSQL takes no connection number; it queries the one selected here.
    c.SelectConnect(1);
    const auto rows = c.OpenSQL(QStringLiteral("SELECT * FROM dt103"));
    // An ASSERT, since the next line looks into the optional. A present but empty result means the
    // query ran and found no rows, while an absent one means it failed and was reported.
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->empty()); // no rows: nothing shown

    run.prompts.expectMessage(QStringLiteral("нет_такой"));
    EXPECT_FALSE(c.OpenSQL(QStringLiteral("SELECT * FROM \"нет_такой\"")).has_value());
    run.prompts.verifyDone();
    EXPECT_EQ(run.prompts.titles.value(0), QString()); // the program's own title
    // The numbers run from 1 to 4, and one outside them is refused at selection, before a query
    // could use it.
    EXPECT_THROW(c.SelectConnect(5), Error);
}

TEST(Connections, ReConnectToAnAccessBaseNamesTheConversion) {
    DataFolder data;
    QDir().mkpath(data.bases() + QStringLiteral("/dop_bb"));
    {
        QFile f(data.bases() + QStringLiteral("/dop_bb/старая.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray head(4096, '\0');
        // The same 15-byte signature at offset 4 as in the start test, now in a base that is
        // reached through a reconnect.
        head.replace(4, 15, "Standard Jet DB");
        f.write(head);
    }
    Start run(data.dir.path());
    run.start(data.dir.filePath(QStringLiteral("TRZ_Bases")));
    Connections& c = run.context.connections;
    const QString before = c.db(3).path();
    try {
        c.ReConnectSet(3, QStringLiteral("dop_bb\\старая.mdb"), QStringLiteral("Base_ID"));
        ADD_FAILURE() << "an Access base was opened";
    } catch (const Error& e) {
        // The number lets a caller tell this case from a missing file, and the text tells the user
        // what the file is and which command converts it.
        EXPECT_EQ(e.number(), errc::UnrecognizedFormat);
        EXPECT_TRUE(e.description().contains(QStringLiteral("база Access")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("darvela-data convert")));
    }
    // The refused file must not cost the user the dish base that was open before.
    EXPECT_EQ(c.db(3).path(), before);
}
