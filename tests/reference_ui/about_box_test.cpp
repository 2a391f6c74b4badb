#include "core/guard.h"
#include "reference/about_text.h"
#include "reference/ui/about_box.h"
#include "support/scripted_prompts.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace darvela::reference;

TEST(AboutBox, VersionAndBuildLines) {
    EXPECT_EQ(versionLine(3, 0, 12), "Версия 3.0.12");
    EXPECT_EQ(buildLine(2047), "Сборка 2047");
}

TEST(AboutBox, TheCreditsRiseAndStartAgainAfter795Steps) {
    darvela::testing::ScriptedPrompts prompts;
    AboutBox box(darvela::Guard(prompts, QStringLiteral("frmAbout2")));
    box.timer()->stop(); // the test drives the ticks
    EXPECT_EQ(box.creditsTop(), 2640);
    // 2640 − 795 × 5 = −1335, and −1335 + 2535 = 1200, the upper panel's bottom edge.
    for (int i = 0; i < 795; ++i)
        box.tick();
    EXPECT_EQ(box.creditsTop(), -1335);
    // That tick finds the edges level: back behind the lower panel, and 5 up at once.
    box.tick();
    EXPECT_EQ(box.creditsTop(), 2635);
}

TEST(AboutBox, EnterAndEscCloseIt) {
    darvela::testing::ScriptedPrompts prompts;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QPointer<AboutBox> box = new AboutBox(darvela::Guard(prompts, QStringLiteral("frmAbout2")));
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->windowTitle(), "О программе");
        QTest::keyClick(box, key);
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull()) << key; // closed and discarded
    }
}
