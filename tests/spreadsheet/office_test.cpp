#include "platform/error.h"
#include "platform/spreadsheet/office.h"
#include "support/printed_pages.h"
#include "support/qt_print.h"
#include "support/test_office.h"
#include "support/xls_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace darvela;
using namespace darvela::spreadsheet;
using darvela::testing::testOffice;
using darvela::testing::XlsFormats;
using darvela::testing::XlsReader;

TEST(Office, WritesCellsAndBlocksThatASecondReaderReadsBack) {
    QTemporaryDir dir;
    Workbook book = testOffice().newWorkbook();
    Sheet s = book.activeSheet();
    s.set(1, 1, Cell::typed(QStringLiteral("12,5")));
    s.set(1, 2, Cell::typed(QStringLiteral("150/50")));
    s.set(1, 3, Cell::typed(QStringLiteral("=1+1")));
    s.setFormula(1, 4, QStringLiteral("=\"12/3\""));
    s.setBlock(3, 1,
               {{Cell::number(1), Cell::text(QStringLiteral("Картофель")), Cell::number(0.05)},
                {Cell::number(2), Cell::text(QStringLiteral("=A1")),
                 Cell::formulaR1C1(QStringLiteral("=RC[-2]*100"))}});
    // A number, a text and a formula count as content; the empty row 2 and column E do not.
    for (const CellRange& r : {CellRange::cell(1, 1), CellRange::cell(1, 2), CellRange::cell(1, 4)})
        EXPECT_TRUE(s.hasContent(r)) << address(r).toStdString();
    for (const CellRange& r : {CellRange{2, 1, 2, 4}, CellRange{1, 5, 4, 5}})
        EXPECT_FALSE(s.hasContent(r)) << address(r).toStdString();
    const QString path = dir.filePath(QStringLiteral("книга.xls"));
    book.saveAs(path);
    book.close();

    XlsReader xls(path);
    ASSERT_TRUE(xls.isOpen());
    EXPECT_EQ(xls.cell("A1"), QVariant(12.5));
    EXPECT_EQ(xls.cell("B1"), QVariant(QStringLiteral("150/50")));
    EXPECT_EQ(xls.cell("C1"), QVariant(QStringLiteral("=1+1")));
    EXPECT_EQ(xls.cell("B3"), QVariant(QString::fromUtf8("Картофель")));
    EXPECT_EQ(xls.cell("C3"), QVariant(0.05));
    EXPECT_EQ(xls.cell("B4"), QVariant(QStringLiteral("=A1")));
    // Nothing of the temporary file stays beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The second reader skips formula cells: the office reads them from the file.
    Workbook again = testOffice().openForEditing(path);
    EXPECT_EQ(again.activeSheet().text(1, 4), QStringLiteral("12/3"));
    EXPECT_EQ(again.activeSheet().formula(3 + 1, 3), QStringLiteral("=A4*100"));
    EXPECT_EQ(again.activeSheet().value(4, 3), 200.0); // 2 * 100
    again.close();
}

TEST(Office, ASparseFormulaColumnKeepsItsGapsEmptyAndItsValuesAsWritten) {
    // Column B: formulas with empty cells and a value between them. Column A holds 1..5.
    CellBlock block;
    const Cell f = Cell::formulaR1C1(QStringLiteral("=RC[-1]*10"));
    const Cell cells[] = {f, Cell(), f, Cell::text(QStringLiteral("=A1")), f};
    for (int i = 0; i < 5; ++i)
        block.append({Cell::number(i + 1), cells[i]});
    Workbook book = testOffice().newWorkbook();
    Sheet s = book.activeSheet();
    s.setBlock(1, 1, block);

    EXPECT_EQ(s.value(1, 2), 10.0);        // 1 * 10
    EXPECT_EQ(s.formula(2, 2), QString()); // the gap stays empty
    EXPECT_EQ(s.text(2, 2), QString());
    EXPECT_EQ(s.value(3, 2), 30.0);        // 3 * 10
    EXPECT_EQ(s.formula(4, 2), QString()); // a text is never made a formula
    EXPECT_EQ(s.text(4, 2), QStringLiteral("=A1"));
    EXPECT_EQ(s.formula(5, 2), QStringLiteral("=A5*10"));
    EXPECT_EQ(s.value(5, 2), 50.0); // 5 * 10
    book.close();
}

