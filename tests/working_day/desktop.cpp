/*
 * Drives a program on an X display from a test, through xdotool for input and window searches,
 * import for pictures and direct xcb requests for the rest. Each call runs its own process or
 * opens its own connection, so calls share only the display named by DISPLAY. Window ids pass as
 * numbers from waitWindow to focus, waitGone and requestClose. Keys go to whichever window has the
 * keyboard, so a window must be found and focused before they are sent.
 */
#include "working_day/desktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace darvela::testing {

namespace {

// Polling gap: short enough not to slow the test, long enough not to busy the program.
constexpr int PollMs = 100;

// Ids as decimal text, one per match: an output of "5\n7\n" gives 5 and 7. A failed run gives an
// empty list, as no match does.
QStringList visibleWindows(const QString& titlePattern) {
    return Desktop::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), titlePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The 0 lets the server create a missing name, so XCB_ATOM_NONE comes back only when the request
// itself fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

} // namespace

QString Desktop::unavailableReason() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("no X display (./check provides one)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed");
    return {};
}

QString Desktop::xdotool(const QStringList& arguments, int timeoutMs) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool could not be started. The second wait reaps the killed process
    // before its QProcess is destroyed.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void Desktop::key(const QStringList& keys) {
    // A small gap between keys lets the program take each in turn.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
            keys);
}

void Desktop::key(const QString& key, int times) {
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    // Qualified because the parameter hides the method's name. One run sends all the presses:
    // "Down" three times becomes Down Down Down.
    Desktop::key(keys);
}

void Desktop::type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

unsigned long Desktop::waitWindow(const QString& titlePattern, QDeadlineTimer deadline) {
    // The search comes before the deadline check, so even an expired deadline gets one try. Of
    // several matches the last listed is taken.
    do {
        const QStringList found = visibleWindows(titlePattern);
        if (!found.isEmpty())
            return found.last().toULong();
        QThread::msleep(PollMs);
    } while (!deadline.hasExpired());
    return 0;
}

bool Desktop::waitGone(unsigned long window, QDeadlineTimer deadline) {
    // Compared as text, the form in which xdotool lists ids. A window that is merely hidden counts
    // as gone too, since only visible ones are listed.
    const QString id = QString::number(window);
    do {
        if (!visibleWindows(QStringLiteral(".*")).contains(id))
            return true;
        QThread::msleep(PollMs);
    } while (!deadline.hasExpired());
    return false;
}

void Desktop::focus(unsigned long window) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

// True means that the server accepted the event, not that the window has closed; the caller waits
// for that separately.
bool Desktop::requestClose(unsigned long window) {
    // There is no window manager to do it: the message it would send.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, and it still has to be released.
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Selects the data32 view of the event's data, filled below with the protocol's atom and a
    // time.
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A checked request waits for the server's answer: a message merely flushed before the
    // connection closes can be lost.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        c, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // Null means success. With the empty event mask above, the server passes the event to the
    // client that created the window.
    xcb_generic_error_t* error = xcb_request_check(c, sent);
    const bool delivered = error == nullptr;
    std::free(error);
    xcb_disconnect(c);
    return delivered;
}

bool Desktop::screenshot(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Desktop::windowManagerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
        if (check != XCB_ATOM_NONE) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            xcb_get_property_reply_t* p = xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // A missing property, or one of another type, still brings a reply, but with an empty
            // value.
            runs = p && xcb_get_property_value_length(p) > 0;
            free(p);
        }
    }
    xcb_disconnect(c);
    return runs;
}

// The deadline covers only the box's appearance; its closing has 20 seconds of its own. A failed
// assertion leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void Desktop::answer(const QString& titlePattern, QDeadlineTimer deadline) {
    const unsigned long box = waitWindow(titlePattern, deadline);
    ASSERT_NE(box, 0u) << "no window " << titlePattern.toStdString();
    focus(box);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitGone(box, QDeadlineTimer(20000)));
}

void createSampleBases(const QString& data) {
    QProcess create;
    create.start(
        QStringLiteral(DARVELA_BUILD_DIR "/darvela-data"),
        {QStringLiteral("create"), QStringLiteral(DARVELA_SOURCE_DIR "/data/sample"), data});
    ASSERT_TRUE(create.waitForFinished(60000));
    ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
}

void startProgram(QProcess& program, const QString& folder, const QString& data) {
    const QDir root(folder);
    for (const char* sub : {"home", "config", "runtime"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(sub)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform choice, such as offscreen, would keep the windows off the display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DARVELA_BUILD_DIR "/darvela"), {QStringLiteral("/DIR:") + data});
    // Started does not mean shown: callers still wait for the main window.
    ASSERT_TRUE(program.waitForStarted(10000));
}

} // namespace darvela::testing
