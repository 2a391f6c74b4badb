/*
 * Feeds damaged bases, recipe rows, settings and source files to the program and requires that it
 * answers with messages and does not crash, hang or let an exception out. Each test alters a copy
 * of its input with draws from a fixed seed, then runs the work through runIsolated under a time
 * limit, so that a crash ends the isolated run and not the test program. The first three tests run
 * dayOfWork on the altered input, the last runs runCreate; expectSurvived judges every result.
 */
#include "data/access/isolated_run.h"
#include "data/sources/create.h"
#include "documents/write_off.h"
#include "menus/menu_store.h"
#include "platform/error.h"
#include "survival/survival.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <random>

using namespace darvela;
using namespace darvela::survival;
using data::IsolatedResult;

namespace {

constexpr unsigned Seed = 8;
constexpr int Attempts = 6;
constexpr int TimeLimitMs = 30000;

// A value of the kinds a damaged row or file holds: empty, huge, signs, separators, digits
// without end, text in other scripts, control bytes.
QString randomValue(std::mt19937& random) {
    static const QStringList kinds = {
        "",    "0",      "-1",      "1e308",   "-0,0",   "99999999999999999999",
        "NaN", "12,5,7", "150/50/", "/",       "'",      "\"",
        ";",   "<Str>",  "bld",     "pro0001", "\t\r\n", "Борщ",
        "𝔘𝔫𝔦", "%s%n",
    };
    // There are 20 fixed kinds, so pick runs from 0 to 22: 0 to 19 take a fixed one, 20 makes a
    // text of up to 3000 characters, 21 and 22 one of up to 12.
    const int pick = std::uniform_int_distribution<int>(0, int(kinds.size()) + 2)(random);
    if (pick < int(kinds.size()))
        return kinds[pick];
    QString s;
    const int length =
        std::uniform_int_distribution<int>(1, pick == int(kinds.size()) ? 3000 : 12)(random);
    // From 1 to 0x4ff: never a zero or a surrogate, so the text survives the conversion to UTF-8,
    // but control characters, quotes and separators can occur.
    for (int i = 0; i < length; ++i)
        s += QChar(char16_t(std::uniform_int_distribution<int>(1, 0x4ff)(random)));
    return s;
}

// The day's work on a folder in a copy of its own: start, compose from every group, register,
// save, write off. Every failure must be a message; ending the start with one is allowed.
int dayOfWork(const QString& folder, const QString& settingsFile = {}) {
    // Declared outside the try so that the handlers can name the step that was running.
    const char* stage = "start";
    try {
        Copy copy(folder, settingsFile);
        MenuModel m;
        m.recreateMenus({QStringLiteral("Обед")});
        stage = "compose";
        compose(copy, m, 1, 0, 40, true);
        stage = "save";
        // The result is ignored: a refused save is a fair outcome here, an exception is not.
        menus::MenuStore(copy.ctx()).SaveMenuToBase(m, Day, 1, 1);
        stage = "write-off";
        documents::writeOffCommand(copy.ctx(), m, Day, &fixedNow);
        return 0;
    } catch (const ProgramEnd&) {
        // One handler spans all the stages, so ProgramEnd counts as a good end wherever it comes
        // from.
        return 0;
    } catch (const Error& e) {
        // The text and the code 2 come out in expectSurvived, which wants exit code 0 and prints
        // the errors of the run.
        std::fprintf(stderr, "escaped from %s: %s\n", stage, qPrintable(e.description()));
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "escaped from %s: %s\n", stage, e.what());
        return 2;
    }
}

void expectSurvived(const IsolatedResult& r, const char* what, int attempt) {
    const std::string where = std::string(what) + ", seed " + std::to_string(Seed) + ", attempt " +
                              std::to_string(attempt);
    EXPECT_NE(r.end, IsolatedResult::End::Crashed) << where << ": signal " << r.signal << "\n"
                                                   << r.errors.toStdString();
    EXPECT_NE(r.end, IsolatedResult::End::TimedOut) << where << ": no end";
    if (r.end == IsolatedResult::End::Exited) {
        EXPECT_EQ(r.exitCode, 0) << where << "\n" << r.errors.toStdString();
    }
}

} // namespace

TEST(RandomInput, BasesWithAlteredBytesGiveMessagesNotACrash) {
    // One generator serves all attempts, so attempt 3 depends on the draws of 0 to 2; to repeat a
    // failure, run from attempt 0 with the same seed.
    std::mt19937 random(Seed);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        SampleFolder folder;
        for (const QString& base : {folder.costingBase(), folder.dishBase()}) {
            QFile f(base);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // Past the first page's header, so that most attempts still open as a base.
            const int changes = std::uniform_int_distribution<int>(1, 60)(random);
            for (int i = 0; i < changes; ++i)
                bytes[std::uniform_int_distribution<int>(100, int(bytes.size()) - 1)(random)] =
                    char(std::uniform_int_distribution<int>(0, 255)(random));
            // readAll left the position at the end; without the seek the bytes would be appended
            // to the old ones.
            f.seek(0);
            f.write(bytes);
        }
        expectSurvived(
            data::runIsolated([&](int) { return dayOfWork(folder.path()); }, TimeLimitMs),
            "altered bytes", attempt);
    }
}

