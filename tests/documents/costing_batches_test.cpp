// The card commands: the selection, one workbook per menu, and the folder export.
#include "documents/costing_batches.h"
#include "documents/costing_card.h"
#include "documents/kitchen.h"
#include "documents/templates.h"
#include "platform/error.h"
#include "support/printed_pages.h"
#include "support/qt_print.h"
#include "support/scripted_prompts.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>

#include <sys/mount.h>

using namespace darvela;
using namespace darvela::testing;

TEST(CostingCardCommands, TheSelectionDecidesWhatIsPrinted) {
    Kitchen k;
    k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts, QStringLiteral("101"));
    k.addDish(2, u("Каша"), u("200"), 15, ThreeProducts, QStringLiteral("202"));
    k.addDish(2, u("Кисель"), u("200"), 0, ThreeProducts, QStringLiteral("203"));
    CostingCardCommands commands(k.context, k.excel);

    k.prompts.expectMessage(u("Просмотр группы недоступен"));
    commands.Calc_Prev(QStringLiteral("smn00020001"), QDate(2024, 3, 5));
    commands.Calc_Prev(QStringLiteral("pro00020001"), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());

    // The dish of the second menu, with its own markup and recipe number.
    commands.Calc_Prev(QStringLiteral("blu00020002"), QDate(2024, 3, 5));
    ASSERT_EQ(k.excel.openWorkbooks().size(), 1);
    auto s = k.excel.openWorkbooks().front().activeSheet();
    EXPECT_EQ(s.text(4, 6), u("Каша"));
    EXPECT_EQ(s.text(4, 13), QStringLiteral("202"));
    EXPECT_EQ(s.text(12, 1), u("Наценка (15,%):"));

    // A menu root: one workbook per dish.
    commands.Calc_Prev(QStringLiteral("mmn0002"), QDate(2024, 3, 5));
    EXPECT_EQ(k.excel.openWorkbooks().size(), 3);
    EXPECT_EQ(k.excel.openWorkbooks().back().activeSheet().text(4, 13), QStringLiteral("203"));
}

