// A source file is taken whole or refused: a column named twice, a number beyond what its
// column holds, a markup that makes prices negative, a file left unread, line ends the reader
// does not take. Each on a copy of the sample edited as a cook edits it.
#include "platform/database.h"
#include "support/tool_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;

using darvela::testing::copyTree;
using darvela::testing::EditedSample;
using darvela::testing::lines;
using darvela::testing::readText;
using darvela::testing::replaced;
using darvela::testing::writeText;

namespace {

const QString kSample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");

// The text with a column added at the right: its heading, and value in every other row.
QString withColumn(const QString& text, const QString& heading, const QString& value) {
    QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty())
            rows[i] += QLatin1Char(';') + (i == 0 ? heading : value);
    return rows.join(QLatin1Char('\n'));
}

// The built tool run as the cook runs it, in a process of its own: an end by a signal is seen.
struct Process {
    int code = -1;
    bool crashed = false;
    QString err;
};

Process runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(DARVELA_BUILD_DIR "/darvela-data"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(WholeFiles, AColumnNamedTwiceRefusesTheFileWithItsNameAndTheColumn) {
    const struct {
        const char* file;
        const char* column;
    } cases[] = {
        {"prices.csv", "Цена"},           {"dishes/supy.csv", "Брутто"},
        {"products.csv", "Наименование"}, {"points.csv", "Наценка"},
        {"units.csv", "коэффициент"},     {"groups.csv", "Название"},
        {"markups.csv", "Дата"},          {"suppliers.csv", "Комментарий"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EditedSample e(QString::fromUtf8(c.file), [&](const QString& t) {
            return withColumn(t, QString::fromUtf8(c.column), QStringLiteral("99"));
        });
        EXPECT_EQ(e.r.code, 1);
        EXPECT_TRUE(e.r.err.startsWith(
            QStringLiteral("%1:1: столбец «%2» повторяется\n")
                .arg(e.file(QString::fromUtf8(c.file)), QString::fromUtf8(c.column))))
            << e.r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(e.folder));
    }
}

// The program applies a point's markup as a whole number of percent.
TEST(WholeFiles, APointsMarkupBeyondAWholeNumberIsOneMessageNotAnEndOfTheTool) {
    for (const char* markup : {"1e12", "89161234567", "2147483648", "2147483647,6"}) {
        SCOPED_TRACE(markup);
        QTemporaryDir tmp;
        const QString source = tmp.filePath(QStringLiteral("s"));
        copyTree(kSample, source);
        const QString points = source + QStringLiteral("/points.csv");
        writeText(points, replaced(readText(points), QStringLiteral("корпуса;12"),
                                   QStringLiteral("корпуса;") + QString::fromUtf8(markup)));
        const Process p = runTool({QStringLiteral("create"), source, tmp.filePath("d")});
        EXPECT_FALSE(p.crashed);
        EXPECT_EQ(p.code, 1);
        EXPECT_EQ(lines(p.err),
                  (QStringList{QStringLiteral("%1:3: «Наценка»: %2 — программа считает наценку "
                                              "точки целым числом процентов, не больше 2147483647")
                                   .arg(points, QString::fromUtf8(markup)),
                               QStringLiteral("Ошибок: 1. Ничего не записано.")}));
    }
}

// Each price is multiplied by (100 + markup) / 100: below -100 % it turns negative, at -100 %
// it is nothing.
TEST(WholeFiles, AMarkupBelowMinus100IsRefusedAndMinus100OrANegativeQuantityWarned) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        int line;
        const char* says;
        int code;
    } cases[] = {
        {"points.csv", "корпуса;12", "корпуса;-250", 3,
         "«Наценка»: -250 — наценка меньше −100 % сделала бы цену отрицательной", 1},
        {"prices.csv", "кг;;500;01.09.2025", "кг;-100,5;500;01.09.2025", 2,
         "«Наценка»: -100,5 — наценка меньше −100 % сделала бы цену отрицательной", 1},
        {"markups.csv", "Встреча»;10;", "Встреча»;-101;", 2,
         "«Наценка»: -101 — наценка меньше −100 % сделала бы цену отрицательной", 1},
        {"points.csv", "корпуса;12", "корпуса;-100", 3,
         "наценка −100 %: все продукты точки «Буфет административного корпуса» будут стоить 0", 0},
        {"prices.csv", "кг;;500;01.09.2025", "кг;-100;500;01.09.2025", 2,
         "наценка −100 %: цена продукта 1 с ней — 0, блюда с ним будут рассчитаны без него", 0},
        {"markups.csv", "Встреча»;10;", "Встреча»;-100;", 2,
         "наценка −100 %: продукт 29 будет стоить в точке «Кафе «Встреча»» 0", 0},
        {"prices.csv", "кг;;500;01.09.2025", "кг;;-500;01.09.2025", 2,
         "«Количество» -500 — меньше 0: так и будет записано; проверьте, не ошибка ли это", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        EditedSample e(QString::fromUtf8(c.file), [&](const QString& t) {
            return replaced(t, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        });
        EXPECT_EQ(e.r.code, c.code);
        const QString at =
            QStringLiteral("%1:%2: ").arg(e.file(QString::fromUtf8(c.file))).arg(c.line);
        EXPECT_EQ(lines(e.r.err).value(0).toStdString(),
                  ((c.code == 0 ? QStringLiteral("Предупреждение: ") : QString()) + at +
                   QString::fromUtf8(c.says))
                      .toStdString());
        EXPECT_EQ(QFileInfo::exists(e.folder), c.code == 0);
    }
}

TEST(WholeFiles, EveryFileOfTheSourceThatIsNotReadIsNamed) {
    // A group's recipes that groups.csv does not list, and a copy kept under another name.
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("s"));
    copyTree(kSample, source);
    QFile::copy(source + QStringLiteral("/dishes/supy.csv"),
                source + QStringLiteral("/dishes/deserty.csv"));
    QFile::copy(source + QStringLiteral("/prices.csv"), source + QStringLiteral("/prices-old.csv"));
    const auto r = darvela::testing::createRun({source, tmp.filePath(QStringLiteral("d"))});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(lines(r.err),
              (QStringList{QStringLiteral("Предупреждение: %1/dishes/deserty.csv: файл не "
                                          "прочитан: таблицы «deserty» нет в groups.csv, и её "
                                          "блюда в базу не войдут")
                               .arg(source),
                           QStringLiteral("Предупреждение: %1/prices-old.csv: файл не прочитан: "
                                          "create не знает такого файла (какие файлы он читает, "
                                          "сказано в README.md образца)")
                               .arg(source)}));

    // Without groups.csv, saved as a plain "CSV" in code page 1251, the recipe files are named
    // as not checked.
    const QString groupsFile = source + QStringLiteral("/groups.csv");
    QStringEncoder encode("windows-1251");
    const QByteArray in1251 = encode(readText(groupsFile));
    QFile g(groupsFile);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
    g.write(in1251);
    g.close();
    QFile::remove(source + QStringLiteral("/dishes/deserty.csv"));
    const auto groups = darvela::testing::createRun({source, tmp.filePath(QStringLiteral("e"))});
    EXPECT_EQ(groups.code, 1);
    EXPECT_TRUE(
        lines(groups.err)
            .contains(QStringLiteral("Не проверено, пока не прочитан groups.csv: "
                                     "рецептуры в dishes/garniry.csv, dishes/molochnye.csv, "
                                     "dishes/napitki.csv, dishes/supy.csv, "
                                     "dishes/vtorye.csv, dishes/zakuski.csv.")))
        << groups.err.toStdString();
}