TEST(RandomInput, RecipeRowsWithRandomValuesGiveMessagesNotACrash) {
    std::mt19937 random(Seed);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        SampleFolder folder;
        {
            // The block closes the base before the isolated run opens it.
            SQLite::Database db(folder.dishBase().toStdString(), SQLite::OPEN_READWRITE);
            std::vector<std::string> tables;
            SQLite::Statement t(db, "SELECT BD_Table FROM Base_ID");
            while (t.executeStep())
                tables.push_back(t.getColumn(0).getString());
            for (const std::string& table : tables) {
                SQLite::Statement rows(db, "SELECT rowid FROM \"" + table + "\"");
                // Row ids are collected before the first update, so the SELECT is not stepping
                // through a table while its rows change.
                std::vector<int64_t> ids;
                while (rows.executeStep())
                    ids.push_back(rows.getColumn(0).getInt64());
                for (int64_t id : ids) {
                    // About one row in four is altered, in one of the columns l1 to l28.
                    if (std::uniform_int_distribution<int>(0, 3)(random) != 0)
                        continue;
                    const int column = std::uniform_int_distribution<int>(1, 28)(random);
                    SQLite::Statement set(db, "UPDATE \"" + table + "\" SET l" +
                                                  std::to_string(column) + " = ? WHERE rowid = ?");
                    // About one altered cell in ten becomes NULL, which is what bind with an index
                    // alone sets.
                    if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
                        set.bind(1);
                    else
                        set.bind(1, randomValue(random).toStdString());
                    set.bind(2, id);
                    set.exec();
                }
            }
        }
        expectSurvived(
            data::runIsolated([&](int) { return dayOfWork(folder.path()); }, TimeLimitMs),
            "recipe rows", attempt);
    }
}

TEST(RandomInput, SettingsWithRandomValuesGiveMessagesNotACrash) {
    // The keys that a start writes, and a few that a user sets by hand.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    QJsonObject sections;
    {
        SampleFolder folder;
        // Starting a copy and closing it again leaves the settings file that the attempts alter.
        Copy copy(folder.path(), file);
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sections = QJsonDocument::fromJson(f.readAll()).object();
    }
    // Text that is not JSON parses to an empty object, so this catches a malformed file too; with
    // no keys, nothing would be altered.
    ASSERT_FALSE(sections.isEmpty());
    std::mt19937 random(Seed);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        SampleFolder folder;
        QJsonObject altered;
        for (auto s = sections.begin(); s != sections.end(); ++s) {
            QJsonObject keys = s.value().toObject();
            // Each key has an even chance, and its new value is a string whatever type it had
            // before.
            for (auto k = keys.begin(); k != keys.end(); ++k)
                if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
                    k.value() = randomValue(random);
            altered[s.key()] = keys;
        }
        const QString settings = dir.filePath(QStringLiteral("attempt%1.json").arg(attempt));
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(altered).toJson());
        // Closed here so that the buffered text is in the file before the isolated run reads it.
        f.close();
        expectSurvived(
            data::runIsolated([&](int) { return dayOfWork(folder.path(), settings); }, TimeLimitMs),
            "settings", attempt);
    }
}

TEST(RandomInput, SourcesWithRandomValuesAreRefusedOrMadeNotACrash) {
    std::mt19937 random(Seed);
    const QString sample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source"));
        QDirIterator it(sample, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = source + QLatin1Char('/') + QDir(sample).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).path());
            QFile in(from);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            if (from.endsWith(QStringLiteral(".csv"))) {
                // Cells replaced by random values, and now and then a line cut short.
                QStringList lines = QString::fromUtf8(bytes).split('\n');
                for (QString& line : lines) {
                    QStringList cells = line.split(';');
                    // 0 to 2 replace a cell, 3 keeps the first half of the cells (5 become 2, a
                    // single one leaves an empty line), 4 to 9 change nothing. A value holding a
                    // semicolon or a line break also shifts the cells or lines after it.
                    const int roll = std::uniform_int_distribution<int>(0, 9)(random);
                    if (roll < 3 && !cells.isEmpty())
                        cells[std::uniform_int_distribution<int>(0, int(cells.size()) - 1)(
                            random)] = randomValue(random);
                    else if (roll == 3)
                        cells = cells.mid(0, int(cells.size()) / 2);
                    line = cells.join(';');
                }
                bytes = lines.join('\n').toUtf8();
            }
            QFile out(to);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        const QString target = dir.filePath(QStringLiteral("TRZ_Bases"));
        expectSurvived(data::runIsolated(
                           [&](int) {
                               // Both the output and the result of runCreate are dropped: a
                               // refusal is as good as a made folder.
                               QString o, e;
                               QTextStream out(&o), err(&e);
                               data::runCreate({source, target}, out, err);
                               return 0;
                           },
                           TimeLimitMs),
                       "sources", attempt);
    }
}
