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
#include <functional>

using namespace darvela;
using namespace darvela::testing;

TEST(CostingCard, DefaultSettingsPutEveryItemInItsCell) {
    Kitchen k;
    const int list = k.addDish(1, u("Суп «Лесной»"), QStringLiteral("150/50"), 10, ThreeProducts);
    QString noFolder;
    CostingCard card(k.context, k.excel);
    const auto out =
        card.Preview_Calc(list, QDate(2024, 3, 5), 10, QStringLiteral("12/3"), false, noFolder);
    k.prompts.verifyDone();
    ASSERT_TRUE(out.book);
    EXPECT_EQ(out.errors, 0);

    const QString path = k.saved(*out.book);
    XlsReader xls(path);
    ASSERT_TRUE(xls.isOpen());
    EXPECT_EQ(xls.cell("A3"), QVariant(u("КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № ")));
    EXPECT_EQ(xls.cell("L3"), QVariant(QStringLiteral("12/3"))); // card and calculation, as text
    EXPECT_EQ(xls.cell("F4"), QVariant(u("Суп «Лесной»")));
    EXPECT_EQ(xls.cell("M4"), QVariant(QStringLiteral("12/3"))); // the recipe number, no date
    // No first registration: the menu's date.
    EXPECT_EQ(xls.cell("C5"), QVariant(QStringLiteral("05")));
    EXPECT_EQ(xls.cell("E5"), QVariant(u("марта")));
    EXPECT_EQ(xls.cell("H5"), QVariant(u("2024 г.")));
    EXPECT_EQ(xls.cell("L5"), QVariant(QStringLiteral("01.03.2024")));
    // Organisation and enterprise unset: the template's own (empty) cells stay.
    EXPECT_FALSE(xls.cell("D1").isValid());

    // Rows 8 to 10: norm = gross × 100 / 1, price = cost / gross × 1, sum = cost × 100.
    struct Row {
        double number;
        QString name;
        double norm, price, sum;
    };
    const Row rows[] = {{1, u("Картофель"), 12000, 0.05, 600},
                        {2, u("Морковь"), 3000, 0.025, 75},
                        {3, u("=Масло \"Крестьянское\""), 1000, 0.15, 150}};
    for (int i = 0; i < 3; ++i) {
        const int r = 8 + i;
        EXPECT_EQ(xls.cell(r, 1), QVariant(rows[i].number)) << r;
        EXPECT_EQ(xls.cell(r, 2), QVariant(rows[i].name)) << r;
        EXPECT_NEAR(xls.cell(r, 9).toDouble(), rows[i].norm, 1e-9) << r;
        EXPECT_NEAR(xls.cell(r, 10).toDouble(), rows[i].price, 1e-12) << r;
        EXPECT_NEAR(xls.cell(r, 12).toDouble(), rows[i].sum, 1e-9) << r;
    }
    // One dish costs 6 + 0,75 + 1,5 = 8,25: 825 for 100; the markup of 10 % on 100 dishes is
    // 82,5; the sale price 8,25 × 110 / 100 = 9,075.
    EXPECT_EQ(xls.cell("A11"), QVariant(u("Общая стоимость сырьевого набора на 100 блюд")));
    EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9);
    EXPECT_EQ(xls.cell("A12"), QVariant(u("Наценка (10,%):")));
    EXPECT_NEAR(xls.cell("L12").toDouble(), 82.5, 1e-9);
    EXPECT_EQ(xls.cell("A13"), QVariant(u("Продажная цена одного блюда")));
    EXPECT_NEAR(xls.cell("L13").toDouble(), 9.075, 1e-12);
    EXPECT_EQ(xls.cell("A14"), QVariant(u("Выход в готовом виде")));
    EXPECT_FALSE(xls.cell("A15").isValid());
    EXPECT_EQ(xls.cell("B16"), QVariant(u("Зав. производством")));
    EXPECT_EQ(xls.cell("B17"), QVariant(u("Экономист по ценам")));
    EXPECT_EQ(xls.cell("B18"), QVariant(u("УТВЕРЖДАЮ: Директор")));

    // What a reader that knows formats finds: the yield as written, the stored result of its
    // text formula, and a medium frame round the product rows A8:L10, thin lines between them.
    XlsFormats formats(path);
    ASSERT_TRUE(formats.isOpen());
    EXPECT_EQ(formats.value(1, 14, 9).toString(), QStringLiteral("150/50"));
    constexpr int M = XlsFormats::Medium, T = XlsFormats::Thin, N = XlsFormats::None;
    const struct {
        int row, column;
        XlsFormats::Lines lines; // left, top, bottom, right
    } frame[] = {{8, 1, {M, M, T, N}},   {8, 6, {N, M, T, N}},  {8, 12, {N, M, T, M}},
                 {9, 1, {M, T, T, N}},   {9, 9, {N, T, T, N}},  {10, 1, {M, T, M, N}},
                 {10, 12, {N, T, M, M}}, {11, 1, {N, N, N, N}}, {11, 12, {N, N, N, N}}};
    for (const auto& c : frame) {
        EXPECT_EQ(formats.lines(1, c.row, c.column), c.lines) << c.row << "," << c.column;
    }

    auto again = testOffice().openForEditing(path);
    auto s = again.activeSheet();
    EXPECT_EQ(s.text(14, 9), QStringLiteral("150/50"));
    EXPECT_EQ(s.formula(14, 9), QStringLiteral("=\"150/50\""));
    EXPECT_TRUE(s.isBold(13, 12));
    EXPECT_TRUE(s.isBold(16, 2));
    // The template's formats show what a director signs: a price of a gram stays readable,
    // with as many decimals as every other price of its column.
    EXPECT_EQ(s.text(9, 10), QStringLiteral("0,0250"));
    EXPECT_EQ(s.text(13, 12), QStringLiteral("9,08"));
    again.close();
}

