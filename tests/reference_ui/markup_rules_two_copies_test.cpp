#include "reference/reference_kitchen.h"
#include "reference/ui/markup_grid.h"
#include "reference/ui/product_window.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

// Картофель (10) at 40 a kilogram; two points of sale, Столовая (1) and Буфет (2).
void kitchen(ReferenceKitchen& k) {
    k.costingSql("INSERT INTO dt105(ID, Pref, Koef) VALUES (1, 'кг', 0.001);"
                 "INSERT INTO dt101(ID, l1) VALUES (1, 'База');"
                 "INSERT INTO dt103(ID, l1, l2) VALUES (1, 'Столовая', '10'), (2, 'Буфет', '');"
                 "INSERT INTO dt102(KodProd, ID_Sel, EdI, Price) VALUES (10, 1, 1, 40);");
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\") VALUES (10, 'Картофель', "
                 "'Картофель молодой');");
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Opens the point list of a row by a double click on its first cell.
QComboBox* openPointList(QTableWidget* grid, int row) {
    grid->setFocus();
    const QRect cell = grid->visualItemRect(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    return box && box->objectName() == QLatin1String("cboEdit") ? box : nullptr;
}

} // namespace

// While the point list of a rule is open, another copy of the program on the same folder
// takes the chosen point: it gives the product a rule for it, or deletes it. The choice then
// stores nothing, says that another copy changed the base, and the grid shows what is stored.
TEST(MarkupRules, APointAnotherCopyTookMeanwhileIsNotGivenASecondRule) {
    struct Case {
        const char* name;
        const char* before;  // the rules when the window opens
        const char* other;   // what the other copy does while the list is open
        const char* chosen;  // the point chosen in the list
        const char* message; // part of what is said
        const char* rules;   // the product's rules afterwards, as "point:markup;…"
    };
    const Case cases[] = {
        {"a new rule for a point another copy gave a rule", "",
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 7)", "Столовая",
         "Другая копия программы уже записала правило наценки", "1:7;"},
        {"a new rule for a point another copy deleted", "", "DELETE FROM dt103 WHERE ID = 2",
         "Буфет", "Эту точку реализации удалила другая копия программы", ""},
        {"a rule moved to a point another copy gave a rule",
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 5)",
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 2, 9)", "Буфет",
         "Другая копия программы уже записала правило наценки", "1:5;2:9;"},
        {"a rule another copy deleted, moved",
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES "
         "(10, 1, 5)",
         "DELETE FROM dt102 WHERE ID_Real = 1", "Буфет",
         "Это правило наценки удалила другая копия программы", ""},
        // The row named Столовая; its rule is Кафе's now, and stays Кафе's.
        {"a rule another copy moved to another point, moved",
         "INSERT INTO dt103(ID, l1, l2) VALUES (3, 'Кафе', '');"
         "INSERT INTO dt102(KodProd, ID_Real, Nac) VALUES (10, 1, 5)",
         "UPDATE dt102 SET ID_Real = 3 WHERE ID_Real = 1", "Буфет",
         "Это правило наценки другая копия программы перенесла на другую точку", "3:5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceKitchen k;
        kitchen(k);
        if (*c.before)
            k.costingSql(QString::fromUtf8(c.before));
        Context& ctx = k.start();
        ProductWindow window(ctx);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* grid = window.findChild<MarkupGrid*>("sgrNac");
        if (grid->rowCount() == 0)
            grid->Nac_Add();
        QComboBox* list = openPointList(grid, 0);
        ASSERT_NE(list, nullptr);
        {
            SQLite::Database other(k.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE);
            other.exec(c.other);
        }
        k.prompts.expectMessage(QString::fromUtf8(c.message));
        // The chosen point by the arrow keys, from the item the list opened on.
        const int target = list->findText(QString::fromUtf8(c.chosen));
        ASSERT_GE(target, 0);
        for (int key = 0; key < list->count() && list->currentIndex() != target; ++key)
            QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list->currentIndex(), target);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        k.prompts.verifyDone();

        QString rules;
        for (const Row& r :
             k.costing().query("SELECT ID_Real, Nac FROM dt102 WHERE KodProd = 10 AND ID_Real IS "
                               "NOT NULL ORDER BY ID_Real"))
            rules += r.value(0).toString() + ':' + r.value(1).toString() + ';';
        EXPECT_EQ(rules, QString::fromUtf8(c.rules));
        // The grid shows the rules as stored, one row for each.
        int shown = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown += grid->item(row, 0) && !grid->item(row, 0)->text().isEmpty();
        EXPECT_EQ(shown, rules.count(';'));
    }
}