TEST(CostingCardCommands, OneBookGathersEachMenuLastLineFirst) {
    Kitchen k;
    for (const char* name : {"Суп", "Каша", "Компот"})
        k.addDish(1, u(name), u("250"), 0, ThreeProducts, QStringLiteral("1"));
    for (const char* name : {"Омлет", "Чай"})
        k.addDish(2, u(name), u("200"), 0, ThreeProducts, QStringLiteral("2"));
    QString noFolder;
    CostingCardCommands(k.context, k.excel)
        .Calc_Prev_All(true, noFolder, menuTreeKeys(k.context.model), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    const auto books = k.excel.openWorkbooks();
    ASSERT_EQ(books.size(), 2);
    auto names = [](const spreadsheet::Workbook& b) {
        QStringList out;
        for (int i = 1; i <= b.sheetCount(); ++i)
            out << b.sheet(i).text(4, 6);
        return out;
    };
    EXPECT_EQ(names(books[0]), QStringList({u("Компот"), u("Каша"), u("Суп")}));
    EXPECT_EQ(names(books[1]), QStringList({u("Чай"), u("Омлет")}));
    // The copied sheet stands alone in the selection, so typing goes into it only.
    EXPECT_EQ(books[0].selectedSheets().size(), 1);
    // The cards of a batch carry no recipe number.
    EXPECT_TRUE(books[0].sheet(1).text(4, 13).isEmpty());
    EXPECT_EQ(k.prompts.statuses.back(), u("Экспорт: Чай"));
}

// On paper each card of a menu's workbook is one page laid out as the template lays it out:
// the sum column, the card number and the registration date on it, and no sheet name above it
// or page number below.

TEST(CostingCardCommands, EachCardOfAMenusWorkbookPrintsOnAPageOfItsOwn) {
    Kitchen k;
    const QStringList dishes = {u("Суп"), u("Каша"), u("Компот")};
    for (const QString& name : dishes)
        k.addDish(1, name, u("250"), 0, ThreeProducts);
    QString noFolder;
    CostingCardCommands(k.context, k.excel)
        .Calc_Prev_All(true, noFolder, menuTreeKeys(k.context.model), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    const auto books = k.excel.openWorkbooks();
    ASSERT_EQ(books.size(), 1);
    ASSERT_EQ(books[0].sheetCount(), 3);
    QStringList sheetNames;
    for (int i = 1; i <= 3; ++i)
        sheetNames << books[0].sheet(i).name();

    const auto printed = printToPdf(k.saved(books[0], u("меню.xls")));
    ASSERT_EQ(printed.count(), 3) << printed.pages.join(u("\n----\n")).toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString& page = printed.pages[i];
        // The sheets run from the menu's last dish to its first.
        EXPECT_TRUE(page.contains(dishes[2 - i])) << i;
        for (const QString& text : {u("Сумма"), u("12/3"), u("01.03.2024"), u("825")})
            EXPECT_TRUE(page.contains(text)) << i << " " << text.toStdString();
        EXPECT_FALSE(page.contains(u("Страница"))) << i;
        for (const QString& name : sheetNames)
            EXPECT_FALSE(page.contains(name)) << i << " " << name.toStdString();
    }
}

TEST(CostingCardCommands, FolderExportStoresOneFilePerDishUnderSafeNames) {
    Kitchen k;
    const QString folder = k.dir.filePath(u("карты"));
    QDir().mkpath(folder);
    {
        QFile old(folder + u("/Компот.xls"));
        old.open(QIODevice::WriteOnly);
        old.write("прежний файл");
    }
    // Two dishes whose names lose their different characters, and one dish in two menus.
    k.addDish(1, u("Суп/Лесной"), u("250"), 0, ThreeProducts);
    k.addDish(1, u("Компот"), u("200"), 0, ThreeProducts);
    k.addDish(2, u("Суп:Лесной"), u("250"), 0, ThreeProducts);
    k.addDish(2, u("Компот"), u("200"), 0, ThreeProducts);
    k.addDish(2, u("..\\..\\<Пирог>|*"), u("100"), 0, ThreeProducts);
    k.prompts.expectFolder(u("Выберите папку"), folder);
    k.prompts.expectMessage(u("Карты сохранены в папку!"));
    QString opened;
    CostingCardCommands(k.context, k.excel)
        .CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5),
                         [&](const QString& f) { opened = f; });
    k.prompts.verifyDone();
    EXPECT_EQ(QDir(opened).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());

    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(files, QStringList({u("Компот.xls"), u("Пирог.xls"), u("СупЛесной (2).xls"),
                                  u("СупЛесной.xls")}));
    const std::pair<const char*, const char*> expected[] = {{"СупЛесной.xls", "Суп/Лесной"},
                                                            {"СупЛесной (2).xls", "Суп:Лесной"},
                                                            {"Компот.xls", "Компот"},
                                                            {"Пирог.xls", "..\\..\\<Пирог>|*"}};
    for (const auto& [file, dish] : expected) {
        XlsReader xls(folder + u'/' + u(file));
        ASSERT_TRUE(xls.isOpen()) << file;
        EXPECT_EQ(xls.cell("F4"), QVariant(u(dish))) << file;
        EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9) << file;
    }
}

TEST(CostingCardCommands, FolderFaultsAreSaidOnceInTheSummaryAndNoSuccessIsClaimed) {
    Kitchen k;
    k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    k.addDish(1, u("Компот"), u("200"), 0, ThreeProducts);
    k.addDish(1, u("Кисель"), u("200"), 0, ThreeProducts);
    CostingCardCommands commands(k.context, k.excel);

    k.prompts.expectFolder(u("Выберите папку"), k.dir.filePath(u("нет такой")));
    k.prompts.expectMessage(u("Нет доступа к папке: "));
    commands.CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5), {});
    k.prompts.verifyDone();

    // Folders standing where two cards' files must go: one box names both, with the reason,
    // and the other card is stored.
    const QString folder = k.dir.filePath(u("карты"));
    QDir().mkpath(folder + u("/Компот.xls"));
    QDir().mkpath(folder + u("/Кисель.xls"));
    // What a store that was killed left behind, and hidden files that are not the program's.
    QProcess ended;
    ended.start(u("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(u("[^A-Za-z0-9.]")), u("_"));
    const QString killed = u(".~%1-%2-0123456789ab.tmp").arg(host).arg(endedPid);
    // A store under way, of this very process, stays too.
    const QString live =
        u(".~%1-%2-0123456789ab.tmp").arg(host).arg(QCoreApplication::applicationPid());
    const QStringList others = {u(".~lock.Суп.xls#"), u(".~заметки.tmp"), live};
    const QStringList hidden = QStringList(others) << killed;
    for (const QString& name : hidden) {
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    k.prompts.expectFolder(u("Выберите папку"), folder);
    k.prompts.expectMessage(u("Не сохранены карты:\rКомпот\rКисель\r\rОшибки:\r"
                              "Не удалось сохранить файл: ") +
                            QDir::toNativeSeparators(folder + u("/Компот.xls")));
    commands.CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5), {});
    k.prompts.verifyDone();
    EXPECT_TRUE(k.prompts.shown.back().contains(u("Кисель.xls")))
        << k.prompts.shown.back().toStdString();
    EXPECT_TRUE(XlsReader(folder + u("/Суп.xls")).isOpen());
    QStringList left = QStringList(others) << u("Суп.xls");
    left.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
}

