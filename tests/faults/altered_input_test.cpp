// Damaged and senseless input from a fixed seed: bases with altered bytes, recipe rows and
// settings with random values, data-tool sources with random cells. The program may refuse
// with a message; it must not crash, hang, or let an unexpected exception out.

#include "faults/sample_kitchen.h"
#include "platform/error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>

using namespace darvela::testing;

namespace {

const QDate Day(2025, 9, 17);

// Texts that numbers, dates and names have been seen to trip on.
const QStringList Odd = {QString(),
                         QStringLiteral("0"),
                         QStringLiteral("-1"),
                         QStringLiteral("1e308"),
                         QStringLiteral("-1e308"),
                         QStringLiteral("NaN"),
                         QStringLiteral("inf"),
                         QStringLiteral("99999999999999999999"),
                         QStringLiteral("2147483648"),
                         QStringLiteral("12,5"),
                         QStringLiteral("1.5.7"),
                         QStringLiteral("31.02.2025"),
                         QStringLiteral("абв"),
                         QStringLiteral("150/"),
                         QStringLiteral("/50"),
                         QStringLiteral("0/0"),
                         QStringLiteral("'; DROP TABLE Menu; --"),
                         QStringLiteral("\"x\""),
                         QString(300, u'Я')};

QString odd(std::mt19937& random) {
    return Odd[std::uniform_int_distribution<int>(0, int(Odd.size()) - 1)(random)];
}

// The exit codes of a child that did a working day's steps on the folder.
enum Outcome { Worked = 0, Refused = 3, Unexpected = 4 };

// Starts the program on the folder, composes the side dishes and saves them, as a user would;
// a darvela error or the end of the program at start-up is a refusal, anything else escaping is
// a fault (main() would not catch it).
Child workingDay(const SampleFolder& folder) {
    return Child::start([&folder](const std::function<void()>&) {
        try {
            Program p(folder);
            p.compose(sideDishes());
            p.save(Day);
            return int(Worked);
        } catch (const darvela::Error&) {
            return int(Refused);
        } catch (const darvela::ProgramEnd&) {
            return int(Refused);
        } catch (...) {
            return int(Unexpected);
        }
    });
}

// Bounded by a time limit: a hang is a fault as a crash is.
void expectSurvived(const SampleFolder& folder, const std::string& what) {
    Child c = workingDay(folder);
    const int status = c.finish(30000);
    ASSERT_NE(status, -1) << what << ": hung";
    ASSERT_TRUE(WIFEXITED(status)) << what << ": ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), int(Unexpected)) << what << ": an unexpected exception";
}

TEST(AlteredInput, BasesWithAlteredBytes) {
    std::mt19937 random(17);
    const char* const files[] = {"db101.mdb", "db011.MDB", "bl_base.mdb"};
    for (int round = 0; round < 12; ++round) {
        SampleFolder folder;
        ASSERT_TRUE(folder.isValid());
        const char* file = files[round % 3];
        QFile base(folder.base(file));
        ASSERT_TRUE(base.open(QIODevice::ReadWrite));
        QByteArray bytes = base.readAll();
        // A few bytes past the header, where pages and records lie; every fourth round the
        // header too.
        const int from = round % 4 == 3 ? 0 : 100;
        std::uniform_int_distribution<qsizetype> at(from, bytes.size() - 1);
        for (int i = 0; i < 40; ++i)
            bytes[at(random)] = char(random());
        base.seek(0);
        base.write(bytes);
        base.close();
        expectSurvived(folder, std::string(file) + " round " + std::to_string(round));
    }
}

TEST(AlteredInput, RecipeRowsWithRandomValues) {
    std::mt19937 random(18);
    for (int round = 0; round < 8; ++round) {
        SampleFolder folder;
        ASSERT_TRUE(folder.isValid());
        {
            SQLite::Database db(folder.base("bl_base.mdb").toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement rows(db, "SELECT rowid FROM garniry");
            std::vector<int64_t> ids;
            while (rows.executeStep())
                ids.push_back(rows.getColumn(0).getInt64());
            std::uniform_int_distribution<size_t> row(0, ids.size() - 1);
            std::uniform_int_distribution<int> column(1, 28);
            for (int i = 0; i < 12; ++i) {
                // Stored as they stand, unencoded: what a damaged or hand-edited base holds.
                SQLite::Statement set(db,
                                      QStringLiteral("UPDATE garniry SET l%1 = ? WHERE rowid = ?")
                                          .arg(column(random))
                                          .toStdString());
                set.bind(1, odd(random).toStdString());
                set.bind(2, static_cast<int64_t>(ids[row(random)]));
                set.exec();
            }
        }
        expectSurvived(folder, "round " + std::to_string(round));
    }
}

TEST(AlteredInput, SettingsWithRandomValues) {
    std::mt19937 random(19);
    const char* const keys[][2] = {{"Calc", "dNDS"},
                                   {"Calc", "bNDS"},
                                   {"Calc", "GlobalNac"},
                                   {"Calc", "Menu1"},
                                   {"Calc", "Menu2"},
                                   {"Bl", "Code_Key"},
                                   {"Bl", "bShowDopBB"},
                                   {"Calc", "bShowDopBB"},
                                   {"ШаблонМеню", "ПерваяСтрока"},
                                   {"ШаблонМеню", "КолонкаЦена"},
                                   {"Data", "Dir_of_Base"},
                                   {"Losses", "dbWS"}};
    for (int round = 0; round < 8; ++round) {
        SampleFolder folder;
        ASSERT_TRUE(folder.isValid());
        QFile settings(folder.settingsFile());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        if (round == 7) {
            // Not JSON at all.
            QByteArray junk(200, '\0');
            for (char& c : junk)
                c = char(random());
            settings.write(junk);
        } else {
            QString json = QStringLiteral("{");
            for (const auto& [section, key] : keys) {
                if (random() % 2)
                    continue;
                json += QStringLiteral("\"%1\": {\"%2\": \"%3\"},")
                            .arg(QString::fromUtf8(section), QString::fromUtf8(key),
                                 odd(random).replace(u'"', u'\''));
            }
            json.chop(json.endsWith(u',') ? 1 : 0);
            settings.write((json + u'}').toUtf8());
        }
        settings.close();
        expectSurvived(folder, "round " + std::to_string(round));
    }
}

TEST(AlteredInput, DataToolSourcesWithRandomCells) {
    std::mt19937 random(20);
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("sample"));
        QDirIterator files(QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"),
                           {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList csvs;
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = source + from.mid(int(strlen(DARVELA_SOURCE_DIR "/data/sample")));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(from, to));
            csvs << to;
        }
        csvs.sort();
        // A few cells of one source file get odd values.
        QFile csv(csvs[size_t(random() % csvs.size())]);
        ASSERT_TRUE(csv.open(QIODevice::ReadWrite));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        for (int i = 0; i < 6; ++i) {
            QString& line = lines[qsizetype(random() % lines.size())];
            QStringList cells = line.split(u';');
            cells[qsizetype(random() % cells.size())] = odd(random);
            line = cells.join(u';');
        }
        csv.resize(0);
        csv.write(lines.join(u'\n').toUtf8());
        csv.close();

        QProcess create;
        create.start(QStringLiteral(DARVELA_BUILD_DIR "/darvela-data"),
                     {QStringLiteral("create"), source, dir.filePath(QStringLiteral("TRZ_Bases"))});
        const bool ended = create.waitForFinished(60000);
        if (!ended)
            create.kill();
        ASSERT_TRUE(ended) << csv.fileName().toStdString() << ": hung";
        ASSERT_EQ(create.exitStatus(), QProcess::NormalExit)
            << csv.fileName().toStdString() << ": crashed\n"
            << create.readAllStandardError().toStdString() << "\n"
            << lines.join(u'\n').toStdString();
        // Either it made the folder, or it named the file and wrote nothing.
        if (create.exitCode() != 0) {
            EXPECT_FALSE(create.readAllStandardError().isEmpty()) << csv.fileName().toStdString();
        }
    }
}

} // namespace