TEST(WholeFiles, ASourceWithoutAPointOfSaleIsWarned) {
    EditedSample e(QStringLiteral("points.csv"),
                   [](const QString& t) { return t.section(QLatin1Char('\n'), 0, 0) + u'\n'; });
    // The markup rules name the points, and go with them.
    QFile::remove(e.file(QStringLiteral("markups.csv")));
    e.r = darvela::testing::createRun({e.source, e.folder});
    EXPECT_EQ(e.r.code, 0);
    EXPECT_TRUE(lines(e.r.err).contains(
        QStringLiteral("Предупреждение: %1: нет ни одной точки реализации: меню в программе не "
                       "составить, пока их не добавят в окне «Точки реализации»")
            .arg(e.file(QStringLiteral("points.csv")))))
        << e.r.err.toStdString();
}

// A spreadsheet may save a file with capitals; the program's own paths match without regard to
// letter case.
TEST(WholeFiles, FileNamesMatchWithoutRegardToLetterCase) {
    QTemporaryDir tmp;
    const QString source = tmp.filePath(QStringLiteral("s"));
    copyTree(kSample, source);
    ASSERT_TRUE(QFile::rename(source + QStringLiteral("/prices.csv"),
                              source + QStringLiteral("/Prices.csv")));
    ASSERT_TRUE(QFile::rename(source + QStringLiteral("/markups.csv"),
                              source + QStringLiteral("/MARKUPS.CSV")));
    const QString folder = tmp.filePath(QStringLiteral("d"));
    const auto r = darvela::testing::createRun({source, folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    Database costing(folder + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    // Every product of products.csv has its price, and the sample has its markup rules.
    EXPECT_GT(costing.query(QStringLiteral("SELECT count(*) AS n FROM dt102 WHERE ID_Real > 0"))
                  .at(0)
                  .value(QStringLiteral("n"))
                  .toInt(),
              0);
    EXPECT_EQ(costing.query(QStringLiteral("SELECT count(*) AS n FROM dt102 WHERE ID_Sel > 0"))
                  .at(0)
                  .value(QStringLiteral("n"))
                  .toInt(),
              lines(readText(source + QStringLiteral("/Prices.csv"))).size() - 1);
}

// An old text editor's line ends: a CR alone.
TEST(WholeFiles, LineEndsOfACarriageReturnAloneAreOneMessageForTheFile) {
    EditedSample e(QStringLiteral("units.csv"),
                   [](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char('\r')); });
    EXPECT_EQ(e.r.code, 1);
    EXPECT_EQ(lines(e.r.err).value(0),
              QStringLiteral("%1: строки разделены знаком возврата каретки (CR) без перевода "
                             "строки; сохраните файл как «CSV UTF-8»")
                  .arg(e.file(QStringLiteral("units.csv"))));
    EXPECT_TRUE(e.r.err.endsWith(QStringLiteral("Ошибок: 1. Ничего не записано.\n")))
        << e.r.err.toStdString();
}
