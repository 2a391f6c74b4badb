// A cook's own spreadsheets: a copy of the sample edited and saved as a spreadsheet or a text
// editor leaves it. Nothing the cook typed is dropped without a word, and one fault is one
// message.
#include "platform/database.h"
#include "support/tool_runs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace darvela;

using darvela::testing::EditedSample;
using darvela::testing::lines;
using darvela::testing::replaced;

namespace {

// The file's text as a spreadsheet's plain "CSV" saves it: in code page 1251.
QByteArray in1251(const QString& text) {
    // The encoder is looked up by name because code page 1251 has no value in Qt's own list of
    // encodings. Each Cyrillic letter becomes one byte: "Ко" gives CA EE. Read as UTF-8, CA opens
    // a two-byte sequence that EE cannot continue, so the text is invalid from such a pair on.
    QStringEncoder encode("windows-1251");
    return encode(text);
}

// The counterpart for edits that keep the right encoding. The table of unreadable files wants
// bytes from every edit, whichever encoding it leaves.
QByteArray inUtf8(const QString& text) {
    return text.toUtf8();
}

} // namespace

// Each case turns one cell into several by adding semicolons, so the row has more cells than the
// header has columns. Two extra semicolons in the supplier's comment leave two surplus cells, yet
// only the first, «молочные продукты», is expected in the message.
TEST(CooksSpreadsheets, AFilledCellRightOfTheHeaderIsRefusedWithItsRowAndSaysToQuoteTheText) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        // The row as the message gives it, with the header as row 1: the first row of data is 2.
        int line;
        // What follows "file:row: ". It is compared as the start of the message, since the advice
        // to quote the text comes after it.
        const char* says;
    };
    const Case cases[] = {
        // A ";" typed inside a comment or a group's name.
        {"suppliers.csv", "АО «Молочный двор»;молоко, молочные продукты, яйцо",
         "АО «Молочный двор»;молоко; молочные продукты; яйцо", 3,
         "«молочные продукты» стоит правее последнего столбца «Комментарий»"},
        {"groups.csv", "supy;Первые блюда", "supy;Первые блюда; супы и бульоны", 3,
         "«супы и бульоны» стоит правее последнего столбца «Название»"},
        // A note typed after a row.
        {"prices.csv", "1;Картофель;ООО «Овощная база №3»;38;кг;;500;01.09.2025",
         "1;Картофель;ООО «Овощная база №3»;38;кг;;500;01.09.2025;проверить цену", 2,
         "«проверить цену» стоит правее последнего столбца «Дата»"},
        {"dishes/garniry.csv", ";продукт;Картофель;;1;;171;128;",
         ";продукт;Картофель;;1;;171;128;;0,5 кг на 3 порции", 3,
         "«0,5 кг на 3 порции» стоит правее последнего столбца «Обработка»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EditedSample e(QString::fromUtf8(c.file), [&](QString t) {
            return replaced(t, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        });
        EXPECT_EQ(e.r.code, 1);
        const QStringList said = lines(e.r.err);
        // One line for the fault and one for the closing total. A second surplus cell reported
        // separately would make it three. The test stops here on a mismatch, because said[0] is
        // read next.
        ASSERT_EQ(said.size(), 2) << e.r.err.toStdString();
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("%1:%2: %3")
                                           .arg(e.file(QString::fromUtf8(c.file)))
                                           .arg(c.line)
                                           .arg(QString::fromUtf8(c.says))))
            << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QStringLiteral("возьмите в кавычки")));
        // The refusal comes before anything is created: even the data folder itself must not be
        // there.
        EXPECT_FALSE(QFileInfo::exists(e.folder));
    }
}

// A quote opens a quoted cell only as the cell's first character. Here it follows "Сыр ", so both
// quotes must reach the base as typed, while the cell "Морковь столовая with a leading quote, in a
// test below, is refused as unclosed.
TEST(CooksSpreadsheets, AQuoteInsideACellIsText) {
    EditedSample e(QStringLiteral("products.csv"), [](QString t) {
        return replaced(t, QStringLiteral("26;Сыр «Российский»;Сыр;"),
                        QStringLiteral("26;Сыр \"Российский\" 50%;Сыр;"));
    });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    Database products(e.folder + QStringLiteral("/DB/db011.MDB"), Database::Mode::ReadOnly);
    EXPECT_EQ(products.query(QStringLiteral("SELECT имя2 FROM dt010 WHERE Код = 26"))
                  .at(0)
                  .text(QStringLiteral("имя2")),
              QStringLiteral("Сыр \"Российский\" 50%"));
}

