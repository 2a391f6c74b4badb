// What the bases say when they refuse: a Russian description for the user, the engine's own
// text after it for whoever supports the kitchen, and the number by which callers choose.

#include "platform/database.h"
#include "platform/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <gtest/gtest.h>

using namespace darvela;

namespace {

// What a test keeps of one refusal once the exception itself is gone: plain values to compare and
// to print.
struct Failure {
    int number;
    QString description;
};

// Runs the work and turns a thrown Error into its number and description. Work that succeeds gives
// 0 and "no failure", so a refusal that does not come fails the comparisons and is named in the
// output. An exception of another type passes through to the test.
Failure failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const Error& e) {
        return {e.number(), e.description()};
    }
    return {0, QStringLiteral("no failure")};
}

} // namespace

// The cases run in order on one file and share its connections, so what one leaves behind, such as
// a lock, a timeout or a page limit, reaches those after it.
TEST(DatabaseErrors, EveryRefusalARussianDescriptionWithTheEnginesText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db101.mdb"));
    {
        SQLite::Database make(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        make.exec("CREATE TABLE dt103(ID INTEGER PRIMARY KEY, l1 TEXT NOT NULL CHECK (l1 <> ''));"
                  "INSERT INTO dt103 VALUES (1, 'Столовая');");
    }
    Database base(path, Database::Mode::ReadWrite);
    Database reader(path, Database::Mode::ReadOnly);
    // A plain SQLite connection plays the other program: its lock stands against base although
    // both live in one process.
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);

    const struct {
        const char* what;
        std::function<void()> work;
        int number;
        const char* russian;
        const char* engine;
    } cases[] = {
        {"no such table", [&] { base.query("SELECT * FROM dt999"); }, errc::NoSuchTable,
         "В базе нет такой таблицы", "no such table: dt999"},
        {"no such column", [&] { base.query("SELECT l9 FROM dt103"); }, errc::NoSuchField,
         "В таблице нет такого поля", "no such column: l9"},
        {"a rule of the table", [&] { base.exec("INSERT INTO dt103(l1) VALUES ('')"); },
         errc::WriteFailed, "Значение нарушает правило таблицы", "CHECK constraint failed"},
        {"a value that must be given", [&] { base.exec("INSERT INTO dt103(ID) VALUES (5)"); },
         errc::WriteFailed, "Значение нарушает правило таблицы", "NOT NULL constraint failed"},
        {"a base opened for reading", [&] { reader.exec("DELETE FROM dt103"); }, errc::WriteFailed,
         "База открыта только для чтения", "attempt to write a readonly"},
        {"a base another program writes",
         [&] {
             // IMMEDIATE takes the write lock at once, before anything is written, so the DELETE
             // below finds it held.
             other.exec("BEGIN IMMEDIATE");
             // Waits 50 ms at most for the lock, which will not come free while the DELETE waits.
             base.handle().setBusyTimeout(50);
             const auto release = [&] { other.exec("ROLLBACK"); };
             // The lock goes on both paths, or the full disk case after this one would meet a
             // locked base. The rethrow lets failureOf see the refusal.
             try {
                 base.exec("DELETE FROM dt103");
             } catch (...) {
                 release();
                 throw;
             }
             release();
         },
         errc::TableLocked, "База занята другой программой", "database is locked"},
        {"a full disk",
         [&] {
             // The limit binds this connection only and makes SQLite report a full disk without
             // filling one.
             base.query("PRAGMA max_page_count = 2");
             base.exec("CREATE TABLE big(x)");
             base.exec("INSERT INTO big VALUES (zeroblob(100000))");
         },
         errc::DiskFull, "Нет места на диске", "database or disk is full"},
    };
    for (const auto& c : cases) {
        const Failure f = failureOf(c.work);
        EXPECT_EQ(f.number, c.number) << c.what << ": " << f.description.toStdString();
        EXPECT_TRUE(f.description.startsWith(QString::fromUtf8(c.russian)))
            << c.what << ": " << f.description.toStdString();
        // Looked for anywhere in the description, as SQLite adds details of its own, such as the
        // rule that failed.
        EXPECT_TRUE(f.description.contains(QString::fromUtf8(c.engine)))
            << c.what << ": " << f.description.toStdString();
    }
}

// A file that is no base, and one whose pages were overwritten: the same Russian words.
TEST(DatabaseErrors, AFileThatIsNoBaseOrIsDamaged) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.mdb"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Without SQLite's header at the start, the file is refused as no database.
        f.write(QByteArray(8192, 'x'));
    }
    // Nothing is queried, so the refusal has to come from opening.
    const Failure notABase = failureOf([&] { Database(garbage, Database::Mode::ReadWrite); });
    EXPECT_EQ(notABase.number, errc::UnrecognizedFormat);
    EXPECT_TRUE(notABase.description.startsWith(
        QStringLiteral("Файл не является базой данных или повреждён")))
        << notABase.description.toStdString();
    EXPECT_TRUE(notABase.description.contains(garbage));

    const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
    {
        SQLite::Database make(damaged.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The page size has to be set before the first table is written. Fifty rows of 200
        // characters then need over ten pages.
        make.exec("PRAGMA page_size = 1024; CREATE TABLE t(x TEXT);");
        for (int i = 0; i < 50; ++i)
            make.exec("INSERT INTO t VALUES (hex(randomblob(100)))");
    }
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Page 3 starts at 2 * 1024 = 2048, and 4096 bytes cover pages 3 to 6. The schema on page
        // 1 stays whole, so the base still opens.
        f.seek(2048); // the table's pages, past the schema
        f.write(QByteArray(4096, '\xff'));
    }
    Database base(damaged, Database::Mode::ReadWrite);
    // No index can answer max(x), so every row is read and the scan meets the overwritten pages.
    const Failure f = failureOf([&] { base.query("SELECT count(*), max(x) FROM t"); });
    EXPECT_EQ(f.number, errc::Damaged) << f.description.toStdString();
    EXPECT_TRUE(f.description.startsWith(QStringLiteral("База повреждена: ") + damaged))
        << f.description.toStdString();
    EXPECT_TRUE(f.description.contains(QStringLiteral("malformed"))) << f.description.toStdString();
    EXPECT_TRUE(f.description.contains(QStringLiteral("резервной копии")));
    // From then on it takes no write, not even to a table the damage did not reach.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Taken after the failed query, so the comparison at the end covers the refused write alone.
    const QByteArray before = file.readAll();
    const Failure write = failureOf([&] { base.exec("CREATE TABLE u(y)"); });
    EXPECT_EQ(write.number, errc::Damaged) << write.description.toStdString();
    // The first readAll left the position at the end; without going back the second would return
    // nothing.
    file.seek(0);
    EXPECT_EQ(file.readAll(), before);
}