TEST(Office, ARunOfOneFormulaDownAColumnRefersToEachRowItsOwn) {
    // Column A holds 1..4. Column B: one R1C1 formula in rows 1-3, another in row 4. Column C:
    // one A1 formula in every row, which must stay as written, not shift down the rows.
    CellBlock block;
    for (int i = 0; i < 4; ++i)
        block.append(
            {Cell::number(i + 1),
             Cell::formulaR1C1(i < 3 ? QStringLiteral("=RC[-1]*10") : QStringLiteral("=R[-1]C+1")),
             Cell::formula(QStringLiteral("=A1+B1"))});
    Workbook book = testOffice().newWorkbook();
    Sheet s = book.activeSheet();
    s.setBlock(1, 1, block);

    EXPECT_EQ(s.formula(1, 2), QStringLiteral("=A1*10"));
    EXPECT_EQ(s.formula(3, 2), QStringLiteral("=A3*10"));
    EXPECT_EQ(s.value(3, 2), 30.0); // 3 * 10
    EXPECT_EQ(s.formula(4, 2), QStringLiteral("=B3+1"));
    EXPECT_EQ(s.value(4, 2), 31.0); // 30 + 1
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(s.formula(row, 3), QStringLiteral("=A1+B1")) << row;
    EXPECT_EQ(s.value(4, 3), 11.0); // 1 + 1 * 10
    book.close();
}

TEST(Office, FormatsBordersMergeAndNamesSurviveTheXlsFile) {
    QTemporaryDir dir;
    Workbook book = testOffice().newWorkbook();
    Sheet s = book.activeSheet();
    s.setNumber(2, 2, 2.675);
    s.setNumberFormat(CellRange{2, 2, 3, 2}, QStringLiteral("0.00"));
    s.setBold(CellRange::cell(2, 2), true);
    // A text formula in a cell formatted for numbers: its result is the text all the same.
    s.setFormula(3, 2, QStringLiteral("=\"150/50\""));
    s.merge(CellRange{6, 1, 6, 3});
    // A medium frame round B2:C4 with thin lines between its rows.
    s.setBorders(CellRange{2, 2, 4, 3}, OuterEdges, LineWeight::Medium,
                 Edges(Edge::InsideHorizontal), LineWeight::Thin);
    s.setColumnWidth(2, 40);
    s.setColumnWidth(3, 8.5);
    book.addName(QStringLiteral("Старт_Табл"), 1, CellRange::cell(8, 1));
    const QString path = dir.filePath(QStringLiteral("f.xls"));
    book.saveAs(path);
    book.close();

    // What another reader finds in the file.
    XlsFormats file(path);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.value(1, 3, 2).toString(), QStringLiteral("150/50"));
    constexpr int M = XlsFormats::Medium, T = XlsFormats::Thin, N = XlsFormats::None;
    const struct {
        int row, column;
        XlsFormats::Lines lines; // left, top, bottom, right
    } frame[] = {{2, 2, {M, M, T, N}}, {2, 3, {N, M, T, M}}, {3, 2, {M, T, T, N}},
                 {4, 3, {N, T, M, M}}, {2, 1, {N, N, N, N}}, {5, 2, {N, N, N, N}}};
    for (const auto& c : frame)
        EXPECT_EQ(file.lines(1, c.row, c.column), c.lines) << c.row << "," << c.column;
    EXPECT_NEAR(file.columnWidth(1, 2), 40, 0.05);
    EXPECT_NEAR(file.columnWidth(1, 3), 8.5, 0.05);

    Workbook again = testOffice().openForEditing(path);
    Sheet t = again.activeSheet();
    EXPECT_EQ(t.text(2, 2), QStringLiteral("2,68"));
    EXPECT_EQ(t.text(3, 2), QStringLiteral("150/50"));
    EXPECT_TRUE(t.isBold(2, 2));
    EXPECT_NEAR(t.columnWidth(2), 40, 0.05);
    EXPECT_EQ(again.namedRange(QStringLiteral("старт_табл")).range, CellRange::cell(8, 1));
    EXPECT_FALSE(again.hasName(QStringLiteral("Нет_Такого")));
    again.close();
}

TEST(Office, InsertsAndCopiesRows) {
    Workbook book = testOffice().newWorkbook();
    Sheet s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("шапка"));
    s.setText(2, 1, QStringLiteral("итог"));
    s.setBold(CellRange::cell(2, 1), true);
    s.insertRows(2, 2);
    EXPECT_EQ(s.text(4, 1), QStringLiteral("итог"));
    EXPECT_EQ(s.text(2, 1), QString());
    s.copyRow(4, 6);
    EXPECT_EQ(s.text(6, 1), QStringLiteral("итог"));
    EXPECT_TRUE(s.isBold(6, 1));
    book.close();
}

