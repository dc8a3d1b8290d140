/*
 * Shares Qt's X connection among the registered listeners. The constructor negotiates XFixes and
 * installs the event filter, which offers an event to the listeners in the order they were added
 * until one claims it. Requests that expect no reply are flushed by hand, since xcb would
 * otherwise hold them in its output buffer. The hidden windows are recorded so that the destructor
 * can destroy them, while the connection itself is left open for Qt.
 */
#include "LexoPlatform/desktop/X11Session.h"

#include "LexoPlatform/desktop/XcbReply.h"

#include <QGuiApplication>

#include <xcb/xfixes.h>

namespace lexo {

std::unique_ptr<X11Session> X11Session::open()
{
    // Null on another platform such as Wayland, and before the application object exists.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t *connection = x11->connection();
    // The iterator starts at the first screen, whose root the session then uses.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::make_unique<X11Session>(connection, screen->root);
}

X11Session::X11Session(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection)
    , m_root(root)
{
    // xcb caches and owns this block, so unlike the replies it must not be freed through XcbReply.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // XFixes answers only clients that told it their version.
        const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(m_connection,
            xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
        // Without a version reply the number stays 0, which makes watchSelectionOwner and
        // selectionOwnerEvent do nothing.
        if (version)
            m_xfixesFirstEvent = xfixes->first_event;
    }
    if (qGuiApp)
        qGuiApp->installNativeEventFilter(this);
}

X11Session::~X11Session()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    for (const xcb_window_t window : std::as_const(m_windows))
        xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
}

xcb_atom_t X11Session::atom(const QByteArray &name)
{
    const auto known = m_atoms.constFind(name);
    if (known != m_atoms.cend())
        return *known;
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failed request is not cached, so the next call for this name asks the server again.
    if (atom != XCB_ATOM_NONE)
        m_atoms.insert(name, atom);
    return atom;
}

QString X11Session::atomName(xcb_atom_t atom)
{
    const XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply is not null-terminated, hence the explicit length.
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

xcb_window_t X11Session::createHiddenWindow()
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must follow the order of the mask bits, lowest first: override-redirect, which
    // keeps window managers from handling the window, then the event mask.
    const uint32_t values[] = { 1, XCB_EVENT_MASK_PROPERTY_CHANGE };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, -10, -10, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(m_connection);
    m_windows.append(window);
    return window;
}

void X11Session::watchSelectionOwner(xcb_window_t window, xcb_atom_t selection)
{
    if (!m_xfixesFirstEvent)
        return;
    xcb_xfixes_select_selection_input(m_connection, window, selection,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
            | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(m_connection);
}

const xcb_xfixes_selection_notify_event_t *X11Session::selectionOwnerEvent(
    const xcb_generic_event_t *event, xcb_window_t window) const
{
    // The top bit marks events sent by another client and is masked off: with a first event of 87,
    // both 87 and 215 (87 + 128) match.
    if (!m_xfixesFirstEvent || (event->response_type & 0x7f) != m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return nullptr;
    const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    return notify->window == window ? notify : nullptr;
}

void X11Session::addListener(X11EventListening *listener)
{
    // A listener held twice would be handed each event it does not claim twice.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void X11Session::removeListener(X11EventListening *listener)
{
    m_listeners.removeAll(listener);
}

bool X11Session::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // A listener may remove itself while it handles the event.
    const QList<X11EventListening *> listeners = m_listeners;
    for (X11EventListening *listener : listeners) {
        // The loop runs over the copy, so this check skips a listener that an earlier one removed,
        // and perhaps destroyed, during the same event. One added meanwhile waits for the next
        // event.
        if (m_listeners.contains(listener) && listener->handleX11Event(event))
            return true;
    }
    return false;
}

} // namespace lexo
