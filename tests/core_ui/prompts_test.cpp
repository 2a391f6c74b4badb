// The real prompts as the user meets them: each box is a dialog with a title and a close
// button, and nothing to minimise or maximise.
#include "platform/ui/widget_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace darvela;

TEST(WidgetPrompts, MessageQuestionAndInputBoxesHaveNoMinimiseOrMaximiseButton) {
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    WidgetPrompts prompts([&main]() -> QWidget* { return &main; }, {});
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"messageBox",
         [&] { prompts.message(QStringLiteral("Текст"), Prompts::Icon::Critical, {}); }},
        {"questionBox",
         [&] { prompts.question(QStringLiteral("Вопрос?"), Prompts::Icon::Question, {}); }},
        {"inputBox", [&] { prompts.input(QStringLiteral("Введите:"), {}, QStringLiteral("1")); }},
    };
    for (const auto& [name, show] : boxes) {
        SCOPED_TRACE(name);
        Qt::WindowFlags flags;
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            shown = box->objectName();
            flags = box->windowFlags();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        show();
        EXPECT_EQ(shown, QLatin1String(name));
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        // Without CustomizeWindowHint the window manager picks the buttons, and gives both.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}
