// The product window opened by F2 at once after start, and a while after, with and without a
// placement of its own stored: it opens placed as stored and active, and the program goes on.

#include "desktop/desktop_keys.h"
#include "support/qt_print.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using darvela::testing::desktopMissing;
using darvela::testing::pressKeys;
using darvela::testing::ProgramKitchen;

TEST(ProductWindowAtStart, OpensPlacedAsStoredEarlyAndLate) {
    if (!desktopMissing().isEmpty())
        GTEST_SKIP() << desktopMissing().toStdString();
    const QString section = QStringLiteral("Продукты");
    const struct {
        const char* state; // none stored, or "0", "1", "2"
        bool early;
    } cases[] = {{"", true}, {"0", true}, {"1", true}, {"2", true}, {"1", false}, {"", false}};
    for (const auto& [state, early] : cases) {
        SCOPED_TRACE(std::string("state '") + state + (early ? "' early" : "' late"));
        ProgramKitchen k;
        if (*state) {
            // 700 × 450 pixels at (30, 20).
            for (const auto& [key, value] :
                 {std::pair{"WindowState", state}, std::pair{"Height", "6750"},
                  std::pair{"Width", "10500"}, std::pair{"Top", "300"}, std::pair{"Left", "450"}})
                k.ctx->settings.set(section, QString::fromLatin1(key), QString::fromLatin1(value));
        }
        k.main.showMaximized();
        k.main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k.main));
        if (!early)
            darvela::testing::settle(1000);
        pressKeys({QStringLiteral("F2")});
        QMdiSubWindow* frame = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            frame = k.main.mdiArea()->activeSubWindow();
            return frame && frame->widget()->objectName() == QStringLiteral("frmProdNew");
        }));
        darvela::testing::settle(500);
        k.expectAlive();
        EXPECT_TRUE(frame->windowState() & Qt::WindowActive);
        if (QLatin1String(state) == QLatin1String("2")) {
            EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
        } else if (*state) {
            EXPECT_EQ(frame->geometry(), QRect(30, 20, 700, 450));
        }
    }
}
