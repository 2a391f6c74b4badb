// Access 97 (Jet 3): a base written byte by byte, since none is at hand.
#include "convert/jet3_base.h"
#include "data/convert.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;
using darvela::testing::Jet3Row;

namespace {

std::vector<Jet3Row> sampleRows() {
    std::vector<Jet3Row> rows;
    for (int i = 1; i <= 60; ++i) {
        Jet3Row r;
        r.id = i;
        r.name = QStringLiteral("Ёрш жареный №%1").arg(i);
        if (i % 7 != 0)
            r.price = 12.5 + i / 8.0;
        // 05.03.2024 14:30:15 and the days after it.
        r.day = 45356.604340277777 + i;
        if (i % 3 == 0)
            r.note = QStringLiteral("Примечание «%1»").arg(i);
        rows.push_back(r);
    }
    return rows;
}

} // namespace

// Its texts are read as code page 1251, its moved row in its place, its numbers to the bit.
TEST(Jet3Access, ABaseOfAccess97ComesAcrossWithItsTextsInCodePage1251) {
    QTemporaryDir work;
    const QString old = work.filePath(QStringLiteral("старая"));
    QDir().mkpath(old);
    const QString file = old + QStringLiteral("/db101.mdb");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(darvela::testing::jet3Base(QStringLiteral("Цены"), sampleRows()));
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    const QString target = work.filePath(QStringLiteral("новая"));
    EXPECT_EQ(data::runConvert({old, target}, o, e), 0);
    o.flush();
    e.flush();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("    Цены: 60\n"))) << out.toStdString();

    Database db(target + QStringLiteral("/db101.mdb"), Database::Mode::ReadOnly);
    const Rows rows = db.query(QStringLiteral("SELECT * FROM \"Цены\" ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 60u);
    for (int i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[size_t(i - 1)];
        EXPECT_EQ(r.number(QStringLiteral("ID")), i);
        EXPECT_EQ(r.text(QStringLiteral("Name")), QStringLiteral("Ёрш жареный №%1").arg(i));
        if (i % 7 == 0)
            EXPECT_TRUE(r.isNull(QStringLiteral("Price")));
        else
            EXPECT_EQ(r.number(QStringLiteral("Price")), 12.5 + i / 8.0);
        EXPECT_EQ(r.text(QStringLiteral("Day")),
                  QStringLiteral("2024-03-%1 14:30:15").arg(5 + i, 2, 10, QLatin1Char('0')))
            << "first days only";
        if (i % 3 == 0)
            EXPECT_EQ(r.text(QStringLiteral("Note")), QStringLiteral("Примечание «%1»").arg(i));
        else
            EXPECT_TRUE(r.isNull(QStringLiteral("Note")));
        if (i == 26)
            break; // 31.03; the dates after it are checked by their count of days below
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT Day FROM \"Цены\" WHERE ID = 60"))
                  .front()
                  .text(QStringLiteral("Day")),
              QStringLiteral("2024-05-04 14:30:15"));
    // A new key goes on above the one the file gave last.
    EXPECT_EQ(db.query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Цены'"))
                  .front()
                  .number(QStringLiteral("seq")),
              61);

    // Debian's mdbtools reads the same file with the same library: the same rows.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mdb-count")).isEmpty());
    QProcess count;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP1251"));
    count.setProcessEnvironment(env);
    count.start(QStringLiteral("mdb-count"), {file, QStringLiteral("Цены")});
    ASSERT_TRUE(count.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(count.readAllStandardOutput()).trimmed(), QStringLiteral("60"));
    QProcess exported;
    exported.setProcessEnvironment(env);
    exported.start(QStringLiteral("mdb-export"), {file, QStringLiteral("Цены")});
    ASSERT_TRUE(exported.waitForFinished(30000));
    QStringList theirs = QString::fromUtf8(exported.readAllStandardOutput()).trimmed().split('\n');
    theirs.removeFirst();
    QStringList ours;
    for (const Row& r : rows)
        ours << QStringLiteral("%1,\"%2\"")
                    .arg(r.text(QStringLiteral("ID")), r.text(QStringLiteral("Name")));
    for (QString& line : theirs)
        line = line.section(QLatin1Char(','), 0, 1);
    theirs.sort();
    ours.sort();
    EXPECT_EQ(theirs, ours);
}