TEST(Office, ATemplateOpensAsANewWorkbookAndStaysUntouched) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlt"));
    {
        Workbook book = testOffice().newWorkbook();
        book.activeSheet().setText(1, 1, QStringLiteral("шаблон"));
        book.saveAs(path, FileFormat::Excel97Template);
        book.close();
    }
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Workbook copy = testOffice().openTemplate(path);
    EXPECT_EQ(copy.activeSheet().text(1, 1), QStringLiteral("шаблон"));
    copy.activeSheet().setText(1, 1, QStringLiteral("изменено"));
    EXPECT_THROW(copy.save(), Error); // a new workbook has no file of its own
    copy.close();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);

    EXPECT_THROW(testOffice().openTemplate(dir.filePath(QStringLiteral("нет.xlt"))), Error);
}

// Gathering many sheets into one workbook, each source closed at once, as a batch of cards
// does: the office must come through it without dying on a repaint between two copies.
TEST(Office, SheetsGatheredFromManyWorkbooksArriveAndTheOfficeLives) {
    Workbook target = testOffice().newWorkbook();
    target.activeSheet().setText(1, 1, QStringLiteral("первый"));
    const qint64 pid = testOffice().processId();
    const int copies = 25;
    for (int i = 1; i <= copies; ++i) {
        Workbook source = testOffice().newWorkbook();
        source.activeSheet().setText(1, 1, QStringLiteral("лист %1").arg(i));
        target.copySheet(source, 1, 1);
        source.close();
    }
    EXPECT_EQ(testOffice().processId(), pid);
    ASSERT_EQ(target.sheetCount(), copies + 1);
    // Each copy went in front, so the last one stands first.
    EXPECT_EQ(target.sheet(1).text(1, 1), QStringLiteral("лист 25"));
    EXPECT_EQ(target.sheet(copies).text(1, 1), QStringLiteral("лист 1"));
    EXPECT_EQ(target.sheet(copies + 1).text(1, 1), QStringLiteral("первый"));
    EXPECT_EQ(target.selectedSheets(), QList<int>({1}));
    target.close();
}

// A sheet copied into a workbook of another make prints as its source does: on one page of
// the paper and scale its template gives, with no header or footer.
TEST(Office, ACopiedSheetKeepsThePageSetUpOfItsSource) {
    QTemporaryDir dir;
    Workbook source = testOffice().newWorkbook();
    Sheet s = source.activeSheet();
    s.setName(QStringLiteral("Карта"));
    // Twelve columns wider than a portrait page, which the source's set-up fits to one.
    for (int c = 1; c <= 12; ++c) {
        s.setColumnWidth(c, 15);
        s.setText(1, c, QStringLiteral("столбец %1").arg(c));
    }
    source.fitToPageWidth(1);
    Workbook target = testOffice().newWorkbook();
    target.activeSheet().setText(1, 1, QStringLiteral("первый"));
    target.copySheet(source, 1, 1);
    source.close();
    const QString path = dir.filePath(QStringLiteral("книга.xls"));
    target.saveAs(path);
    target.close();

    const auto printed = darvela::testing::printToPdf(path);
    // The copy's one page, then the target's own sheet under the office's default set-up.
    ASSERT_EQ(printed.count(), 2);
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("столбец 1")));
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("столбец 12")));
    EXPECT_FALSE(printed.pages[0].contains(QStringLiteral("Карта")));
    EXPECT_FALSE(printed.pages[0].contains(QStringLiteral("Страница")));
    EXPECT_TRUE(printed.pages[1].contains(QStringLiteral("первый")));
}

namespace {

// A display of the test's own, without a window manager, so that the windows shown on it
// disturb no other test that drives a display.
struct OwnDisplay {
    QProcess server;
    QString name;

