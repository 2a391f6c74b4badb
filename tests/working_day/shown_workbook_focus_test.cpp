// A workbook that the program shows takes the keyboard, under a window manager that keeps the
// focus from a program without recent input (openbox), as the clerk meets it: the product
// statement three times in a row, then the report of menus over a period. The test has a
// display and a window manager of its own; the other tests run without one.

#include "working_day/desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using darvela::testing::Desktop;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QString build(const QString& name) {
    return QStringLiteral(DARVELA_BUILD_DIR "/") + name;
}

// Whether the window manager has taken the display.
bool windowManagerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            runs = p && xcb_get_property_value_length(p) > 0;
            free(p);
        }
        free(atom);
    }
    xcb_disconnect(c);
    return runs;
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
        while (!windowManagerRuns() && !deadline.hasExpired())
            QThread::msleep(100);
        ASSERT_TRUE(windowManagerRuns()) << "openbox did not start";

        data_ = dir_.filePath(QStringLiteral("TRZ_Bases"));
        QProcess create;
        create.start(
            build(QStringLiteral("darvela-data")),
            {QStringLiteral("create"), QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), data_});
        ASSERT_TRUE(create.waitForFinished(60000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const char* sub : {"home", "config", "runtime"}) {
            ASSERT_TRUE(QDir().mkpath(dir_.filePath(QString::fromLatin1(sub))));
        }
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        const QString runtime = dir_.filePath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        program_.setProcessEnvironment(env);
        program_.start(build(QStringLiteral("darvela")), {QStringLiteral("/DIR:") + data_});
        ASSERT_TRUE(program_.waitForStarted(10000));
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
        const unsigned long box = Desktop::waitWindow(titlePattern, QDeadlineTimer(60000));
        ASSERT_NE(box, 0u) << "no window " << titlePattern.toStdString();
        Desktop::focus(box);
        Desktop::key(QStringLiteral("Return"));
        ASSERT_TRUE(Desktop::waitGone(box, QDeadlineTimer(20000)));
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
    Desktop::key({QStringLiteral("Menu"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_NO_FATAL_FAILURE(answer(u("^Меню$")));
    ASSERT_NO_FATAL_FAILURE(backToProgram());
    const int before = int(workbooks().size());
    Desktop::key({QStringLiteral("alt+Cyrillic_o"), QStringLiteral("Return")});
    QThread::msleep(1000);
    Desktop::key({QStringLiteral("Tab"), QStringLiteral("Return")});
    ASSERT_NO_FATAL_FAILURE(expectNewWorkbookFocused(before));
}