TEST(CostingCard, SettingsMoveCellsAndSwitchRows) {
    Kitchen k;
    k.set(Settings::Calc, "dKoefPrice", "1000");
    k.set(Settings::Calc, "bNDS", "1");
    k.set(Settings::Calc, "dNDS", "20");
    k.set(Settings::Calc, "sMonth", "C5");
    k.set(Settings::Calc, "sYear", "C5");
    k.set(Settings::Calc, "sNumCalc", "M3");
    k.set(Settings::User, "Name_Org", "=ООО «Ромашка»");
    const int list = k.addDish(1, u("Рагу"), u("250"), 0, ThreeProducts);
    k.context.model.dishProds(list).Item(1).ID_Price = QStringLiteral("2023-12-01 00:00:00");
    k.context.model.dishProds(list).Item(1).Num_Norm = QStringLiteral("15");
    QString noFolder;
    const auto out = CostingCard(k.context, k.excel)
                         .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
    k.prompts.verifyDone();
    ASSERT_TRUE(out.book);
    XlsReader xls(k.saved(*out.book));
    EXPECT_EQ(xls.cell("D1"), QVariant(u("=ООО «Ромашка»")));
    EXPECT_EQ(xls.cell("C5"), QVariant(QStringLiteral("01.12.2023"))); // first registration
    EXPECT_FALSE(xls.cell("E5").isValid());
    EXPECT_EQ(xls.cell("L3"), QVariant(QStringLiteral("15")));
    EXPECT_EQ(xls.cell("M3"), QVariant(QStringLiteral("3")));
    EXPECT_FALSE(xls.cell("M4").isValid());
    // 120 g costing 6,00 with a unit of 1000 g: norm 120 × 100 / 1000 = 12, price 6 / 120 ×
    // 1000 = 50, sum 600.
    EXPECT_NEAR(xls.cell("I8").toDouble(), 12, 1e-12);
    EXPECT_NEAR(xls.cell("J8").toDouble(), 50, 1e-12);
    EXPECT_NEAR(xls.cell("L8").toDouble(), 600, 1e-12);
    // No markup row; the sale price 8,25, with VAT 8,25 × 120 / 100 = 9,9.
    EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9);
    EXPECT_EQ(xls.cell("A12"), QVariant(u("Продажная цена одного блюда")));
    EXPECT_NEAR(xls.cell("L12").toDouble(), 8.25, 1e-12);
    EXPECT_EQ(xls.cell("A13"), QVariant(u("Цена с НДС")));
    EXPECT_NEAR(xls.cell("L13").toDouble(), 9.9, 1e-12);
    EXPECT_EQ(xls.cell("A14"), QVariant(u("Выход в готовом виде")));
}

