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
