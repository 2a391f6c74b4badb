// A base damaged under the running program, byte by byte as a failing disk does it: the
// command that meets the damage stops with one message naming the file, adds nothing half
// priced, and no command writes into that base again.
#include "app_ui/program_kitchen.h"

#include <QCryptographicHash>
#include <QFile>

using namespace darvela;
using darvela::testing::ProgramKitchen;
using darvela::testing::u;

namespace {

QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Overwrites the first 8 bytes (the page header) of every leaf page of the table, and moves
// the file's change counter on, as any writer does, so that a copy that has the file open
// reads it anew.
void damage(const QString& base, const char* table) {
    std::vector<qint64> pages;
    qint64 pageSize = 0;
    {
        SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
        pageSize = db.execAndGet("PRAGMA page_size").getInt64();
        SQLite::Statement leaves(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = "
                                     "'leaf'");
        leaves.bind(1, table);
        while (leaves.executeStep())
            pages.push_back(leaves.getColumn(0).getInt64());
    }
    ASSERT_FALSE(pages.empty());
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    for (const qint64 page : pages) {
        f.seek((page - 1) * pageSize);
        f.write(QByteArray(8, '\xff'));
    }
    f.seek(24);
    QByteArray counter = f.read(4);
    counter[3] = char(counter[3] + 1);
    f.seek(24);
    f.write(counter);
}

int count(const QString& base, const char* sql) {
    SQLite::Database db(base.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt();
}

// The group into the first menu with the add button, as the clerk does.
void addGroup(ProgramKitchen& k, const QString& group) {
    auto* trvBl = k.menuWindow()->findChild<menus::DishTree*>(QStringLiteral("trvBl"));
    trvBl->setFocus();
    trvBl->setCurrentItem(trvBl->topLevelItem(0));
    for (int i = 0; i < 10 && trvBl->currentItem()->text(0) != group; ++i)
        QTest::keyClick(trvBl, Qt::Key_Down);
    ASSERT_EQ(trvBl->currentItem()->text(0), group);
    k.trvMenu()->setCurrentItem(k.trvMenu()->topLevelItem(0));
    QTest::mouseClick(k.menuWindow()->findChild<QToolButton*>(QStringLiteral("cmdAdd")),
                      Qt::LeftButton);
}

void expectOneDamageMessage(const ProgramKitchen& k, const QString& base) {
    ASSERT_EQ(k.clerk.shown.size(), 1) << k.clerk.shown.join("\n---\n").toStdString();
    EXPECT_TRUE(k.clerk.shown[0].contains(u("База повреждена: ") + base))
        << k.clerk.shown[0].toStdString();
    EXPECT_TRUE(k.clerk.shown[0].contains(u("резервной копии")));
}

} // namespace

TEST(DamagedBase, TheCommandThatMeetsItStopsAndNothingIsWrittenIntoItAgain) {
    ProgramKitchen k;
    k.composeDrinks(); // while the base is whole
    const int dishes = k.trvMenu()->topLevelItem(0)->childCount();
    const QString costing = k.folder() + u("/DB/db101.mdb");
    const int registered = count(costing, "SELECT count(*) FROM \"Реестр_Калькуляций\"");
    damage(costing, "dt102"); // the prices
    const QByteArray damaged = digest(costing);

    k.clerk.shown.clear();
    addGroup(k, u("Вторые блюда"));
    expectOneDamageMessage(k, costing);
    EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), dishes); // nothing priced at 0
    ASSERT_FALSE(k.clerk.statuses.isEmpty());
    EXPECT_TRUE(k.clerk.statuses.last().startsWith(u("База повреждена: ") + costing))
        << k.clerk.statuses.last().toStdString();
    k.expectAlive();

    // The drinks composed before: saving them would write into the damaged base.
    k.clerk.shown.clear();
    k.trvMenu()->expandAll();
    QTreeWidgetItem* dish = k.node(menus::MenuTree::Kind::Dish);
    ASSERT_NE(dish, nullptr);
    k.choose(k.trvMenu()->viewport(), k.trvMenu()->visualItemRect(dish).center(),
             k.menuWindow()->menuPopup(), {u("Save")});
    QTest::qWait(50);
    // The empty menus say so; the one with the drinks is refused, once.
    EXPECT_EQ(k.clerk.shown.filter(u("База повреждена: ") + costing).size(), 1)
        << k.clerk.shown.join("\n---\n").toStdString();
    k.expectAlive();

    // Nor after the costing base was switched away and back, as the additional bases window
    // does.
    Connections& c = k.ctx->connections;
    c.ReConnectSet(1, u("dop_calc\\filial.mdb"), k.ctx->paths.tbГруппы_ЕдИ);
    c.ReConnectSet(1, k.ctx->paths.dbWS, k.ctx->paths.tbГруппы_ЕдИ);
    try {
        c.db(1).exec(u("DELETE FROM dt101"));
        ADD_FAILURE() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::Damaged);
    }

    EXPECT_EQ(digest(costing), damaged);
    k.release();
    EXPECT_EQ(count(costing, "SELECT count(*) FROM \"Реестр_Калькуляций\""), registered);
}

TEST(DamagedBase, ADamagedProductBaseAddsNoDishWithoutItsLines) {
    ProgramKitchen k;
    QTest::keyClick(&k.main, Qt::Key_F5);
    ASSERT_NE(k.menuWindow(), nullptr);
    const QString costing = k.folder() + u("/DB/db101.mdb");
    const QString product = k.folder() + u("/DB/db011.MDB");
    const int registered = count(costing, "SELECT count(*) FROM \"Реестр_Калькуляций\"");
    damage(product, "dt010");

    k.clerk.shown.clear();
    addGroup(k, u("Вторые блюда"));
    expectOneDamageMessage(k, product);
    EXPECT_EQ(k.trvMenu()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(count(costing, "SELECT count(*) FROM \"Реестр_Калькуляций\""), registered);
    k.expectAlive();
}