TEST(CostingCard, RecalculatedPricesFollowTheUnitOfTheUnitsTable) {
    Kitchen k;
    QDir().mkpath(k.dir.filePath(QStringLiteral("DB")));
    {
        SQLite::Database db(k.dir.filePath(QStringLiteral("DB/db101.mdb")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE dt105(ID INTEGER PRIMARY KEY, Pref TEXT, Koef DOUBLE);"
                "INSERT INTO dt105 VALUES(2, 'кг', 0.001);");
    }
    QString folder;
    ASSERT_GT(k.context.connections.ConnectSet(QStringLiteral("db101.mdb"), QStringLiteral("dt105"),
                                               true, folder),
              0);
    k.set(Settings::Calc, "bReCalcPrice", "1");
    const int list = k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    struct Case {
        const char* unit;
        double prices[3];
    };
    // Unit 2 holds 0,001 of the price unit: 0,05 / 0,001 = 50 and so on; a unit the table
    // lacks, and "0", leave the prices of a gram.
    const Case cases[] = {
        {"2", {50, 25, 150}}, {"9", {0.05, 0.025, 0.15}}, {"0", {0.05, 0.025, 0.15}}};
    for (const Case& c : cases) {
        k.set(Settings::Calc, "lCodeReCalc", c.unit);
        QString noFolder;
        const auto out = CostingCard(k.context, k.excel)
                             .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
        XlsReader xls(k.saved(*out.book));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(xls.cell(8 + i, 10).toDouble(), c.prices[i], 1e-12) << c.unit << " " << i;
        EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9) << c.unit; // sums never change
    }
    k.prompts.verifyDone();
}

// A setting of the card beyond sense is told once, as it is first read, and the card is
// written with the setting's default: the 120 g of potatoes costing 6,00 keep their norm of
// 12000 g for 100 dishes and their price of 0,05 a gram, and one dish sells for 8,25. A unit
// typed as blanks by hand is an empty one, which counts as the gram without a word.
TEST(CostingCard, ASettingBeyondSenseIsToldOnceAndTheCardUsesItsDefault) {
    Kitchen k;
    k.set(Settings::Calc, "bReCalcPrice", "1");
    const int list = k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    struct Case {
        const char* key;
        const char* value;
        const char* told; // nullptr: nothing
    };
    const Case cases[] = {
        {"dKoefPrice", "-1000", "dKoefPrice (-1000) вне допустимых пределов: от 1 до 1000000 г"},
        {"dKoefPrice", "0", "dKoefPrice (0) вне допустимых пределов"},
        {"dKoefPrice", "кг", "dKoefPrice (кг) не является числом"},
        {"lCodeReCalc", "1e12", "lCodeReCalc (1e12) вне допустимых пределов"},
        {"dSumm", "1e12", "dSumm (1e12) вне допустимых пределов"},
        {"dKoefPrice", "  ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        k.set(Settings::Calc, "dKoefPrice", "1");
        k.set(Settings::Calc, "lCodeReCalc", "0");
        k.set(Settings::Calc, "dSumm", "0");
        k.set(Settings::Calc, c.key, c.value);
        if (c.told)
            k.prompts.expectMessage(u(c.told));
        for (int card = 0; card < 2; ++card) {
            QString noFolder;
            const auto out =
                CostingCard(k.context, k.excel)
                    .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
            k.prompts.verifyDone(); // told at the first card only
            ASSERT_TRUE(out.book);
            EXPECT_EQ(out.errors, 0);
            XlsReader xls(k.saved(*out.book));
            EXPECT_NEAR(xls.cell("I8").toDouble(), 12000, 1e-9);
            EXPECT_NEAR(xls.cell("J8").toDouble(), 0.05, 1e-12);
            EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9);
            EXPECT_NEAR(xls.cell("L12").toDouble(), 8.25, 1e-12);
        }
    }
}

