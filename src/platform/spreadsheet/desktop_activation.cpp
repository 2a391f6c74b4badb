// The window manager: whether one runs, and asking it to give a shown workbook the keyboard.

#include "platform/spreadsheet/book_p.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace darvela::spreadsheet {

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// Whether a window manager has taken the display.
bool managed(xcb_connection_t* c, xcb_window_t root) {
    xcb_get_property_reply_t* check = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = check && xcb_get_property_value_length(check) > 0;
    free(check);
    return runs;
}

struct ClientAtoms {
    xcb_atom_t list, name, utf8;
};

// The managed window of that title, or 0.
xcb_window_t managedWindow(xcb_connection_t* c, xcb_window_t root, const ClientAtoms& atoms,
                           const QByteArray& title) {
    xcb_get_property_reply_t* clients = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atoms.list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    xcb_window_t found = 0;
    if (clients) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(clients));
        const int count = xcb_get_property_value_length(clients) / int(sizeof(xcb_window_t));
        for (int i = count - 1; i >= 0 && !found; --i) {
            xcb_get_property_reply_t* text = xcb_get_property_reply(
                c, xcb_get_property(c, 0, windows[i], atoms.name, atoms.utf8, 0, 1024), nullptr);
            if (text && QByteArray(static_cast<const char*>(xcb_get_property_value(text)),
                                   xcb_get_property_value_length(text)) == title)
                found = windows[i];
            free(text);
        }
        free(clients);
    }
    return found;
}

} // namespace

void activateOnDesktop(const QString& title) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (!managed(c, root)) {
        xcb_disconnect(c); // no window manager would ever take the window
        return;
    }
    const ClientAtoms atoms{atom(c, "_NET_CLIENT_LIST"), atom(c, "_NET_WM_NAME"),
                            atom(c, "UTF8_STRING")};
    const QByteArray name = title.toUtf8();
    // The window manager takes the window in a moment after the office shows it.
    const QDeadlineTimer deadline(2000);
    xcb_window_t window = 0;
    while (!(window = managedWindow(c, root, atoms, name)) && !deadline.hasExpired())
        QThread::msleep(50);
    if (window) {
        // As a pager or a task bar asks it for the user: a window manager that keeps the focus
        // from a program which has had no input of late (openbox, for one) lets this through.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(c, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // the request comes from the user
        event.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t sent = xcb_send_event_checked(
            c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
        free(xcb_request_check(c, sent));
    }
    xcb_disconnect(c);
}

// Whether a window manager runs on the display; true without a display to ask, where the office
// keeps its own choice.
bool windowManagerRuns() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool runs = xcb_connection_has_error(c) ||
                      managed(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
    xcb_disconnect(c);
    return runs;
}

} // namespace darvela::spreadsheet
