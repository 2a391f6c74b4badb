#include "reference/reference_kitchen.h"
#include "reference/ui/pick_list.h"
#include "reference/ui/product_window.h"
#include "reference/ui/type_ahead_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

// Six products in table order; «каротель» comes before «Картофель», one full name is Null and
// one is empty.
void products(ReferenceKitchen& k) {
    k.productSql("INSERT INTO dt010(\"Код\", \"имя\", \"имя2\") VALUES (1, 'Свекла', 'Свекла "
                 "столовая'), (2, 'Морковь', 'Морковь каротель'), (3, 'Картофель', 'Картофель'), "
                 "(4, 'Без', NULL), (5, 'Пусто', ''), (6, 'Лук', 'Лук репчатый');");
}

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

struct Opened {
    explicit Opened(Context& ctx) : window(ctx) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        products = window.findChild<TypeAheadList*>("lProds");
    }
    // The hidden "..." button, as the popup item "&Список" presses it.
    PickList* pick() {
        window.findChild<QPushButton*>("cmdSpis")->click();
        auto* p = window.findChild<PickList*>();
        EXPECT_NE(p, nullptr);
        if (p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
        }
        return p;
    }
    ProductWindow window;
    TypeAheadList* products;
};

// Once closed, the pick list is gone.
bool closed(QPointer<PickList>& pick) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pick.isNull();
}

} // namespace

TEST(PickList, FindsAnyPartOfANameAndEnterShowsTheChoice) {
    ReferenceKitchen k;
    products(k);
    Context& ctx = k.start();
    Opened w(ctx);
    ASSERT_EQ(w.window.currentCode().value_or(0), 1);
    QPointer<PickList> pick = w.pick();
    TypeAheadList* list = pick->list();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(1)->text(), "Морковь каротель");
    EXPECT_EQ(list->item(3)->text(), "[без имени]");
    EXPECT_EQ(list->item(4)->text(), "");
    EXPECT_TRUE(list->selectedItems().isEmpty());

    typeText(list, "кар");
    EXPECT_EQ(pick->findChild<QLabel*>("lblBuff")->text(), "Кар");
    EXPECT_EQ(list->currentRow(), 1);
    // Down goes to the next name with «кар»; past the last one the list's own step stays.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 3);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 2);
    // Up and Down keep the search text.
    EXPECT_EQ(list->search(), "Кар");

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(closed(pick));
    EXPECT_EQ(w.window.currentCode().value_or(0), 3);
    // The window's own list keeps its selection; only the product on show changed.
    EXPECT_EQ(w.products->currentRow(), 0);
    // Not first any more: going back is possible.
    EXPECT_TRUE(w.window.findChild<QPushButton*>("cmdFirst")->isEnabled());
}

TEST(PickList, EscapeAndLeavingChooseTooEnterWithoutASelectionIsTyped) {
    ReferenceKitchen k;
    products(k);
    Context& ctx = k.start();
    Opened w(ctx);
    w.products->setCurrentRow(5);
    ASSERT_EQ(w.window.currentCode().value_or(0), 6);

    QPointer<PickList> pick = w.pick();
    TypeAheadList* list = pick->list();
    // Nothing selected: Enter is a character of the search, and the list stays.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(list->search(), QString(QChar(13)));
    EXPECT_FALSE(closed(pick));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Esc empties the search, which selects the first name; a second Esc chooses the first
    // product.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(list->search(), "");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(w.window.currentCode().value_or(0), 6);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(closed(pick));
    EXPECT_EQ(w.window.currentCode().value_or(0), 1);

    // With an empty search Up and Down pass over the name that is empty; the first Down
    // selects the first name.
    pick = w.pick();
    list = pick->list();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 5);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 3);

    // A click into the product window chooses the selected product, the one without a name.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(closed(pick));
    EXPECT_EQ(w.window.currentCode().value_or(0), 4);

    // Leaving with nothing selected chooses the first product.
    w.products->setCurrentRow(5);
    pick = w.pick();
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(closed(pick));
    EXPECT_EQ(w.window.currentCode().value_or(0), 1);
}
