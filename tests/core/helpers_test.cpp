/*
 * Holds the small core helpers to fixed inputs and results: summing portion weights, wording
 * money, naming months and weekdays, fractions, keys and the check of a folder. The money test
 * also needs a settings store in a temporary folder, because the unit words can be overridden
 * there. The folder check works on the disk and changes its argument.
 */
#include "core/helpers.h"
#include "core/keys.h"
#include "core/settings.h"
#include "platform/error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;

// A part that is no number throws away the sum so far: "50/abc/20" runs 50, 0, 20, while "50/abc"
// ends at 0.
TEST(SummOut, PartsAreSummedAndNonNumbersReset) {
    const struct {
        const char* text;
        double total;
    } cases[] = {{"150/50", 200},   {"150\\50", 200}, {"150/", 150},
                 {"", 0},           {"abc/50", 50},   {"50/abc", 0},
                 {"50/abc/20", 20}, {"1,5/1,5", 3},   {" 40 / 60 ", 100}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Summ_Out(QString::fromUtf8(c.text)), c.total) << c.text;
}

// Quotient and remainder both keep the sign: -3.25 is -325 kopecks, hence -3 and -25.
TEST(FormatRubKop, WordsRoundingAndCarry) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    Settings settings(store);
    const struct {
        double amount;
        bool shortWords;
        const char* text;
    } cases[] = {{12.5, true, "12 р. 50 к."},
                 {12.05, false, "12 руб. 5 коп."},
                 {12.996, true, "13 р. 0 к."}, // rounds to a whole hundred kopecks: carries
                 {-3.25, true, "-3 р. -25 к."},
                 {0.125, true, "0 р. 12 к."}}; // half to even
    for (const auto& c : cases)
        EXPECT_EQ(Format_Rub_Kop(settings, c.amount, c.shortWords), QString::fromUtf8(c.text))
            << c.amount;
    // Only the ruble word is overridden; the kopeck word keeps its default.
    settings.Save_Reg(Settings::Calc, QStringLiteral("sShortRub"), QStringLiteral("руб"));
    EXPECT_EQ(Format_Rub_Kop(settings, 1, true), QStringLiteral("1 руб 0 к."));
}

TEST(Helpers, NamesFractionsAndKeys) {
    EXPECT_EQ(Month_Name(3, false, true), QStringLiteral("марта"));
    EXPECT_EQ(Month_Name(3, true, false), QStringLiteral("Март"));
    EXPECT_EQ(Month_Name(13, false, false), QString());
    EXPECT_EQ(Week_Day_Name(8, true), QStringLiteral("Н/д"));
    EXPECT_EQ(Week_Day_Name(7, false), QStringLiteral("воскресенье"));

    EXPECT_EQ(Drob_Str(3, 2), QStringLiteral("1 1/2"));
    EXPECT_EQ(Drob_Str(4, 2), QStringLiteral("2"));
    EXPECT_EQ(Drob_Str(2, 4), QStringLiteral("1/2"));
    // A zero denominator is answered with the text "-1" instead of a division.
    EXPECT_EQ(Drob_Str(5, 0), QStringLiteral("-1"));

    EXPECT_EQ(keys::format4(7), QStringLiteral("0007"));
    EXPECT_THROW(keys::format4(12345), Error);
    // The digits split into groups of four: 0012 is the first number, 0005 the last.
    EXPECT_EQ(keys::lastNum(QStringLiteral("blu00120005")), 5);
    EXPECT_EQ(keys::firstNum(QStringLiteral("blu00120005")), 12);
    EXPECT_EQ(keys::firstNum(QStringLiteral("0")), 0);
    EXPECT_THROW(keys::lastNum(QStringLiteral("123456")), Error); // a whole-number key is not cut
    EXPECT_FALSE(keys::isProd(QStringLiteral("Pro0001")));
    EXPECT_FALSE(keys::isProd(QStringLiteral("pr")));
}

TEST(Helpers, FolderWritableCompletesTheFolder) {
    QTemporaryDir dir;
    QString folder = dir.path();
    EXPECT_TRUE(Folder_Writable(folder));
    // The caller's string itself gains the closing separator.
    EXPECT_TRUE(folder.endsWith(QLatin1Char('\\')));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("~00000.tmp"))));
    QString missing = dir.filePath(QStringLiteral("нет"));
    EXPECT_FALSE(Folder_Writable(missing));
}
