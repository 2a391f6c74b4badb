// A working day with the built program itself, driven from outside by keys as a user would:
// a delivery price changed, a menu composed, saved and its cards exported to a folder. Then the
// bases and the files are read with tools of their own.

#include "support/qt_print.h"
#include "support/xls_reader.h"
#include "working_day/desktop.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using darvela::testing::Desktop;
using darvela::testing::XlsReader;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

constexpr int PollMs = 100;

// The program's bases as any SQLite tool reads them, without ever holding a lock for long.
class Base {
public:
    explicit Base(const QString& path) : path_(path.toStdString()) {}

    // The first column of the first row, or a null value when there is none.
    QVariant value(const char* sql) const {
        try {
            SQLite::Database db(path_, SQLite::OPEN_READONLY);
            db.setBusyTimeout(2000);
            SQLite::Statement q(db, sql);
            if (!q.executeStep() || q.getColumn(0).isNull())
                return {};
            if (q.getColumn(0).isText())
                return QString::fromStdString(q.getColumn(0).getString());
            return q.getColumn(0).getDouble();
        } catch (const std::exception&) {
            return {};
        }
    }

    // Polls until the query gives the expected value; the program writes in its own time.
    bool waitFor(const char* sql, const QVariant& expected, QDeadlineTimer deadline) const {
        do {
            if (value(sql) == expected)
                return true;
            QThread::msleep(PollMs);
        } while (!deadline.hasExpired());
        return false;
    }

    struct MenuRow {
        int product;
        QString dish, menu, date;
        int point;
        double price, brutto;
    };
    std::vector<MenuRow> menuRows() const {
        std::vector<MenuRow> rows;
        SQLite::Database db(path_, SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT KodProd, NameBl, NameMenu, Date, ID_Real, Price, Brutto "
                                "FROM Menu ORDER BY ID");
        while (q.executeStep())
            rows.push_back(
                {q.getColumn(0).getInt(), QString::fromStdString(q.getColumn(1).getString()),
                 QString::fromStdString(q.getColumn(2).getString()),
                 QString::fromStdString(q.getColumn(3).getString()), q.getColumn(4).getInt(),
                 q.getColumn(5).getDouble(), q.getColumn(6).getDouble()});
        return rows;
    }

private:
    std::string path_;
};

class WorkingDay : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = Desktop::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(dir_.isValid());
        // The folder's path is typed into the folder dialog, key by key.
        for (const QChar c : dir_.path())
            ASSERT_LT(c.unicode(), 128) << "the temporary folder's path must be ASCII";
        data_ = dir_.filePath(QStringLiteral("TRZ_Bases"));
        cards_ = dir_.filePath(QStringLiteral("cards"));
        ASSERT_TRUE(QDir().mkpath(cards_));
        ASSERT_NO_FATAL_FAILURE(darvela::testing::createSampleBases(data_));
    }

    void TearDown() override {
        if (HasFailure()) {
            const QString shot = build(QStringLiteral("working_day_failure.png"));
            if (Desktop::screenshot(shot))
                std::cerr << "The screen at the failure: " << shot.toStdString() << '\n';
            std::cerr << "The program said:\n"
                      << program_.readAllStandardError().toStdString() << '\n';
        }
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }

    static QString build(const QString& name) {
        return QStringLiteral(DARVELA_BUILD_DIR "/") + name;
    }

    void start() { darvela::testing::startProgram(program_, dir_.path(), data_); }

    void answer(const QString& titlePattern) {
        Desktop::answer(titlePattern, QDeadlineTimer(120000));
    }

    QString base(const char* name) const {
        return data_ + QStringLiteral("/DB/") + QString::fromLatin1(name);
    }

    QTemporaryDir dir_;
    QString data_, cards_;
    QProcess program_;
};