// A point's markup with a fraction is costed at a whole percent, half to even: the cook hears
// to what, and the base keeps what was typed.
TEST(CooksSpreadsheets, APointsMarkupWithAFractionIsSaidToBeRoundedAsTheProgramRoundsIt) {
    // The two values are needed together. Rounding half up would give 13 and 14, and cutting the
    // fraction off would give 12 and 13; only half to even gives 12 and 14. They also cover both
    // decimal signs, the comma and the point.
    EditedSample e(QStringLiteral("points.csv"), [](QString t) {
        t = replaced(t, QStringLiteral("корпуса;12"), QStringLiteral("корпуса;12,5"));
        return replaced(t, QStringLiteral("«Встреча»;30"), QStringLiteral("«Встреча»;13.5"));
    });
    ASSERT_EQ(e.r.code, 0) << e.r.err.toStdString();
    const QString at = e.file(QStringLiteral("points.csv"));
    // The whole output is compared, so the warnings must come in row order, quote each number with
    // the sign it was typed with, and be followed by no closing total, as the run succeeds.
    EXPECT_EQ(lines(e.r.err),
              (QStringList{QStringLiteral("Предупреждение: %1:3: наценка точки «Буфет "
                                          "административного корпуса» 12,5 %: программа "
                                          "округляет наценку точки до целого процента "
                                          "(половину — к чётному) и считает 12 %")
                               .arg(at),
                           QStringLiteral("Предупреждение: %1:4: наценка точки «Кафе «Встреча»» "
                                          "13.5 %: программа округляет наценку точки до целого "
                                          "процента (половину — к чётному) и считает 14 %")
                               .arg(at)}));
    Database costing(e.folder + QStringLiteral("/DB/db101.mdb"), Database::Mode::ReadOnly);
    // Row 3 of the file is the second point, kept under ID 2. The markup is stored as text, so
    // "12,5" must come back with its comma and not as the rounded 12.
    EXPECT_EQ(costing.query(QStringLiteral("SELECT l2 FROM dt103 WHERE ID = 2"))
                  .at(0)
                  .text(QStringLiteral("l2")),
              QStringLiteral("12,5"));
}