    OwnDisplay() {
        for (int n = 300 + int(QCoreApplication::applicationPid() % 300); n < 700; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server.start(QStringLiteral("Xvfb"),
                         {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x800x24")});
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000 &&
                   !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                QThread::msleep(50);
            name = QStringLiteral(":%1").arg(n);
            return;
        }
    }
    ~OwnDisplay() {
        server.terminate();
        server.waitForFinished(5000);
    }

    QString xdotool(const QStringList& arguments) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The size of the visible window whose title holds the text.
    QSize windowSize(const QString& title) const {
        const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), title})
                               .section(u'\n', 0, 0);
        if (id.isEmpty())
            return {};
        QSize size;
        for (const QString& line :
             xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                 .split(u'\n')) {
            if (line.startsWith(QStringLiteral("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            if (line.startsWith(QStringLiteral("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        return size;
    }
};

} // namespace

// A workbook that the program shows opens as large as the screen (1280 by 800 pixels), also
// where no window manager would size it.
TEST(Office, AShownWorkbookOpensAsLargeAsTheScreen) {
    OwnDisplay display;
    ASSERT_FALSE(display.name.isEmpty());
    QTemporaryDir dir;
    const QString name = QStringLiteral("window-%1.xls").arg(QCoreApplication::applicationPid());
    {
        Workbook book = testOffice().newWorkbook();
        book.saveAs(dir.filePath(name));
        book.close();
    }
    Office::Options o;
    o.profileFolder = dir.filePath(QStringLiteral("профиль"));
    o.headless = false;
    Office office(o);
    // The office takes its display from the environment it starts in.
    const QByteArray ours = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.name.toUtf8());
    office.start();
    qputenv("DISPLAY", ours);
    Workbook book = office.openForEditing(dir.filePath(name));
    book.show();
    QSize size;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && (size = display.windowSize(name)).width() < 1200)
        QThread::msleep(200);
    EXPECT_GE(size.width(), 1200) << size.width() << "x" << size.height();
    EXPECT_GE(size.height(), 700) << size.width() << "x" << size.height();
    office.stop();
}

TEST(Office, AKilledOfficeGivesOneErrorAndStartsAgainAtTheNextUse) {
    Office::Options o;
    QTemporaryDir profile;
    o.profileFolder = profile.path();
    o.headless = true;
    Office office(o);
    Workbook book = office.newWorkbook();
    const qint64 pid = office.processId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    try {
        book.activeSheet().setText(1, 1, QStringLiteral("x"));
        FAIL() << "a dead office must not take the call";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), spreadsheet::errc::Gone);
    }
    EXPECT_FALSE(book.isOpen());
    Workbook next = office.newWorkbook();
    EXPECT_NE(office.processId(), pid);
    next.activeSheet().setText(1, 1, QStringLiteral("снова"));
    EXPECT_EQ(next.activeSheet().text(1, 1), QStringLiteral("снова"));
    office.stop();
}

TEST(Office, AnOfficeKilledWhileStoringLeavesNothingInTheFolder) {
    // Killed early in the store, late in it, or after it: the folder holds the finished file
    // or nothing, never the office's lock or a temporary of the office or of ours.
    Office::Options o;
    QTemporaryDir profile;
    o.profileFolder = profile.path();
    o.headless = true;
    Office office(o);
    for (const int afterMs : {5, 40, 150, 400}) {
        SCOPED_TRACE(afterMs);
        Workbook book = office.newWorkbook();
        book.activeSheet().setBlock(
            1, 1, CellBlock(20000, CellRow(10, Cell::text(QStringLiteral("текст строки")))));
        QTemporaryDir folder;
        const qint64 pid = office.processId();
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            ::kill(pid_t(pid), SIGKILL);
        });
        try {
            book.saveAs(folder.filePath(QStringLiteral("карта.xls")));
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), spreadsheet::errc::Gone);
        }
        killer.join();
        const QStringList left =
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("карта.xls")})
            << left.join(u' ').toStdString();
    }
    office.stop();
}

TEST(Office, AWorkbookStoredFromAnotherFileSystemArrivesWholeAndAlone) {
    // The office writes where the program's temporary files go; a folder on another file
    // system gets the finished file copied in and renamed, and nothing else.
    QTemporaryDir folder;
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no /dev/shm to hold temporary files on another file system";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/darvela-test-XXXXXX"));
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", elsewhere.path().toLocal8Bit());
    Workbook book = testOffice().newWorkbook();
    book.activeSheet().setText(1, 1, QStringLiteral("через границу"));
    const QString target = folder.filePath(QStringLiteral("карта.xls"));
    EXPECT_NO_THROW(book.saveAs(target));
    book.close();
    if (wasSet)
        qputenv("TMPDIR", before);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(XlsReader(target).cell("A1"), QVariant(QStringLiteral("через границу")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("карта.xls")});
}

TEST(Office, AnOfficeThatCannotStartIsOneError) {
    Office::Options o;
    QTemporaryDir profile;
    o.profileFolder = profile.path();
    o.program = profile.filePath(QStringLiteral("нет-такой-программы"));
    o.headless = true;
    o.startTimeoutMs = 5000;
    Office office(o);
    try {
        office.newWorkbook();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), spreadsheet::errc::CannotStart);
    }
}
