/*
 * Speaks to the window manager on Qt's X connection in two ways: through CARDINAL properties on
 * the window and through client messages sent to the root window. Nothing is kept between calls:
 * connection and atoms are looked up each time, and an atom lookup blocks for a round trip to the
 * server. Without an X11 connection the hints do nothing, startMove returns false and
 * showsTransparency returns true. timeInStartupId only parses text and yields the kind of server
 * time that activate takes.
 */
#include "LexoPlatform/desktop/X11WindowHints.h"

#include "LexoPlatform/desktop/XcbReply.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace lexo {

namespace {

xcb_connection_t *x11WindowHintsConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11WindowHintsAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE below means that
    // the request failed.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, qstrlen(name), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void x11WindowHintsSetCardinal(QWindow &window, const char *name, quint32 value)
{
    xcb_connection_t *connection = x11WindowHintsConnection();
    if (!connection)
        return;
    const xcb_atom_t atom = x11WindowHintsAtom(connection, name);
    if (atom == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom,
        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(connection);
}

void x11WindowHintsSendToRoot(
    xcb_connection_t *connection, QWindow &window, xcb_atom_t type, quint32 first, quint32 second)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (type == XCB_ATOM_NONE || !screen)
        return;
    // Zeroed first, so the data fields beyond the two set here go out as 0.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    // These masks deliver the message to the clients that manage or watch the root's children,
    // which is how a window manager receives such requests.
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

void X11WindowHints::showOnAllDesktops(QWindow &window)
{
    xcb_connection_t *connection = x11WindowHintsConnection();
    if (!connection)
        return;
    // A mapped window's workspace belongs to the window manager, which takes a change as a request;
    // the property serves managers that only read it.
    x11WindowHintsSetCardinal(window, "_NET_WM_DESKTOP", 0xFFFFFFFF);
    // The final 1 is the source indication, a normal application.
    x11WindowHintsSendToRoot(connection, window, x11WindowHintsAtom(connection, "_NET_WM_DESKTOP"), 0xFFFFFFFF, 1);
}

void X11WindowHints::activate(QWindow &window, quint32 time)
{
    xcb_connection_t *connection = x11WindowHintsConnection();
    if (!connection)
        return;
    // Set before the request: the server handles one connection's requests in order, so a manager
    // that receives the message already finds the new time on the window.
    x11WindowHintsSetCardinal(window, "_NET_WM_USER_TIME", time);
    // From an application, stamped with the summoning event's time.
    x11WindowHintsSendToRoot(connection, window, x11WindowHintsAtom(connection, "_NET_ACTIVE_WINDOW"), 1, time);
}

bool X11WindowHints::startMove(QWindow &window, QPointF press)
{
    xcb_connection_t *connection = x11WindowHintsConnection();
    if (!connection)
        return false;
    const xcb_atom_t moveResize = x11WindowHintsAtom(connection, "_NET_WM_MOVERESIZE");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (moveResize == XCB_ATOM_NONE || !screen)
        return false;
    const XcbReply<xcb_get_property_reply_t> supported(xcb_get_property_reply(connection,
        xcb_get_property(
            connection, 0, screen->root, x11WindowHintsAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    // A root without the property still yields a reply, with format 0, so checking for null alone
    // would not catch it.
    if (!supported || supported->format != 32)
        return false;
    const auto *hints = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    // The length is in bytes and an atom takes four: 40 bytes are 10 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    if (std::find(hints, hints + count, moveResize) == hints + count)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const XcbReply<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr));
    if (!corner)
        return false;
    // Qt gives the press in device-independent pixels, while X counts device pixels. At a ratio of
    // 2, a press at (10, 20) becomes (20, 40), and with the window's corner at (100, 50) the
    // message carries (120, 90).
    const QPoint inWindow = (press * window.devicePixelRatio()).toPoint();
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = moveResize;
    // A negative root coordinate wraps into the unsigned field and keeps its 32-bit pattern: -5
    // travels as 0xFFFFFFFB.
    message.data.data32[0] = static_cast<quint32>(corner->dst_x + inWindow.x());
    message.data.data32[1] = static_cast<quint32>(corner->dst_y + inWindow.y());
    message.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1; // an application
    // The press grabbed the pointer for this client; the manager takes it for the move.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // Must follow the ungrab, so that the pointer is free by the time the manager sees the request
    // and tries to grab it.
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    // Says that the request was sent, not that the manager acted on it.
    return true;
}

bool X11WindowHints::showsTransparency(QWindow &window)
{
    xcb_connection_t *connection = x11WindowHintsConnection();
    if (!connection)
        return true;
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())), nullptr));
    // Depth 32 leaves 8 bits for alpha beside 24 of colour.
    if (!geometry || geometry->depth != 32)
        return false;
    // By convention a compositing manager owns this selection while it runs; S0 stands for screen
    // 0.
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, x11WindowHintsAtom(connection, "_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::optional<quint32> X11WindowHints::timeInStartupId(const QString &startupId)
{
    // The last marker counts, as the text before it may contain another: "a_TIME1_TIME42" gives
    // 42.
    const qsizetype at = startupId.lastIndexOf(QStringLiteral("_TIME"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    // Trailing letters or a number beyond 32 bits, such as 4294967296, fail the conversion. 0 is
    // refused because X reads it as "current time" rather than as the time of an event.
    if (!ok || time == 0)
        return std::nullopt;
    return time;
}

} // namespace lexo
