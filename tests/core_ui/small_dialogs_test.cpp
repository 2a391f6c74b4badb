// The small boxes of the program under a window manager: each is wide enough for its whole
// title, which a manager would otherwise cut ("Корре… меню").
#include "platform/ui/widget_prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace darvela;

namespace {

// The title in the bold face of a title bar, and the frame's icon and three buttons: 100 px
// under openbox's default theme, measured.
int wholeTitle(const QWidget& box) {
    QFont bold = box.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 100;
}

} // namespace

TEST(SmallDialogs, EachIsWideEnoughForItsWholeTitle) {
    struct Case {
        const char* kind;
        const char* text;
        const char* title;
    };
    // The program's own small boxes.
    const Case cases[] = {
        {"input", "Введите количество порций:", "Расчет продуктов"},
        {"input", "Введите новую цену за кг", "Корректировка цены в меню"},
        {"input", "Введите стоимость готового изделия:", "Корректировка цены"},
        {"message", "Нет точек реализации", "Точки реализации"},
        {"question", "Удалить?", "Удаление механической обработки"},
    };
    WidgetPrompts prompts([]() -> QWidget* { return nullptr; }, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.title));
            EXPECT_GE(box->width(), wholeTitle(*box)) << box->width();
            seen = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        const QString kind = QString::fromUtf8(c.kind);
        if (kind == QLatin1String("input"))
            prompts.input(QString::fromUtf8(c.text), QString::fromUtf8(c.title), {});
        else if (kind == QLatin1String("message"))
            prompts.message(QString::fromUtf8(c.text), Prompts::Icon::Critical,
                            QString::fromUtf8(c.title));
        else
            prompts.question(QString::fromUtf8(c.text), Prompts::Icon::Question,
                             QString::fromUtf8(c.title));
        EXPECT_TRUE(seen);
    }
}
