// The desktop tests run on a display of their own with a window manager on it (openbox), on
// Qt's X platform, and take their keys from xdotool through the X server, as a clerk's keyboard
// gives them. Without Xvfb, openbox or xdotool every test is skipped and says why.

#include "desktop/desktop_keys.h"
#include "support/test_office.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

bool windowManagerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        if (a && a->atom != XCB_ATOM_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            runs = p && xcb_get_property_value_length(p) > 0;
            free(p);
        }
        free(a);
    }
    xcb_disconnect(c);
    return runs;
}

// Starts Xvfb with the screen's size and openbox on it; the reason when it could not.
QString startDisplay(QProcess& xvfb, QProcess& openbox) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool) + QStringLiteral(" is not installed");
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(10000))
        return QStringLiteral("Xvfb did not start");
    // The number Xvfb chose comes on its output.
    QDeadlineTimer deadline(20000);
    QByteArray number;
    while (!number.contains('\n') && !deadline.hasExpired()) {
        xvfb.waitForReadyRead(200);
        number += xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return QStringLiteral("Xvfb gave no display");
    qputenv("DISPLAY", ":" + number.trimmed());
    openbox.start(QStringLiteral("openbox"), {});
    if (!openbox.waitForStarted(10000))
        return QStringLiteral("openbox did not start");
    while (!windowManagerRuns() && !deadline.hasExpired())
        QThread::msleep(100);
    return windowManagerRuns() ? QString() : QStringLiteral("openbox did not take the display");
}

} // namespace

int main(int argc, char** argv) {
    QProcess xvfb, openbox;
    darvela::testing::desktopMissing() = startDisplay(xvfb, openbox);
    qputenv("QT_QPA_PLATFORM", darvela::testing::desktopMissing().isEmpty() ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        darvela::testing::stopTestOffice();
    }
    for (QProcess* p : {&openbox, &xvfb})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    return result;
}
