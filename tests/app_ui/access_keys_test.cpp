// Alt with a letter that both a control of the active window and a main-menu title underline:
// pressed again and again, it reaches the control every time. A letter the window does not
// claim opens its menu.
#include "app_ui/program_kitchen.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

using namespace darvela;
using darvela::testing::ProgramKitchen;
using darvela::testing::u;

namespace {

void alt(QChar letter) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    // As the keyboard sends it: the letter's code and its text (keyClick knows ASCII only).
    const auto key = Qt::Key(letter.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, at, key, QString(letter.toLower()), Qt::AltModifier);
    if (QWidget* now = QApplication::focusWidget())
        QTest::sendKeyEvent(QTest::Release, now, key, QString(letter.toLower()), Qt::AltModifier);
    QApplication::processEvents();
}

struct Case {
    const char* command; // opens the window
    const char* letter;  // underlined in the window and in a menu title
    const char* control; // what the letter reaches each time, by object name
};

} // namespace

TEST(AccessKeys, TheActiveWindowsLetterReachesItsControlEveryTime) {
    ProgramKitchen k;
    const Case cases[] = {
        {"menu", "Д", "dtpDate"},     {"menu", "Б", "trvBl"},       {"mnuCalcMini", "Б", "tvBases"},
        {"base_prod", "П", "txtFN"},  {"base_prod", "Н", "sgrNac"}, {"Feat_Sys", "О", "summ100bl"},
        {"Feat_Sys", "П", "sale1bl"}, {"Feat_Sys", "Д", "DirTit"},  {"real", "Н", "tNac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " Alt+" + c.letter);
        k.main.command(u(c.command))->trigger();
        QWidget* child = k.main.mdiArea()->activeSubWindow()->widget();
        ASSERT_NE(child, nullptr);
        auto* control = child->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // Start from another control of the window.
        QWidget* start = nullptr;
        for (QWidget* w : child->findChildren<QWidget*>())
            if (!start && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w != control &&
                !control->isAncestorOf(w))
                start = w;
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::OtherFocusReason);
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE(press);
            alt(u(c.letter).at(0));
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
            const QWidget* f = QApplication::focusWidget();
            EXPECT_TRUE(f == control || control->isAncestorOf(f))
                << (f ? f->objectName().toStdString() : std::string("nothing"));
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            start->setFocus(Qt::OtherFocusReason);
        }
        k.main.mdiArea()->closeAllSubWindows();
        QTest::qWait(0);
    }
}

TEST(AccessKeys, TheBoxOfALetterTheMenuAlsoHasTogglesOncePerPress) {
    ProgramKitchen k;
    k.main.command(u("Feat_Sys"))->trigger();
    QWidget* settings = k.main.mdiArea()->activeSubWindow()->widget();
    auto* brutto = settings->findChild<QCheckBox*>(QStringLiteral("chkBrutto"));
    ASSERT_NE(brutto, nullptr);
    settings->findChild<QWidget*>(QStringLiteral("summ100bl"))->setFocus();
    const bool before = brutto->isChecked();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        alt(u("Б").at(0));
        QTest::qWait(150); // a pressed box lets go after a moment
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(brutto->isChecked(), press % 2 == 1 ? !before : before);
    }
}

TEST(AccessKeys, ALetterTheWindowDoesNotClaimOpensItsMenu) {
    ProgramKitchen k;
    k.main.command(u("menu"))->trigger();
    QWidget* menu = k.main.mdiArea()->activeSubWindow()->widget();
    menu->findChild<QWidget*>(QStringLiteral("trvMenu"))->setFocus();
    alt(u("О").at(0));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "otch");
    popup->close();
}
