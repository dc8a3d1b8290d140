/*
 * Collects the client messages that reach the root window and hands out the payloads of those
 * matching a name and a window. Each query first makes a round trip, so that events the server has
 * already sent are in the local queue, then drains that queue into one growing list and scans it.
 * The list is never trimmed, so an index into it stays valid between calls, which the query for
 * the newest request relies on.
 */
#include "LexoPlatform/desktop/X11RootRequests.h"

#include "LexoPlatform/desktop/XcbReply.h"
#include "support/WaitFor.h"

namespace lexo::test {

X11RootRequests::X11RootRequests()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // Waits until the event mask is in force, so that a request sent after construction is heard.
    roundTrip();
}

X11RootRequests::~X11RootRequests()
{
    xcb_disconnect(m_connection);
}

void X11RootRequests::roundTrip()
{
    // Any request with a reply will do: the server answers in order.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11RootRequests::read()
{
    while (const XcbReply<xcb_generic_event_t> event { xcb_poll_for_event(m_connection) }) {
        // The top bit of the response type marks events that came through SendEvent; without the
        // mask, 0x80 | 33 would not equal 33.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
            m_messages.append(*reinterpret_cast<const xcb_client_message_event_t *>(event.get()));
    }
}

QList<std::array<quint32, 5>> X11RootRequests::heard(const QByteArray &name, xcb_window_t window)
{
    return heardFrom(0, name, window);
}

QList<std::array<quint32, 5>> X11RootRequests::heardFrom(qsizetype first, const QByteArray &name, xcb_window_t window)
{
    // What the server sent before answering comes before the answer.
    roundTrip();
    read();
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
    QList<std::array<quint32, 5>> found;
    for (qsizetype index = first; atom && index < m_messages.size(); ++index) {
        const xcb_client_message_event_t &message = m_messages.at(index);
        if (message.type == atom->atom && message.window == window && message.format == 32) {
            const quint32 *data = message.data.data32;
            found.append({ data[0], data[1], data[2], data[3], data[4] });
        }
    }
    return found;
}

std::optional<std::pair<quint32, quint32>> X11RootRequests::request(const QByteArray &name, xcb_window_t window)
{
    const qsizetype first = m_seen;
    QList<std::array<quint32, 5>> found;
    waitFor(
        [&] {
            found = heardFrom(first, name, window);
            return !found.isEmpty();
        },
        2000);
    // Messages of other names or windows heard meanwhile count as seen too: with 3 heard before
    // and 5 now, the next call starts at index 5.
    m_seen = m_messages.size();
    if (found.isEmpty())
        return std::nullopt;
    return std::pair { found.last()[0], found.last()[1] };
}

} // namespace lexo::test
