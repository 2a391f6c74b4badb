#include "platform/error.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

using namespace darvela;

TEST(Numbers, FormatsLikeASpreadsheet) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {2.675, "0.00", "2,68"},
        {2.665, "0.00", "2,67"},
        {-2.675, "0.00", "-2,68"},
        {0.005, "0.00", "0,01"},
        {-0.004, "0.00", "0,00"},
        {1234567.891, "0.00", "1234567,89"},
        {99.995, "0.00", "100,00"},
        {0.5, "0", "1"},
        {1.5, "0", "2"},
        {2.5, "0", "3"},
        {12.25, "0.0", "12,3"},
        {0, "0.00", "0,00"},
        {1e-20, "0.00", "0,00"},
        {150, "0", "150"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers::format(c.value, QString::fromLatin1(c.pattern)),
                  QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

// A format text of the settings prints as a spreadsheet of the time printed it, with the
// decimal comma and the no-break space between thousands.
// Each format as the menu prints with it, the value that its cell then holds, and the same
// format as the spreadsheet's number format, which shows that value as printed.
TEST(Numbers, FormatTextsOfTheSettings) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
        double rounded;
        const char* spreadsheet;
    };
    const Case cases[] = {
        {"Standard", 9.7793, "9,78", 9.78, "#,##0.00"},
        {"standard", 1234.567, "1\u00a0234,57", 1234.57, "#,##0.00"},
        {"General Number", 9.7793, "9,7793", 9.7793, "General"},
        {"", 9.7793, "9,7793", 9.7793, "General"},
        {"Fixed", 1234.567, "1234,57", 1234.57, "0.00"},
        {"Currency", 1234.5, "1\u00a0234,50 р.", 1234.5, "#,##0.00\" р.\""},
        {"Percent", 0.5, "50,00%", 0.5, "0.00%"},
        {"0%", 9.7793, "978%", 9.78, "0%"},
        {"0.00 р.", 9.7793, "9,78 р.", 9.78, "0.00\" р.\""},
        {"0.00 р.", -9.7793, "-9,78 р.", -9.78, "0.00\" р.\""},
        {"0.00", -0.001, "0,00", 0, "0.00"},
        {"0.0", 2.675, "2,7", 2.7, "0.0"},
        {"#.##", 0.5, ",5", 0.5, "#.##"},
        {"#.##", 10, "10,", 10, "#.##"},
        {"#.##", 12.345, "12,35", 12.35, "#.##"},
        {"0.0#", 9.5, "9,5", 9.5, "0.0#"},
        {"0.0#", 9.567, "9,57", 9.57, "0.0#"},
        {"000", 7, "007", 7, "000"},
        {"#,##0.00", 1234567.891, "1\u00a0234\u00a0567,89", 1234567.89, "#,##0.00"},
        {"0,", 1234567, "1235", 1235000, "0,"},
        {"\"цена \"0.00", 9.78, "цена 9,78", 9.78, "\"цена \"0.00"},
        {"0.00\\р", 9.78, "9,78р", 9.78, "0.00\"р\""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.format);
        const auto f = numbers::NumberFormat::read(text);
        ASSERT_TRUE(f) << c.format;
        EXPECT_EQ(f->apply(c.value), QString::fromUtf8(c.expected)) << c.format << " " << c.value;
        EXPECT_EQ(f->round(c.value), c.rounded) << c.format << " " << c.value;
        EXPECT_EQ(f->spreadsheetFormat(), QString::fromUtf8(c.spreadsheet)) << c.format;
    }
    // Letters would be dates or exponents, ";" a second section: none of them is read.
    for (const char* bad :
         {"abc", "0.00 rub", "0;0", "\"0.00", "0.0.0", "р.", "Scientific", "0.00E+00", "0\\"})
        EXPECT_FALSE(numbers::NumberFormat::read(QString::fromUtf8(bad))) << bad;
}

TEST(Numbers, ParsesCommaAndPointButNothingElse) {
    EXPECT_EQ(numbers::parse(QStringLiteral(" 12,5 ")), 12.5);
    EXPECT_EQ(numbers::parse(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(numbers::parse(QStringLiteral("-3")), -3.0);
    for (const char* bad : {"", " ", "abc", "1,2,3", "12р", "inf", "nan", "1e999"})
        EXPECT_FALSE(numbers::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Numbers, WholeNumbersRoundHalfToEvenAndRefuseOverflow) {
    EXPECT_EQ(numbers::toInt32(2.5), 2);
    EXPECT_EQ(numbers::toInt32(3.5), 4);
    EXPECT_EQ(numbers::toInt32(-2.5), -2);
    EXPECT_THROW(numbers::toInt32(3e9), Error);
    EXPECT_THROW(numbers::toInt16(40000), Error);
    EXPECT_THROW(numbers::divide(1, 0), Error);
}

// A stored date and time is the clock reading it says, whatever the machine's time zone: also
// within the hour that a change to summer time skips.
TEST(Numbers, StoredDateTimesReadAsTheirClockReading) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    struct Case {
        const char* text;
        const char* expected; // formatted back, or "" for refused
    };
    const Case cases[] = {
        {"2024-03-01 13:05:09", "01.03.2024 13:05:09"},
        {"01.03.2024 13:05:09", "01.03.2024 13:05:09"},
        {"2024-03-31 02:30:00", "31.03.2024 02:30:00"}, // skipped in Berlin
        {" 2024-03-01 00:00:00 ", "01.03.2024 00:00:00"},
        {"2024-02-30 10:00:00", ""},
        {"2024-03-01 25:00:00", ""},
        {"2024-03-01", ""},
        {"2024-03-01T13:05:09", ""},
    };
    for (const Case& c : cases) {
        const auto dt = numbers::parseDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(dt ? numbers::formatDateTime(*dt) : QString(), QString::fromLatin1(c.expected))
            << c.text;
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}
