// An empty file where a base of the data folder should be: create names it and writes nothing,
// as for any base it cannot keep.
#include "support/tool_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using darvela::testing::createRun;
using darvela::testing::ToolRun;

TEST(EmptyBase, CreateNamesItAndWritesNothing) {
    const QString sample = QStringLiteral(DARVELA_SOURCE_DIR "/data/sample");
    for (const char* name : {"db101.mdb", "db011.MDB", "bl_base.mdb", "dop_calc/filial.mdb"}) {
        SCOPED_TRACE(name);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("данные"));
        ASSERT_EQ(createRun({sample, folder}).code, 0);
        const QString empty = folder + QStringLiteral("/DB/") + QString::fromUtf8(name);
        ASSERT_TRUE(QFile(empty).resize(0));
        // Something for create to make, which it must not make beside the empty base.
        const QString banquet = folder + QStringLiteral("/DB/dop_bb/banket.mdb");
        ASSERT_TRUE(QFile::remove(banquet));

        const ToolRun r = createRun({sample, folder});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(empty) +
                                   QStringLiteral(": файл базы пуст (0 байт)")))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("не тронут"))) << r.out.toStdString();
        EXPECT_EQ(QFileInfo(empty).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(banquet));
    }
}