// A folder on a file system of its own that is almost full: every card is refused for want of room,
// said as the system says it, and nothing but what was there stays.
TEST(CostingCardCommands, AFolderExportOntoAFullDiskSaysThereIsNoRoom) {
    Kitchen k;
    for (const char* name : {"Суп", "Каша"})
        k.addDish(1, u(name), u("250"), 0, ThreeProducts);
    const QString folder = k.dir.filePath(u("флешка"));
    QDir().mkpath(folder);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a file system cannot be mounted here";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } guard{QFile::encodeName(folder)};
    {
        QFile full(folder + u("/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Some room is left, less than a card takes.
        ASSERT_EQ(full.write(QByteArray(56 * 1024, 'x')), 56 * 1024);
    }
    k.prompts.expectFolder(u("Выберите папку"), folder);
    k.prompts.expectMessage(u("Не сохранены карты:\rСуп\rКаша\r\rОшибки:\r"));
    CostingCardCommands(k.context, k.excel)
        .CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5), {});
    k.prompts.verifyDone();
    const QString summary = k.prompts.shown.back();
    EXPECT_EQ(summary.count(QString::fromLocal8Bit(std::strerror(ENOSPC))), 2)
        << summary.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{u("full")});
}

TEST(CostingCardCommands, AFolderExportSaysAFaultEveryCardMeetsOnce) {
    Kitchen k;
    for (const char* name : {"Суп", "Каша", "Компот"})
        k.addDish(1, u(name), u("250"), 0, ThreeProducts);
    k.set(Settings::Calc, "lNorm", "девять");
    const QString folder = k.dir.filePath(u("карты"));
    QDir().mkpath(folder);
    k.prompts.expectFolder(u("Выберите папку"), folder);
    k.prompts.expectMessage(u("Карты сохранены в папку с ошибками.\r\rОшибки:\r"
                              "Значение \"девять\" настройки lNorm не является числом"));
    CostingCardCommands(k.context, k.excel)
        .CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5), {});
    k.prompts.verifyDone();
    EXPECT_EQ(k.prompts.shown.back().count(u("lNorm")), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

TEST(CostingCardCommands, AKilledOfficeStopsTheBatchWithOneMessage) {
    Kitchen k;
    for (const char* name : {"Суп", "Каша", "Компот"})
        k.addDish(1, u(name), u("250"), 0, ThreeProducts);
    // The office dies as the batch announces its second card.
    k.prompts.onStatus = [&](const QString&) {
        if (k.prompts.statuses.size() == 2)
            ::kill(pid_t(testOffice().processId()), SIGKILL);
    };
    k.prompts.expectMessage(u("Сеанс LibreOffice Calc закрыт"));
    QString noFolder;
    const auto r =
        CostingCardCommands(k.context, k.excel)
            .Calc_Prev_All(true, noFolder, menuTreeKeys(k.context.model), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(k.prompts.statuses.size(), 2); // the third card was not begun

    // The next export starts the office again.
    k.prompts.onStatus = nullptr;
    CostingCardCommands(k.context, k.excel)
        .Calc_Prev(QStringLiteral("blu00010001"), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    EXPECT_EQ(k.excel.activeWorkbook()->activeSheet().text(4, 6), u("Суп"));
}