TEST(CostingCard, AFailingStepIsReportedAndTheCardGoesOn) {
    Kitchen k;
    // A product of no weight has no price of a gram.
    const int list =
        k.addDish(1, u("Чай"), u("200"), 0, {{"Чай чёрный", 0, 0.4}, {"Сахар", 10, 0.1}});
    k.prompts.expectMessage(u("Возникла ошибка: "));
    QString noFolder;
    const auto out = CostingCard(k.context, k.excel)
                         .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
    k.prompts.verifyDone();
    EXPECT_EQ(out.errors, 1);
    XlsReader xls(k.saved(*out.book));
    EXPECT_FALSE(xls.cell("J8").isValid());
    EXPECT_NEAR(xls.cell("L8").toDouble(), 40, 1e-12);
    EXPECT_NEAR(xls.cell("J9").toDouble(), 0.01, 1e-12);
    EXPECT_NEAR(xls.cell("L10").toDouble(), 50, 1e-12); // (0,4 + 0,1) × 100
}

// A template of the user's own may hold texts where the card's rows go; those between the
// card's columns stay, and the card is written all the same.

TEST(CostingCard, TemplateTextsAmongTheRowsStay) {
    Kitchen k;
    {
        auto t = testOffice().openForEditing(k.templatePath());
        auto s = t.activeSheet();
        s.setText(9, 11, u("пометка"));  // K9, between price and sum
        s.setNumber(15, 5, 7);           // E15, beside the first signature
        s.setText(16, 1, u("Подписи:")); // A16, left of the second
        t.save();
        t.close();
    }
    const int list = k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    QString noFolder;
    const auto out = CostingCard(k.context, k.excel)
                         .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
    k.prompts.verifyDone();
    ASSERT_TRUE(out.book);
    EXPECT_EQ(out.errors, 0);
    XlsReader xls(k.saved(*out.book));
    EXPECT_EQ(xls.cell("K9"), QVariant(u("пометка")));
    EXPECT_EQ(xls.cell("E15"), QVariant(7.0));
    EXPECT_EQ(xls.cell("A16"), QVariant(u("Подписи:")));
    EXPECT_EQ(xls.cell("B9"), QVariant(u("Морковь")));
    EXPECT_NEAR(xls.cell("J9").toDouble(), 0.025, 1e-12);
    EXPECT_NEAR(xls.cell("L9").toDouble(), 75, 1e-9);
    // No markup: 825, then the sale price 8,25, the yield and the signatures from row 15.
    EXPECT_NEAR(xls.cell("L11").toDouble(), 825, 1e-9);
    EXPECT_NEAR(xls.cell("L12").toDouble(), 8.25, 1e-12);
    EXPECT_EQ(xls.cell("A13"), QVariant(u("Выход в готовом виде")));
    EXPECT_EQ(xls.cell("B15"), QVariant(u("Зав. производством")));
    EXPECT_EQ(xls.cell("B17"), QVariant(u("УТВЕРЖДАЮ: Директор")));
}

TEST(CostingCard, MissingTemplateIsSaidOnceAndNothingOpens) {
    Kitchen k;
    QFile::remove(k.templatePath());
    k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    k.addDish(1, u("Каша"), u("200"), 0, ThreeProducts);
    k.prompts.expectMessage(u("Нет шаблона калькуляции"));
    CostingCardCommands(k.context, k.excel).Calc_Prev(QStringLiteral("mmn0001"), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());
}

// An empty calc.xlt, which the office opens as the file itself: said once, no card stays open or
// reaches the folder, and the template keeps what it had.

