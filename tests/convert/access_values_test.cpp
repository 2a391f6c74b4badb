#include "data/access/access_conversion.h"
#include "data/access/access_stored_values.h"
#include "data/access/isolated_run.h"

#include <QString>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace darvela::data;

namespace {

struct DateCase {
    double stored;
    const char* text;
};

struct DefaultCase {
    const char* expression;
    AccessType type;
    const char* literal; // nullptr: no literal, nothing is carried over
};

AccessColumn column(const QString& name, int type, int size = 0) {
    AccessColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    return c;
}

} // namespace

TEST(AccessValues, DatesAreDaysSinceTheEndOf1899WithTheTimeAsFraction) {
    const DateCase cases[] = {
        // 01.01.2024 is day 45292; + 31 (January) + 29 (February) + 4 = 45356, 05.03.2024.
        {45356.0, "2024-03-05 00:00:00"},
        // 14:30:15 is 52215 s, 52215 / 86400 = 0.60434027777...
        {45356.604340277777, "2024-03-05 14:30:15"},
        {0.5, "1899-12-30 12:00:00"},
        // Before the epoch the fraction still is the time of that day.
        {-1.25, "1899-12-29 06:00:00"},
        // 0.9999999 of a day is 86399.99 s: rounded to the next midnight, not to 24:00:00.
        {1.9999999, "1900-01-01 00:00:00"},
        // So also before 1900: 28.12.1899 23:59:59,7 (day -2) is 29.12.1899 at midnight.
        {-2.0 - 86399.7 / 86400, "1899-12-29 00:00:00"},
        {-0.9999999, "1899-12-31 00:00:00"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(accessDateText(c.stored), QLatin1String(c.text)) << c.stored;
}

TEST(AccessValues, OnlyLiteralDefaultsComeAcross) {
    const DefaultCase cases[] = {
        {"0", AccessType::Int32, "0"},
        {"=0", AccessType::Int32, "0"},
        {"100", AccessType::Double, "100"},
        {"12,5", AccessType::Double, "12.5"},
        {".5", AccessType::Money, "0.5"},
        {"1.5", AccessType::Int32, nullptr},
        {"\"кг\"", AccessType::Text, "'кг'"},
        {"\"it's\"", AccessType::Text, "'it''s'"},
        {"\"say \"\"hi\"\"\"", AccessType::Memo, "'say \"hi\"'"},
        {"\"a\" & \"b\"", AccessType::Text, nullptr},
        {"Yes", AccessType::Bool, "1"},
        {"False", AccessType::Bool, "0"},
        {"-1", AccessType::Bool, "1"},
        {"Now()", AccessType::DateTime, nullptr},
        {"Date()", AccessType::DateTime, nullptr},
        {"#3/5/2024#", AccessType::DateTime, "'2024-03-05 00:00:00'"},
        {"#2024-03-05 14:30#", AccessType::DateTime, "'2024-03-05 14:30:00'"},
        {"#2/30/2024#", AccessType::DateTime, nullptr},
    };
    for (const DefaultCase& c : cases) {
        const auto got = defaultLiteral(QString::fromUtf8(c.expression), int(c.type));
        if (c.literal)
            EXPECT_EQ(got.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.literal))
                << c.expression;
        else
            EXPECT_FALSE(got.has_value()) << c.expression << " gave " << got->toStdString();
    }
}

TEST(AccessValues, ColumnDefinitionsFollowTheBasesRules) {
    AccessColumn key = column(QStringLiteral("ID"), int(AccessType::Int32));
    key.autoNumber = true;
    // A deleted highest key is not given again, except in the card register, which restarts.
    EXPECT_EQ(columnDefinition(key, false, false, nullptr),
              "\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(columnDefinition(key, false, true, nullptr), "\"ID\" INTEGER PRIMARY KEY");

    // Jet 4 stores two bytes a character, Jet 3 one.
    AccessColumn name = column(QStringLiteral("Имя"), int(AccessType::Text), 100);
    name.allowEmpty = false;
    name.required = true;
    EXPECT_EQ(columnDefinition(name, false, false, nullptr),
              "\"Имя\" VARCHAR(50) NOT NULL CHECK (\"Имя\" <> '')");
    EXPECT_EQ(columnDefinition(name, true, false, nullptr),
              "\"Имя\" VARCHAR(100) NOT NULL CHECK (\"Имя\" <> '')");

    AccessColumn flag = column(QStringLiteral("l25"), int(AccessType::Bool));
    EXPECT_EQ(columnDefinition(flag, false, false, nullptr), "\"l25\" BOOLEAN NOT NULL DEFAULT 0");

    // Money keeps REAL affinity, so 12.0 stays a double and is not stored as the integer 12.
    AccessColumn price = column(QStringLiteral("Price"), int(AccessType::Money));
    EXPECT_EQ(columnDefinition(price, false, false, nullptr), "\"Price\" REAL");

    AccessColumn stamp = column(QStringLiteral("Дата"), int(AccessType::DateTime));
    stamp.defaultValue = QStringLiteral("Now()");
    QStringList notes;
    EXPECT_EQ(columnDefinition(stamp, false, false, &notes), "\"Дата\" DATETIME");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.front().contains(QStringLiteral("Now()")));

    // Columns of other types come across all the same, each named once: OLE objects and types
    // this reader does not know as the bytes they hold, an attachment or multi-value column as
    // its stored number, an extended date as text.
    const struct {
        int type;
        const char* definition;
        const char* says;
    } others[] = {
        {0x0b, "\"x\" BLOB", "объект OLE"},
        {0x46, "\"x\" BLOB", "тип 70 неизвестен"},
        {0x12, "\"x\" INTEGER", "сами значения остались в базе Access"},
        {0x14, "\"x\" TEXT", "расширенные дата и время"},
    };
    for (const auto& o : others) {
        notes.clear();
        AccessColumn c = column(QStringLiteral("x"), o.type);
        c.defaultValue = QStringLiteral("0");
        EXPECT_EQ(columnDefinition(c, false, false, &notes), QLatin1String(o.definition)) << o.type;
        ASSERT_EQ(notes.size(), 2) << o.type;
        EXPECT_TRUE(notes[0].startsWith(QStringLiteral("столбец x: ")));
        EXPECT_TRUE(notes[0].contains(QString::fromUtf8(o.says))) << notes[0].toStdString();
        EXPECT_TRUE(notes[1].contains(QStringLiteral("по умолчанию 0 не перенесено")));
    }
}