TEST_F(WorkingDay, APriceChangedAMenuComposedSavedAndItsCardsExportedToAFolder) {
    const Base costing(base("db101.mdb"));
    // The sample's rice price, and every other price row as made.
    ASSERT_EQ(costing.value("SELECT Price FROM dt102 WHERE KodProd = 15"), QVariant(112.0));
    const char* const otherPrices = "SELECT group_concat(ID || ':' || KodProd || ':' || "
                                    "ifnull(Price, '') || ':' || ifnull(Nac, ''), ';') FROM "
                                    "(SELECT * FROM dt102 WHERE KodProd <> 15 ORDER BY ID)";
    const QVariant before = costing.value(otherPrices);

    ASSERT_NO_FATAL_FAILURE(start());
    const unsigned long main =
        Desktop::waitWindow(u("^Дарвела \\[db101.mdb\\]"), QDeadlineTimer(60000));
    ASSERT_NE(main, 0u) << "the main window did not appear";
    Desktop::focus(main);

    // Базы > Продукты. The window opens on the first product with the add button focused;
    // two tabs reach the list, the fifteenth product is rice, three more tabs the price grid.
    Desktop::key(QStringLiteral("F2"));
    Desktop::key(QStringLiteral("Tab"), 2);
    Desktop::key(QStringLiteral("Down"), 14);
    Desktop::key(QStringLiteral("Tab"), 3);
    Desktop::key(QStringLiteral("Right"), 2); // supplier, quantity, price
    // A key opens the price's editor with the old price selected; it is not typed into it.
    Desktop::key(QStringLiteral("space"));
    Desktop::type(QStringLiteral("123,45"));
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(costing.waitFor("SELECT Price FROM dt102 WHERE KodProd = 15", 123.45,
                                QDeadlineTimer(20000)))
        << "the rice price was not stored";

    // Действия > Меню. The date's three parts, the point of sale, the load button and the
    // saved dates come before the dish tree; the fourth group holds the side dishes, sorted
    // by name, the fifth of which is boiled rice. Enter goes to the yield box, Enter there adds.
    Desktop::key(QStringLiteral("F5"));
    Desktop::key(QStringLiteral("Tab"), 6);
    Desktop::key(QStringLiteral("Down"), 4);
    Desktop::key(QStringLiteral("Right"));
    Desktop::key(QStringLiteral("Down"), 5);
    Desktop::key({QStringLiteral("Return"), QStringLiteral("Return")});

    // From the dish tree past the yield box, the two buttons and the tabs to the menu tree; its
    // popup's first item saves. The two empty variants each say so.
    Desktop::key(QStringLiteral("Tab"), 5);
    Desktop::key({QStringLiteral("Menu"), QStringLiteral("Return")});
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_TRUE(costing.waitFor("SELECT COUNT(*) FROM Menu", 3.0, QDeadlineTimer(20000)))
        << "the menu was not saved";

    // The popup opens on its first item; its fifth holds the whole costing, whose last item
    // exports to a folder.
    Desktop::key({QStringLiteral("Menu"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"),
                  QStringLiteral("Up"), QStringLiteral("Return")});
    const unsigned long chooser = Desktop::waitWindow(u("^Выберите папку"), QDeadlineTimer(20000));
    ASSERT_NE(chooser, 0u) << "no folder dialog";
    Desktop::focus(chooser);
    Desktop::type(cards_);
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitGone(chooser, QDeadlineTimer(20000)));
    // The office starts for the first export; its time is its own.
    ASSERT_NO_FATAL_FAILURE(answer(u("^Дарвела$")));

    ASSERT_TRUE(Desktop::requestClose(main));
    ASSERT_TRUE(program_.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);

    // The delivery price as typed; the other products' prices as they were.
    EXPECT_EQ(costing.value("SELECT Price FROM dt102 WHERE KodProd = 15"), QVariant(123.45));
    EXPECT_EQ(costing.value(otherPrices), before);
    EXPECT_EQ(costing.value("SELECT COUNT(*) FROM dt102 WHERE KodProd = 15"), QVariant(1.0));

    // Boiled rice, 150 g: rice 52 g, butter 5 g, salt 1 g gross, priced per kilogram and for
    // the canteen's point of sale, which has no markup: 123,45 × 52 / 1000 = 6,4194;
    // 890 × 5 / 1000 = 4,45; 22 × 1 / 1000 = 0,022.
    const auto rows = costing.menuRows();
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        int product;
        double brutto, price;
    } expected[] = {{15, 52, 6.4194}, {25, 5, 4.45}, {40, 1, 0.022}};
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].product, expected[i].product) << i;
        EXPECT_EQ(rows[i].dish, u("Рис отварной")) << i;
        EXPECT_EQ(rows[i].menu, u("Основное меню")) << i;
        EXPECT_EQ(rows[i].point, 1) << i;
        EXPECT_EQ(rows[i].date, today) << i;
        EXPECT_DOUBLE_EQ(rows[i].brutto, expected[i].brutto) << i;
        EXPECT_NEAR(rows[i].price, expected[i].price, 1e-12) << i;
    }

    // One card per dish, named after it.
    const QStringList files = QDir(cards_).entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{u("Рис отварной.xls")});
    XlsReader card(QDir(cards_).filePath(files.front()));
    ASSERT_TRUE(card.isOpen());
    EXPECT_EQ(card.cell("F4"), QVariant(u("Рис отварной")));
    // Per line: the norm for 100 portions, the price of a gram, the sum for 100 portions.
    const struct {
        const char* name;
        double norm, price, sum;
    } lines[] = {
        {"Рис шлифованный", 5200, 0.12345, 641.94}, // 52 × 100; 123,45 / 1000; 6,4194 × 100
        {"Масло сливочное 72,5%", 500, 0.89, 445},
        {"Соль поваренная пищевая йодированная", 100, 0.022, 2.2}};
    for (int i = 0; i < 3; ++i) {
        const int r = 8 + i;
        EXPECT_EQ(card.cell(r, 1), QVariant(double(i + 1))) << r;
        EXPECT_EQ(card.cell(r, 2).toString(), u(lines[i].name)) << r;
        EXPECT_NEAR(card.cell(r, 9).toDouble(), lines[i].norm, 1e-9) << r;
        EXPECT_NEAR(card.cell(r, 10).toDouble(), lines[i].price, 1e-12) << r;
        EXPECT_NEAR(card.cell(r, 12).toDouble(), lines[i].sum, 1e-9) << r;
    }
    // 641,94 + 445 + 2,2 = 1089,14 for 100 portions; no markup, so no markup row, and one
    // portion sells at 10,8914.
    EXPECT_EQ(card.cell("A11").toString(), u("Общая стоимость сырьевого набора на 100 блюд"));
    EXPECT_NEAR(card.cell("L11").toDouble(), 1089.14, 1e-9);
    EXPECT_EQ(card.cell("A12").toString(), u("Продажная цена одного блюда"));
    EXPECT_NEAR(card.cell("L12").toDouble(), 10.8914, 1e-12);
}

} // namespace

// A title is the window's caption alone, as the display shows it: no program name after it.
TEST_F(WorkingDay, TheMainWindowIsTitledByItsCaptionAlone) {
    ASSERT_NO_FATAL_FAILURE(start());
    const unsigned long main =
        Desktop::waitWindow(u("^Дарвела \\[db101.mdb\\]"), QDeadlineTimer(60000));
    ASSERT_NE(main, 0u) << "the main window did not appear";
    EXPECT_EQ(Desktop::xdotool({QStringLiteral("getwindowname"), QString::number(main)}).trimmed(),
              u("Дарвела [db101.mdb]"));
    ASSERT_TRUE(Desktop::requestClose(main));
    ASSERT_TRUE(program_.waitForFinished(60000)) << "the program did not end";
}
