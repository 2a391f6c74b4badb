// A workbook that the program shows takes the keyboard, under a window manager that keeps the
// focus from a program without recent input (openbox), as the clerk meets it: the product
// statement three times in a row, then the report of menus over a period. The test has a
// display and a window manager of its own; the other tests run without one.

#include "working_day/desktop.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using darvela::testing::Desktop;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QString build(const QString& name) {
    return QStringLiteral(DARVELA_BUILD_DIR "/") + name;
}

// The name of the window that has the keyboard.
QString focused() {
    const QString id = Desktop::xdotool({QStringLiteral("getwindowfocus")}).trimmed();
    return Desktop::xdotool({QStringLiteral("getwindowname"), id}).trimmed();
}

QStringList workbooks() {
    return Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), u(" - LibreOffice Calc$")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ShownWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir_.isValid());
        display_ = qgetenv("DISPLAY");
        // A display of its own: the number Xvfb chose comes on its output.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1400x900x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(xvfb_.waitForStarted(10000));
        QDeadlineTimer deadline(20000);
        QByteArray number;
        while (!number.contains('\n') && !deadline.hasExpired()) {
            xvfb_.waitForReadyRead(200);
            number += xvfb_.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display";
        qputenv("DISPLAY", ":" + number.trimmed());
        openbox_.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(openbox_.waitForStarted(10000));
        while (!Desktop::windowManagerRuns() && !deadline.hasExpired())
            QThread::msleep(100);
        ASSERT_TRUE(Desktop::windowManagerRuns()) << "openbox did not start";

        data_ = dir_.filePath(QStringLiteral("TRZ_Bases"));
        ASSERT_NO_FATAL_FAILURE(darvela::testing::createSampleBases(data_));
        ASSERT_NO_FATAL_FAILURE(darvela::testing::startProgram(program_, dir_.path(), data_));
    }

    void TearDown() override {
        if (HasFailure()) {
            const QString shot = build(QStringLiteral("shown_workbook_failure.png"));
            if (Desktop::screenshot(shot))
                std::cerr << "The screen at the failure: " << shot.toStdString() << '\n';
        }
        // The office ends with the display it shows its workbooks on.
        for (QProcess* p : {&program_, &openbox_, &xvfb_})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        if (!display_.isNull())
            qputenv("DISPLAY", display_);
    }

    // Brings the program's window back to the front, as a click on it would, and waits until
    // it has kept the keyboard for a while: an office just started may take it once more.
    void backToProgram() {
        QDeadlineTimer deadline(30000);
        int kept = 0;
        while (kept < 4 && !deadline.hasExpired()) {
            if (focused().startsWith(u("Дарвела"))) {
                ++kept;
            } else {
                kept = 0;
                Desktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                  QString::number(main_)});
            }
            QThread::msleep(500);
        }
        ASSERT_EQ(kept, 4) << "the keyboard stays with " << focused().toStdString();
    }

    // Waits for a workbook beyond those shown before, then for it to have the keyboard.
    void expectNewWorkbookFocused(int before) {
        QDeadlineTimer deadline(120000);
        while (workbooks().size() <= before && !deadline.hasExpired())
            QThread::msleep(200);
        ASSERT_GT(workbooks().size(), before) << "no workbook was shown";
        QDeadlineTimer focus(10000);
        while (!focused().endsWith(u(" - LibreOffice Calc")) && !focus.hasExpired())
            QThread::msleep(100);
        EXPECT_TRUE(focused().endsWith(u(" - LibreOffice Calc")))
            << "the keyboard is with " << focused().toStdString();
    }

    void answer(const QString& titlePattern) {
        Desktop::answer(titlePattern, QDeadlineTimer(60000));
    }

    QTemporaryDir dir_;
    QByteArray display_;
    QString data_;
    QProcess xvfb_, openbox_, program_;
    unsigned long main_ = 0;
};

} // namespace

TEST_F(ShownWorkbook, TakesTheKeyboardEachTimeItIsShown) {
    main_ = Desktop::waitWindow(u("^Дарвела \\[db101.mdb\\]"), QDeadlineTimer(60000));
    ASSERT_NE(main_, 0u) << "the main window did not appear";
    ASSERT_NO_FATAL_FAILURE(backToProgram());

    // The drinks group into the first menu: the dish tree by its letter, the sixth group,
    // Enter to the yield box and Enter there.
    Desktop::key(QStringLiteral("F5"));
    QThread::msleep(1000);
    Desktop::key(QStringLiteral("alt+Cyrillic_be"));
    Desktop::key(QStringLiteral("Down"), 6);
    Desktop::key({QStringLiteral("Return"), QStringLiteral("Return")});
    QThread::msleep(1000);

    // «Расчет продуктов», the second item from the end of the menu tree's popup, three times.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const int before = int(workbooks().size());
        Desktop::key(QStringLiteral("alt+Cyrillic_em"));
        Desktop::key({QStringLiteral("Menu"), QStringLiteral("Up"), QStringLiteral("Up"),
                      QStringLiteral("Return")});
        ASSERT_NO_FATAL_FAILURE(expectNewWorkbookFocused(before));
        ASSERT_NO_FATAL_FAILURE(backToProgram());
    }

    // Saved, then «Меню за период» > «Сформировать» on the day's date, chosen as the list
    // takes the focus.
    Desktop::key(QStringLiteral("alt+Cyrillic_em"));
    Desktop::key({QStringLiteral("Menu"), QStringLiteral("Return")}); // «Сохранить», the first
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_NO_FATAL_FAILURE(backToProgram());
    const int before = int(workbooks().size());
    Desktop::key({QStringLiteral("alt+Cyrillic_o"), QStringLiteral("Return")});
    QThread::msleep(1000);
    Desktop::key({QStringLiteral("Tab"), QStringLiteral("Return")});
    ASSERT_NO_FATAL_FAILURE(expectNewWorkbookFocused(before));
}
