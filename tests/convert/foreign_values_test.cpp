// The values of Access files that this project did not write, each as the file holds it: the
// cases where the reading library's text forms are wrong, and every value of every table
// against what mdb-json reads where they are right.
#include "convert/foreign_files.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace darvela;

using darvela::testing::column;
using darvela::testing::foreign;
using darvela::testing::ForeignConversion;
using darvela::testing::foreignFolder;
using darvela::testing::notesOf;

namespace {

QString sourceOf(const char* file) {
    return foreignFolder() + QLatin1Char('/') + QString::fromUtf8(file);
}

Database converted(const char* file) {
    return Database(foreign().base(QString::fromUtf8(file)), Database::Mode::ReadOnly);
}

} // namespace

// Access 97 text in the code page its header names, 1252 in both files: "ä" is 0xE4, which
// code page 1251 reads as "д".
TEST(ForeignValues, Jet3TextIsReadInTheCodePageOfItsHeader) {
    REQUIRE_FILE(sourceOf("testIndexCodesV1997.mdb"));
    Database project = converted("test2V1997.mdb");
    EXPECT_EQ(column(project, QStringLiteral("SELECT PROJ_OPT_CURRENCY_SYMBOL FROM MSP_PROJECTS")),
              QStringList{QStringLiteral("£")});
    Database codes = converted("testIndexCodesV1997.mdb");
    EXPECT_EQ(column(codes, QStringLiteral("SELECT name || ' ' || data FROM Table1 WHERE name IN "
                                           "('row163', 'row223', 'row228', 'row252') ORDER BY "
                                           "name")),
              (QStringList{QStringLiteral("row163 AA£AA"), QStringLiteral("row223 AAßAA"),
                           QStringLiteral("row228 AAäAA"), QStringLiteral("row252 AAüAA")}));
}

