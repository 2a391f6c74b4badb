// Enter on a cell opens its editor with the cell's text selected, in every grid that edits,
// as the clerk's keyboard gives it on the desktop; what is typed then is what is stored.

#include "desktop/desktop_keys.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QLineEdit>
#include <SQLiteCpp/SQLiteCpp.h>

using darvela::testing::DesktopTest;
using darvela::testing::pressKeys;
using darvela::testing::typeKeys;

using CellEditorKeys = DesktopTest;

namespace {

// A value of the base as another reader sees it.
QString stored(const QString& path, const char* sql) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, sql);
    return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
}

} // namespace

TEST_F(CellEditorKeys, EnterOpensTheEditorWithItsTextSelectedAndWhatIsTypedIsStored) {
    // Картофель, the first product, is seasonal: its processing grid holds the months.
    const struct {
        const char* window;
        const char* windowKey;
        QStringList toCell; // from the window's focus to the cell
        const char* before; // the cell's text, selected in the editor
        const char* typed;
        int base;
        const char* sql;
        const char* after;
    } cells[] = {
        // clang-format off
        {"frmProdNew", "F2", {"alt+Cyrillic_tse", "Right", "Right"}, "38,00", "41.25", 1,
         "SELECT Price FROM dt102 WHERE KodProd = 1 AND ID_Sel > 0", "41.25"},
        {"frmProdNew", "F2", {"alt+Cyrillic_em", "Right"}, "70,00", "61.5", 2,
         "SELECT \"Потери1\" FROM dt010 WHERE \"Код\" = 1", "61.5"},
        {"frmPostavshiki", "F3", {}, "ООО «Овощная база №3»", "Base 3", 1,
         "SELECT l1 FROM dt101 ORDER BY ID LIMIT 1", "Base 3"},
        // clang-format on
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.window) + " " + c.toCell.join(' ').toStdString());
        QWidget* window = open(QString::fromLatin1(c.windowKey), c.window);
        ASSERT_TRUE(window);
        pressKeys(c.toCell);
        pressKeys({QStringLiteral("Return")});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "no editor opened";
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.before));
        EXPECT_EQ(editor->selectedText(), editor->text());
        typeKeys(QString::fromUtf8(c.typed));
        pressKeys({QStringLiteral("Return")});
        const QString path = program().ctx->connections.db(c.base).path();
        EXPECT_EQ(stored(path, c.sql), QString::fromUtf8(c.after));
        window->parentWidget()->close();
        QApplication::processEvents();
    }
}