TEST(AccessValues, ExtendedDatesAreDaysSinceTheYearOneAndTicksOf100Nanoseconds) {
    // 737954 days after 01.01.0001 is 14.06.2021; 819123456789 ticks are 81912.3456789 s.
    EXPECT_EQ(extendedDateText(QByteArray("0000000000000737954:0000000819123456789:7\0", 42)),
              QStringLiteral("2021-06-14 22:45:12.3456789"));
    EXPECT_EQ(extendedDateText("0000000000000000000:0000000000000000000:7"),
              QStringLiteral("0001-01-01 00:00:00.0000000"));
    // Not a date: a time of day beyond its day, a text of another form.
    EXPECT_FALSE(extendedDateText("0000000000000737954:0000864000000000000:7"));
    EXPECT_FALSE(extendedDateText(QByteArray(42, '\0')));
    EXPECT_FALSE(extendedDateText("2021-06-14"));
}

TEST(AccessValues, TextsAndGuidsAreReadFromTheirBytes) {
    // Jet 4: UTF-16, or after FF FE runs of one byte a character, each zero byte switching.
    const struct {
        QByteArray stored;
        QString text;
    } texts[] = {
        {QByteArray("a\0=\xd8\0\xde", 6), QStringLiteral("a😀")},
        {QByteArray("\xff\xfe"
                    "Borsch",
                    8),
         QStringLiteral("Borsch")},
        {QByteArray("\xff\xfe"
                    "ab\0\x11\x04\x40\x04\0c",
                    11),
         QStringLiteral("abБрc")},
        {QByteArray(), QString()},
    };
    for (const auto& t : texts)
        EXPECT_EQ(jet4Text(t.stored), t.text) << t.stored.toHex().toStdString();
    // Jet 3: the code page of the header; none named is 1251.
    EXPECT_EQ(CodePageText(1252).decode("M\xfcnchen \x80"), QStringLiteral("München €"));
    EXPECT_EQ(CodePageText(0).decode("\xc1\xee\xf0\xf9"), QStringLiteral("Борщ"));

    EXPECT_EQ(guidText(QByteArray::fromHex("6a27398ea8bcc44a891e49911d8438dd")),
              QStringLiteral("{8E39276A-BCA8-4AC4-891E-49911D8438DD}"));
    EXPECT_FALSE(guidText(QByteArray(15, '\0')));
}

TEST(IsolatedRun, ACrashOrAHangEndsOnlyTheChild) {
    // What the child reported before it died is kept, and so is its standard error. The child
    // aborts, as a failed assertion in the library does (a segmentation fault would be caught
    // by the address sanitizer's own handler, which exits instead).
    IsolatedResult crash = runIsolated(
        [](int fd) {
            writeAll(fd, "table\tdt101\t2\n");
            ::write(STDERR_FILENO, "page 14 beyond EOF\n", 19);
            std::abort();
            return 0;
        },
        60000);
    EXPECT_EQ(crash.end, IsolatedResult::End::Crashed);
    EXPECT_EQ(crash.signal, SIGABRT);
    EXPECT_EQ(crash.report, QByteArray("table\tdt101\t2\n"));
    EXPECT_EQ(crash.errors, QByteArray("page 14 beyond EOF\n"));

    IsolatedResult hang = runIsolated(
        [](int) {
            for (;;)
                ::pause();
            return 0;
        },
        200);
    EXPECT_EQ(hang.end, IsolatedResult::End::TimedOut);

    IsolatedResult exited = runIsolated([](int) { return 3; }, 60000);
    EXPECT_EQ(exited.end, IsolatedResult::End::Exited);
    EXPECT_EQ(exited.exitCode, 3);
}
