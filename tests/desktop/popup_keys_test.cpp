// A popup opened by the context-menu key has its first item active: Enter chooses it at once,
// as in a menu opened by its key.

#include "desktop/desktop_keys.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QMenu>
#include <SQLiteCpp/SQLiteCpp.h>

using darvela::testing::DesktopTest;
using darvela::testing::pressKeys;

using PopupKeys = DesktopTest;

namespace {

int count(const QString& path, const char* sql) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, sql);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

} // namespace

TEST_F(PopupKeys, TheMenuKeyOpensThePopupWithItsFirstItemActive) {
    const struct {
        const char* window;
        const char* windowKey;
        QStringList toControl;
        const char* first; // the first item, chosen by Enter
        const char* sql;   // a count that it raises
    } popups[] = {
        // The drinks group into the first menu by the dish tree's letter, then the menu tree:
        // «Сохранить» stores it.
        {"frmMenu",
         "F5",
         {"alt+Cyrillic_be", "Down", "Down", "Down", "Down", "Down", "Down", "Return", "Return",
          "alt+Cyrillic_em"},
         "&Сохранить",
         "SELECT COUNT(*) FROM Menu"},
        {"frmPostavshiki", "F3", {}, "&Добавить", "SELECT COUNT(*) FROM dt101"},
    };
    const QString costing = program().ctx->connections.db(1).path();
    for (const auto& p : popups) {
        SCOPED_TRACE(p.window);
        QWidget* window = open(QString::fromLatin1(p.windowKey), p.window);
        ASSERT_TRUE(window);
        pressKeys(p.toControl);
        const int before = count(costing, p.sql);
        pressKeys({QStringLiteral("Menu")});
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup) << "no popup";
        ASSERT_TRUE(popup->activeAction());
        EXPECT_EQ(popup->activeAction()->text(), QString::fromUtf8(p.first));
        pressKeys({QStringLiteral("Return")});
        EXPECT_FALSE(QApplication::activePopupWidget());
        EXPECT_GT(count(costing, p.sql), before);
        window->parentWidget()->close();
        QApplication::processEvents();
    }
}