// A file that cannot be read is one message; the checks that need it are not made, and the
// tool says which.
TEST(CooksSpreadsheets, AnUnreadableFileIsOneMessageAndTheChecksLeftOutAreNamed) {
    struct Case {
        const char* file;
        // Takes the decoded text and returns raw bytes, so that a case can choose the encoding of
        // the file as well as its content.
        std::function<QByteArray(QString)> edit;
        const char* says;      // the one message, after "file:"
        const char* unchecked; // what of which files was not checked
    };
    // The same products.csv fails in three ways, to show that the left-out checks do not depend on
    // the kind of fault. The full stop after "prices.csv." in the suppliers' case pins that no
    // other file follows it; the entries without one may be the start of a longer list.
    const Case cases[] = {
        {"products.csv", in1251, "1: текст не в кодировке UTF-8",
         "коды продуктов в processing.csv, seasonal.csv, nutrients.csv, prices.csv, "
         "markups.csv, dishes/zakuski.csv"},
        {"products.csv",
         [](QString t) {
             return inUtf8(replaced(t, QStringLiteral("2;Морковь столовая"),
                                    QStringLiteral("2;\"Морковь столовая")));
         },
         "3: кавычка, открытая в столбце «Наименование», не закрыта",
         "коды продуктов в processing.csv"},
        {"products.csv", [](QString) { return QByteArray(); }, " файл пуст",
         "коды продуктов в processing.csv"},
        {"suppliers.csv", in1251, "1: текст не в кодировке UTF-8", "«Поставщик» в prices.csv."},
        {"points.csv", in1251, "1: текст не в кодировке UTF-8", "«Точка» в markups.csv"},
        {"units.csv",
         [](QString t) { return inUtf8(t.replace(QLatin1Char(';'), QLatin1Char('\t'))); },
         "1: ячейки разделены знаком табуляции, а нужна точка с запятой «;»",
         "«Единица» в prices.csv"},
        {"retention.csv", in1251, "1: текст не в кодировке UTF-8",
         "обработки в dishes/zakuski.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        // The edit changes nothing: this only makes the copy of the sample. The real edit is done
        // below on the file's bytes, since an edit given here returns text and could not leave
        // another encoding.
        EditedSample e(QString::fromUtf8(c.file), [](QString t) { return t; });
        QFile f(e.file(QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray edited = c.edit(QString::fromUtf8(f.readAll()));
        // Reading left the position at the end of the file. Cutting the file to nothing brings it
        // back to 0; without this the new bytes would follow the old text. The case that returns
        // no bytes leaves an empty file.
        f.resize(0);
        f.write(edited);
        // Closed before create runs, so that buffered bytes are on disk when the tool reads the
        // file.
        f.close();
        // Into a new folder: the one made from the sample as it was would lend its products.
        const auto r = darvela::testing::createRun({e.source, e.folder + QStringLiteral("2")});
        EXPECT_EQ(r.code, 1);
        const QStringList said = lines(r.err);
        ASSERT_EQ(said.size(), 3) << r.err.toStdString();
        // No space is put after the colon, because a row number follows it directly. The empty
        // file has no row to name, so its text starts with a space instead.
        EXPECT_TRUE(said[0].startsWith(e.file(QString::fromUtf8(c.file)) + QLatin1Char(':') +
                                       QString::fromUtf8(c.says)))
            << said[0].toStdString();
        EXPECT_TRUE(
            said[1].startsWith(QStringLiteral("Не проверено, пока не прочитан %1: %2")
                                   .arg(QString::fromUtf8(c.file), QString::fromUtf8(c.unchecked))))
            << said[1].toStdString();
        // The line about unchecked files is not counted as an error: the total stays 1.
        EXPECT_EQ(said[2], QStringLiteral("Ошибок: 1. Ничего не записано."));
    }
}

// A missing required file is the same: one message, and what was not checked.
TEST(CooksSpreadsheets, AMissingFileIsOneMessage) {
    for (const char* name : {"products.csv", "suppliers.csv", "points.csv", "units.csv"}) {
        SCOPED_TRACE(name);
        EditedSample e(QString::fromUtf8(name), [](QString t) { return t; });
        QFile::remove(e.file(QString::fromUtf8(name)));
        const auto r = darvela::testing::createRun({e.source, e.folder + QStringLiteral("2")});
        EXPECT_EQ(r.code, 1);
        const QStringList said = lines(r.err);
        ASSERT_EQ(said.size(), 3) << r.err.toStdString();
        // Compared whole: a missing file has no row number, and nothing is added after the words.
        EXPECT_EQ(said[0], e.file(QString::fromUtf8(name)) + QStringLiteral(": нет файла"));
        // Only the start is checked here; what the list holds is pinned by the test of unreadable
        // files.
        EXPECT_TRUE(said[1].startsWith(
            QStringLiteral("Не проверено, пока не прочитан %1: ").arg(QString::fromUtf8(name))))
            << said[1].toStdString();
    }
}

TEST(CooksSpreadsheets, WhatATextEditorOrASpreadsheetLeavesIsReadOrNamedForWhatItIs) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* says; // "" when the source is read without a word
    };
    // Positions in a name count from 1 and include spaces: in «Фарш мяcной» the space is the 5th
    // character and the Latin letter the 8th. Rows count the header, so code 40 stands in row 41.
    const Case cases[] = {
        // A blank line above the header.
        {"prices.csv", "Код;Наименование;Поставщик", "\nКод;Наименование;Поставщик", ""},
        {"dishes/supy.csv", "Блюдо;Вид;", ";;;\nБлюдо;Вид;", ""},
        // A Latin "C" in a product's name, and a no-break space in a point's name.
        {"prices.csv", "40;Соль;", "40;Cоль;",
         ":41: код 40 — это «Соль поваренная пищевая йодированная», а в строке «Cоль»; в «Cоль» "
         "1-й знак — латинская буква «C» (U+0043)"},
        {"points.csv", "Кафе «Встреча»;", "Кафе\u00a0«Встреча»;",
         ":2: «Точка»: «Кафе «Встреча»» нет в points.csv; там записано «Кафе\u00a0«Встреча»»; в "
         "«Кафе\u00a0«Встреча»» 5-й знак — неразрывный пробел (U+00a0)"},
        {"dishes/vtorye.csv", ";продукт;Говядина;Фарш мясной;", ";продукт;Говядина;Фарш мяcной;",
         ":5: неизвестный полуфабрикат «Фарш мяcной»: он должен быть описан выше в этом блюде; в "
         "«Фарш мяcной» 8-й знак — латинская буква «c» (U+0063)"},
        // A price with its currency.
        {"prices.csv", "1;Картофель;ООО «Овощная база №3»;38;",
         "1;Картофель;ООО «Овощная база №3»;38,00 ₽;",
         ":2: «Цена»: «38,00 ₽» — не число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.to);
        EditedSample e(QString::fromUtf8(c.file), [&](QString t) {
            return replaced(t, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        });
        const QString says = QString::fromUtf8(c.says);
        // An empty text means that the file must be read with neither an error nor a warning. The
        // checks after this block are for refused sources only.
        if (says.isEmpty()) {
            EXPECT_EQ(e.r.code, 0) << e.r.err.toStdString();
            EXPECT_TRUE(e.r.err.isEmpty()) << e.r.err.toStdString();
            continue;
        }
        EXPECT_EQ(e.r.code, 1);
        const QStringList said = lines(e.r.err);
        ASSERT_EQ(said.size(), 2) << e.r.err.toStdString();
        // The altered point name is valid in points.csv itself. The fault shows where markups.csv
        // refers to the point with a plain space, so the message names that file. The comparison
        // goes through std::string because two char pointers would be compared by address.
        const QString file =
            e.file(QString::fromUtf8(c.file == std::string("points.csv") ? "markups.csv" : c.file));
        EXPECT_EQ(said[0], file + says);
    }
}

// An optional file left out takes something from the kitchen: each is named with what, and so
// is a price of 0.
TEST(CooksSpreadsheets, EachAbsentOptionalFileAndEachPriceOf0IsAWarning) {
    // The price becomes 0 and the row stays, so product 4 still has a price row and the warning is
    // about its value.
    EditedSample e(QStringLiteral("prices.csv"), [](QString t) {
        return replaced(t, QStringLiteral("4;Капуста;ООО «Овощная база №3»;32;"),
                        QStringLiteral("4;Капуста;ООО «Овощная база №3»;0;"));
    });
    for (const char* name :
         {"nutrients.csv", "markups.csv", "processing.csv", "seasonal.csv", "retention.csv"})
        ASSERT_TRUE(QFile::remove(e.file(QString::fromUtf8(name))));
    // Without a cooking method's retention, no dish may name one.
    QDirIterator files(e.source, {QStringLiteral("*.csv")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.contains(QStringLiteral("/dishes/")))
            continue;
        QStringList rows = darvela::testing::readText(path).split(QLatin1Char('\n'));
        // Keeps the first eight cells of a dish or semi-finished item and leaves the ninth, the
        // cooking method, empty: "Суп;блюдо;;;900;250;;;варка" becomes "Суп;блюдо;;;900;250;;;".
        // The split ignores quotes, so it suits only rows with no semicolon inside a cell. Product
        // rows are left as they are.
        for (QString& row : rows)
            if (row.contains(QStringLiteral(";блюдо;")) || row.contains(QStringLiteral(";п/ф;")))
                row = row.section(QLatin1Char(';'), 0, 7) + QLatin1Char(';');
        darvela::testing::writeText(path, rows.join(QLatin1Char('\n')));
    }
    // Removes the folder of templates, which accounts for the last three warnings expected below.
    QDir(e.file(QStringLiteral("Шаблоны"))).removeRecursively();
    // A second, new folder is used, as the first was already filled while the optional files were
    // still there.
    const auto r = darvela::testing::createRun({e.source, e.folder + QStringLiteral("2")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList said = lines(r.err);
    // Listed in the order in which the tool must print them, since the lines are compared by
    // index. The price row gives only «Капуста», but the warning uses the product's full name.
    const QStringList expected = {
        QStringLiteral("prices.csv:5: у продукта 4 «Капуста белокочанная» цена 0"),
        QStringLiteral("processing.csv: нет файла: у продуктов не будет вариантов механической "
                       "обработки"),
        QStringLiteral("seasonal.csv: нет файла: у продуктов не будет сохранности по месяцам"),
        QStringLiteral("markups.csv: нет файла: не будет правил наценки"),
        QStringLiteral("nutrients.csv: нет файла: у блюд не будет химического состава"),
        QStringLiteral("retention.csv: нет файла: состав блюд считается без потерь"),
        QStringLiteral("calc.xlt: нет шаблона: программа не напечатает калькуляционных карт"),
        QStringLiteral("menucalc.xlt: нет шаблона: программа не напечатает меню"),
        QStringLiteral("svod_calc.xlt: нет шаблона: программа не напечатает ведомости продуктов"),
    };
    // Nine warnings and nothing else. The sizes must agree before the loop, which uses one index
    // for both lists.
    ASSERT_EQ(said.size(), expected.size()) << r.err.toStdString();
    for (int i = 0; i < said.size(); ++i) {
        EXPECT_TRUE(said[i].startsWith(QStringLiteral("Предупреждение: ")));
        // The slash ties the text to a whole file name at the end of a path, so that "calc.xlt"
        // cannot be found inside "menucalc.xlt".
        EXPECT_TRUE(said[i].contains(QLatin1Char('/') + expected[i])) << said[i].toStdString();
    }
}