TEST(CostingCard, ADamagedTemplateIsSaidOnceAndNothingIsWritten) {
    Kitchen k;
    QFile(k.templatePath()).resize(0);
    k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    k.addDish(1, u("Каша"), u("200"), 0, ThreeProducts);
    CostingCardCommands commands(k.context, k.excel);
    k.prompts.expectMessage(u("Шаблон повреждён: "));
    commands.Calc_Prev(QStringLiteral("mmn0001"), QDate(2024, 3, 5));
    k.prompts.verifyDone();
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());

    const QString folder = k.dir.filePath(u("карты"));
    QDir().mkpath(folder);
    k.prompts.expectFolder(u("Выберите папку"), folder);
    k.prompts.expectMessage(u("Шаблон повреждён: "));
    commands.CalcAllInFolder(menuTreeKeys(k.context.model), QDate(2024, 3, 5), {});
    k.prompts.verifyDone();
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(k.excel.openWorkbooks().isEmpty());
    EXPECT_EQ(QFileInfo(k.templatePath()).size(), 0);
}

TEST(CostingCard, FileNamesAreSafeAndNeverEmpty) {
    struct Case {
        QString dish;
        QString file;
    };
    const Case cases[] = {
        {u("Суп \"Харчо\""), u("Суп Харчо.xls")},
        {u("a\tb\x01"
           "c"),
         u("abc.xls")},
        {u("...скрытый"), u("скрытый.xls")},
        {u("?*:/"), u("Калькуляция.xls")},
        {u("Салат 1.5"), u("Салат 1.5.xls")},
        {QString(300, QChar(u'Щ')), QString(120, QChar(u'Щ')) + u(".xls")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardFileName(c.dish), c.file) << c.dish.toStdString();
    EXPECT_EQ(formatHashDecimals(10), u("10,"));
    EXPECT_EQ(formatHashDecimals(0.5), u(",5"));
    EXPECT_EQ(formatHashDecimals(12.345), u("12,35"));
}

TEST(Templates, AChangedTemplateKeepsItsChangeForTheNextCard) {
    Kitchen k;
    const QByteArray before = [&] {
        QFile f(k.templatePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const int list = k.addDish(1, u("Суп"), u("250"), 0, ThreeProducts);
    QString noFolder;
    CostingCard(k.context, k.excel)
        .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
    QFile f(k.templatePath());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before); // printing leaves the template alone
    f.close();

    Open_Shablon(k.context, k.excel, QStringLiteral("calc.xlt"));
    k.prompts.verifyDone();
    auto edited = k.excel.activeWorkbook();
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->isVisible());
    // What the user types and saves.
    edited->activeSheet().setText(1, 1, u("Учреждение:"));
    edited->save();
    edited->close();

    const auto out = CostingCard(k.context, k.excel)
                         .Preview_Calc(list, QDate(2024, 3, 5), 0, QString(), false, noFolder);
    XlsReader xls(k.saved(*out.book));
    EXPECT_EQ(xls.cell("A1"), QVariant(u("Учреждение:")));
    EXPECT_EQ(xls.cell("F4"), QVariant(u("Суп")));

    k.prompts.expectMessage(u("Не найден шаблон: "));
    Open_Shablon(k.context, k.excel, QStringLiteral("нет.xlt"));
    k.prompts.verifyDone();
}

// Choosing a template that the office shows already brings that window back, with what the
// user has typed into it, not a second window of the file as stored.

TEST(Templates, ATemplateBeingEditedIsShownAgainNotOpenedTwice) {
    Kitchen k;
    Open_Shablon(k.context, k.excel, QStringLiteral("calc.xlt"));
    auto first = k.excel.activeWorkbook();
    ASSERT_TRUE(first);
    first->activeSheet().setText(1, 1, u("Учреждение:")); // typed, not saved

    Open_Shablon(k.context, k.excel, QStringLiteral("calc.xlt"));
    k.prompts.verifyDone();
    ASSERT_EQ(k.excel.openWorkbooks().size(), 1);
    auto again = k.excel.activeWorkbook();
    EXPECT_TRUE(again->isSameAs(*first));
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->activeSheet().text(1, 1), u("Учреждение:"));

    // The other template is a window of its own.
    Open_Shablon(k.context, k.excel, QStringLiteral("menucalc.xlt"));
    k.prompts.verifyDone();
    EXPECT_EQ(k.excel.openWorkbooks().size(), 2);
    EXPECT_FALSE(k.excel.activeWorkbook()->isSameAs(*first));
}