// Each row of the table holds its key's character between two "a": 128512 is U+1F600, a
// character beyond the basic plane, kept as a pair of UTF-16 surrogates.
TEST(ForeignValues, CharactersBeyondTheBasicPlaneComeAcrossWhole) {
    REQUIRE_FILE(sourceOf("testEmoticonsV2010.accdb"));
    Database db = converted("testEmoticonsV2010.accdb");
    const Rows rows = db.query(QStringLiteral("SELECT key, data FROM data ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 80u);
    for (const Row& r : rows) {
        const char32_t key = char32_t(r.number(QStringLiteral("key")));
        EXPECT_EQ(r.text(QStringLiteral("data")),
                  QLatin1Char('a') + QString::fromUcs4(&key, 1) + QLatin1Char('a'))
            << int(key);
    }
    EXPECT_EQ(rows.front().text(QStringLiteral("data")), QStringLiteral("a😀a"));
}

// A GUID is made from its 16 bytes: 6A 27 39 8E A8 BC C4 4A 89 1E 49 91 1D 84 38 DD are
// {8E39276A-BCA8-4AC4-891E-49911D8438DD}, the first three groups little-endian.
TEST(ForeignValues, AGuidKeepsAllItsHyphens) {
    REQUIRE_FILE(sourceOf("testIndexCodesV1997.mdb"));
    Database db = converted("testIndexCodesV1997.mdb");
    EXPECT_EQ(column(db, QStringLiteral("SELECT data FROM Table13 WHERE name = 'row0'")),
              QStringList{QStringLiteral("{8E39276A-BCA8-4AC4-891E-49911D8438DD}")});
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    for (const char* table : {"Table13", "Table13_desc"}) {
        const QStringList values =
            column(db, QStringLiteral("SELECT data FROM %1").arg(QString::fromUtf8(table)));
        EXPECT_EQ(values.size(), 20);
        for (const QString& v : values)
            EXPECT_TRUE(guid.match(v).hasMatch()) << table << " " << v.toStdString();
    }
}

// A calculated column comes across as the result it stored, typed as that result; the
// expected values are worked from the row's own columns (Wayne, Bruce; a salary of 1000000,0000;
// a popularity of 50,325).
TEST(ForeignValues, CalculatedColumnsCarryTheirStoredResults) {
    REQUIRE_FILE(sourceOf("calcFieldTestV2010.accdb"));
    Database db = converted("calcFieldTestV2010.accdb");
    const Row r = db.query(QStringLiteral("SELECT * FROM Table1 WHERE ID = 1")).front();
    EXPECT_EQ(r.text(QStringLiteral("LastFirst")), QStringLiteral("Wayne, Bruce"));
    EXPECT_EQ(r.value(QStringLiteral("LastFirstLen")), QVariant(qint64(12)));
    EXPECT_EQ(r.value(QStringLiteral("IsRich")), QVariant(qint64(1)));   // 1000000 > 100000
    EXPECT_EQ(r.value(QStringLiteral("BoolTest")), QVariant(qint64(1))); // True
    EXPECT_EQ(r.text(QStringLiteral("AllNames")), QStringLiteral("Wayne, Bruce=Wayne, Bruce"));
    EXPECT_EQ(r.number(QStringLiteral("MonthlySalary")), 83333.3333); // /12, as money
    EXPECT_EQ(r.number(QStringLiteral("SalaryTest")), 1000000.0);
    EXPECT_EQ(r.number(QStringLiteral("WeeklySalary")), 19230.7692307692); // /52, 10 decimals
    EXPECT_EQ(r.number(QStringLiteral("DecimalTest")), 50.325);
    // 1000000 × 0,13 / 50,325 = 2583,2091… as a single: 2583,2092.
    EXPECT_EQ(r.number(QStringLiteral("FloatTest")), 2583.2092);
    // 1000000 × 83333,3333 / 50,325 × 34,12342134 = 56505085819,42…
    EXPECT_NEAR(r.number(QStringLiteral("BigNumTest")), 56505085819.42, 0.01);
    const Row types = db.query(QStringLiteral("SELECT typeof(LastFirstLen) AS a, typeof(IsRich) "
                                              "AS b, typeof(DecimalTest) AS c FROM Table1 "
                                              "WHERE ID = 2"))
                          .front();
    EXPECT_EQ(types.text(QStringLiteral("a")), QStringLiteral("integer"));
    EXPECT_EQ(types.text(QStringLiteral("b")), QStringLiteral("integer"));
    EXPECT_EQ(types.text(QStringLiteral("c")), QStringLiteral("real"));
    EXPECT_EQ(column(db, QStringLiteral("SELECT LastFirst || '|' || LastFirstLen || '|' || "
                                        "IsRich FROM Table1 ORDER BY ID")),
              (QStringList{"Wayne, Bruce|12|1", "Simpson, Bart|13|0", "Doe, John|9|0",
                           "User, Test|10|0"}));
    const QStringList notes =
        notesOf(foreign().outcome.out, QStringLiteral("calcFieldTestV2010.accdb"));
    EXPECT_TRUE(notes.contains(QStringLiteral(
        "таблица Table1, столбец LastFirstLen: вычисляемый (Len([LastFirst])): перенесены "
        "сохранённые в строках результаты, выражение не перенесено")))
        << notes.join('\n').toStdString();
}

// A stored result that does not fit its type (here row 1's length, cut from 4 bytes to 3)
// comes across as NULL, and the listing names the column; the other rows keep theirs.
TEST(ForeignValues, ACalculatedResultThatCannotBeReadIsEmptyAndNamed) {
    REQUIRE_FILE(sourceOf("calcFieldTestV2010.accdb"));
    QFile f(sourceOf("calcFieldTestV2010.accdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    const QByteArray stored = QByteArray(16, '\0') + QByteArray("\x04\0\0\0\x0c\0\0\0", 8);
    const qsizetype at = bytes.indexOf(stored);
    ASSERT_GE(at, 0);
    ASSERT_EQ(bytes.indexOf(stored, at + 1), -1);
    bytes[at + 16] = 3;
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old);
    QFile out(old + QStringLiteral("/calc.accdb"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString target = work.filePath(QStringLiteral("новая"));
    const auto run = darvela::testing::convertRun(old, target);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    Database db(target + QStringLiteral("/calc.accdb"), Database::Mode::ReadOnly);
    EXPECT_EQ(column(db, QStringLiteral("SELECT LastFirstLen FROM Table1 ORDER BY ID")),
              (QStringList{"NULL", "13", "9", "10"}));
    EXPECT_TRUE(notesOf(run.out, QStringLiteral("calc.accdb"))
                    .contains(QStringLiteral("таблица Table1, столбец LastFirstLen: сохранённый "
                                             "результат вычисления не читается в строках: 1; там "
                                             "столбец перенесён пустым")))
        << run.out.toStdString();
}

namespace {

// The columns whose values mdb-json cannot give: the library prints no value of the extended
// date, of a type it does not know, or of a calculated column but the garbage of its storage
// (the test above checks those against the file's own columns). The listing names each.
QStringList notReadByTheLibrary(const QString& base, const QString& table) {
    QStringList out;
    static const QRegularExpression note(
        QStringLiteral("^таблица (.+), столбец (.+): (вычисляемый|расширенные дата|тип \\d+ "
                       "неизвестен)"));
    for (const QString& n : notesOf(foreign().outcome.out, base)) {
        const auto m = note.match(n);
        if (m.hasMatch() && m.captured(1) == table)
            out << m.captured(2);
    }
    return out;
}

// Whether our value is the one mdb-json printed as raw (its text in the line), single telling a
// column of single-precision numbers. Where the
// library is wrong, ours is compared in the library's wrong form: a GUID without its fourth
// hyphen, each character beyond the basic plane as "??", an unassigned byte of a code page as
// "?"; a date before 1900, which the library cannot give, only as such a date.
bool sameValue(const QVariant& ours, const QJsonValue& theirs, const QString& raw, bool single) {
    if (theirs.isObject()) {
        const QByteArray bytes = QByteArray::fromBase64(
            theirs.toObject().value(QStringLiteral("$binary")).toString().toLatin1());
        if (ours.typeId() == QMetaType::QString) {
            QString guid = ours.toString();
            return guid.size() == 38 && guid.remove(24, 1).toLatin1() == bytes;
        }
        return ours.toByteArray() == bytes;
    }
    if (theirs.isString()) {
        // A date before 1900 the library gives as the impossible "1900-01-00 00:00:00".
        if (theirs.toString() == QLatin1String("1900-01-00 00:00:00"))
            return ours.toString() < QLatin1String("1900-01-01");
        // A byte that the code page leaves unassigned it gives as "?"; it stands for itself,
        // a control character, in ours, as Windows reads it.
        QString library;
        const QString s = ours.toString();
        for (qsizetype i = 0; i < s.size(); ++i)
            library += s[i].isSurrogate() || (s[i] >= QChar(0x80) && s[i] <= QChar(0x9f))
                           ? QChar(u'?')
                           : s[i];
        return ours.typeId() == QMetaType::QString && library == theirs.toString();
    }
    if (theirs.isDouble()) {
        // The library prints a number with as many digits as it shows ("50.325000",
        // "-3.4980931e+08"): ours must round to it.
        const QString mantissa =
            raw.section(QLatin1Char('e'), 0, 0, QString::SectionCaseInsensitiveSeps);
        const int exponent =
            raw.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                ? raw.section(QLatin1Char('e'), 1, 1, QString::SectionCaseInsensitiveSeps).toInt()
                : 0;
        const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
        const double a = ours.toDouble(), b = raw.toDouble();
        // A single is the same number however many of its digits are shown: ours is its
        // shortest form (804983.4), the library's has eight digits (804983.38).
        if (single)
            return ours.isValid() && float(a) == float(b);
        return ours.isValid() &&
               std::fabs(a - b) <= 0.5 * std::pow(10.0, exponent - decimals) + 1e-12 * std::fabs(b);
    }
    return false;
}

// The text of a key's value in a line of mdb-json, as printed.
QString rawValue(const QString& line, const QString& key) {
    const QString marker = QLatin1Char('"') + key + QStringLiteral("\":");
    const qsizetype at = line.indexOf(marker);
    if (at < 0)
        return {};
    qsizetype end = at + marker.size();
    while (end < line.size() && line[end] != QLatin1Char(',') && line[end] != QLatin1Char('}'))
        ++end;
    return line.mid(at + marker.size(), end - at - marker.size());
}

} // namespace

// Every value of every table of every file, against what mdb-json reads with the same library:
// rows are matched whole, in any order (the conversion orders by primary key). Jet 3 files are
// read by mdb-json in the code page their header names (1252 in both).
TEST(ForeignValues, EveryValueIsWhatMdbJsonReads) {
    REQUIRE_FILE(foreignFolder() + QStringLiteral("/README.md"));
    REQUIRE_MDBTOOLS();
    int files = 0;
    qint64 compared = 0;
    for (const QString& file : QDir(foreignFolder()).entryList(QDir::Files, QDir::Name)) {
        if (!file.endsWith(QStringLiteral(".mdb")) && !file.endsWith(QStringLiteral(".accdb")))
            continue;
        ++files;
        const QString source = foreignFolder() + QLatin1Char('/') + file;
        Database db(foreign().base(file), Database::Mode::ReadOnly);
        for (const QString& table :
             darvela::testing::mdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), source})
                 .split(QLatin1Char('\n'))) {
            SCOPED_TRACE((file + QLatin1Char(' ') + table).toStdString());
            QProcess json;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP1252"));
            json.setProcessEnvironment(env);
            json.start(QStringLiteral("mdb-json"),
                       {QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                        QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), source, table});
            ASSERT_TRUE(json.waitForFinished(30000));
            const QStringList lines = QString::fromUtf8(json.readAllStandardOutput())
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const Rows ours = db.query(
                QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quote(table)));
            ASSERT_EQ(ours.size(), size_t(lines.size()));
            const QStringList skipped = notReadByTheLibrary(file, table);
            const QStringList columns = ours.empty() ? QStringList() : ours.front().columns();
            QStringList singles;
            for (const Row& c : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) "
                                                        "WHERE type = 'FLOAT'"),
                                         {table}))
                singles << c.text(QStringLiteral("name"));
            std::vector<bool> used(ours.size(), false);
            for (const QString& line : lines) {
                const QJsonObject theirs = QJsonDocument::fromJson(line.toUtf8()).object();
                ASSERT_FALSE(theirs.isEmpty()) << line.toStdString();
                const auto matches = [&](const Row& r) {
                    for (const QString& c : columns) {
                        if (skipped.contains(c))
                            continue;
                        // mdb-json leaves out a NULL.
                        if (!theirs.contains(c)) {
                            if (!r.isNull(c))
                                return false;
                        } else if (!sameValue(r.value(c), theirs.value(c), rawValue(line, c),
                                              singles.contains(c))) {
                            return false;
                        }
                    }
                    return true;
                };
                bool found = false;
                for (size_t i = 0; !found && i < ours.size(); ++i)
                    if (!used[i] && matches(ours[i]))
                        used[i] = found = true;
                EXPECT_TRUE(found) << "no row of ours is " << line.toStdString();
                compared += columns.size() - skipped.size();
            }
        }
    }
    EXPECT_EQ(files, 10);
    std::cout << compared << " values compared\n";
}
