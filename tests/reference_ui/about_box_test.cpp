#include "core/guard.h"
#include "reference/about_text.h"
#include "reference/ui/about_box.h"
#include "support/scripted_prompts.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace darvela::reference;

TEST(AboutBox, VersionAndBuildLines) {
    EXPECT_EQ(versionLine(3, 0, 12), "Версия 3.0.12");
    EXPECT_EQ(buildLine(2047), "Сборка 2047");
    // Every part is decimal, 08 and 012 included.
    const struct {
        const char* text;
        int major, minor, revision, progCode;
    } cases[] = {{"3.0.12", 3, 0, 12, 30012},
                 {"0.1", 0, 1, 0, 100},
                 {"1.2.8", 1, 2, 8, 10208},
                 {"1.2.09", 1, 2, 9, 10209},
                 {"2.012.3", 2, 12, 3, 21203}};
    for (const auto& c : cases) {
        const ProgramVersion v = versionOf(QString::fromLatin1(c.text));
        EXPECT_EQ(versionLine(v.major, v.minor, v.revision),
                  QStringLiteral("Версия %1.%2.%3").arg(c.major).arg(c.minor).arg(c.revision))
            << c.text;
        EXPECT_EQ(v.progCode, c.progCode) << c.text;
    }
}

TEST(AboutBox, ShowsTheProjectsVersion) {
    darvela::testing::ScriptedPrompts prompts;
    AboutBox box(darvela::Guard(prompts, QStringLiteral("frmAbout2")));
    const QStringList parts = QStringLiteral(DARVELA_PROJECT_VERSION).split('.');
    const QString expected = QStringLiteral("Версия ") + parts.value(0, "0") + '.' +
                             parts.value(1, "0") + '.' + parts.value(2, "0");
    EXPECT_EQ(box.findChild<QLabel*>("lblVersion")->text(), expected);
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

// The credits rise at a reading pace, about 20 pixels a second: never faster, whatever the
// machine; a busy one only makes them slower.
TEST(AboutBox, TheCreditsRiseSlowlyEnoughToBeRead) {
    darvela::testing::ScriptedPrompts prompts;
    AboutBox box(darvela::Guard(prompts, QStringLiteral("frmAbout2")));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QWidget* credits = box.findChild<QWidget*>("lblText");
    const int start = credits->y();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1000);
    const double seconds = clock.elapsed() / 1000.0;
    const int risen = start - credits->y();
    EXPECT_GT(risen, 0);
    // 5 twips every 16 ms: 20.8 pixels a second.
    EXPECT_LE(risen, 5.0 / 15 / 0.016 * seconds + 1) << risen << " px in " << seconds << " s";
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
