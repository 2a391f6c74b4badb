// A document that the office shows and the clerk closes leaves the program in front: by the
// office's own Close (Ctrl+W), which would leave its Start Center over the whole screen, and
// by the window's close as the window manager gives it (Alt+F4).

#include "desktop/desktop_keys.h"
#include "support/qt_print.h"

#include <QAction>

using darvela::testing::DesktopTest;
using darvela::testing::focusedTitle;
using darvela::testing::visibleWindows;

using ClosedDocument = DesktopTest;

TEST_F(ClosedDocument, LeavesTheProgramInFrontWithNoWindowOfTheOfficeOverIt) {
    for (const char* close : {"ctrl+w", "alt+F4"}) {
        SCOPED_TRACE(close);
        // Сервис > Редактирование шаблонов > Калькуляционная карта.
        program().main.command(QStringLiteral("mEditCalc"))->trigger();
        QStringList shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !(shown = visibleWindows(QStringLiteral("^calc.xlt"))).isEmpty(); },
            120000))
            << "the template was not shown";
        darvela::testing::activate(shown.constFirst());
        darvela::testing::pressKeys({QString::fromLatin1(close)});
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return visibleWindows(QStringLiteral("LibreOffice")).isEmpty(); }, 20000))
            << "left: " << focusedTitle().toStdString();
        darvela::testing::settle(1000);
        EXPECT_TRUE(visibleWindows(QStringLiteral("LibreOffice")).isEmpty());
        EXPECT_TRUE(focusedTitle().startsWith(QStringLiteral("Дарвела")))
            << focusedTitle().toStdString();
    }
}
