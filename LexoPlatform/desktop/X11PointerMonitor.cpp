/*
 * Reports mouse buttons pressed anywhere on the desktop to installed monitors, and notes whether
 * another client has taken the PRIMARY selection since the last left press. Raw button events
 * arrive through the session's listener call, get a position by asking the server, pass through
 * the click sequence and go to the monitors that want their kind. The raw events are selected on
 * the root only while at least one monitor exists; the selection watch runs for the object's whole
 * life.
 */
#include "LexoPlatform/desktop/X11PointerMonitor.h"

#include "LexoPlatform/desktop/XcbReply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <xcb/xinput.h>

namespace lexo {

namespace {

// X numbers the middle button 2 and reports the wheel as further buttons; those are skipped.
constexpr quint32 kLeftButton = 1;
constexpr quint32 kRightButton = 3;

} // namespace

// Destroying the token is what uninstalls the monitor. It refers back to its owner, so it must not
// outlive it.
class X11PointerMonitor::Token final : public Monitor {
public:
    Token(X11PointerMonitor &owner, int id)
        : m_owner(owner)
        , m_id(id)
    {
    }
    ~Token() override { m_owner.removeMonitor(m_id); }
    Token(const Token &) = delete;
    Token &operator=(const Token &) = delete;

private:
    X11PointerMonitor &m_owner;
    int m_id;
};

X11PointerMonitor::X11PointerMonitor(X11Session &session)
    : m_session(session)
{
    xcb_connection_t *connection = m_session.connection();
    // Without XInput the opcode stays 0: isAvailable is false and no buttons are reported, but the
    // selection is still watched.
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(connection, &xcb_input_id);
    if (xinput && xinput->present)
        m_xinputOpcode = xinput->major_opcode;
    m_ownerWatch = m_session.createHiddenWindow();
    m_session.watchSelectionOwner(m_ownerWatch, XCB_ATOM_PRIMARY);
    m_session.addListener(this);
}

X11PointerMonitor::~X11PointerMonitor()
{
    m_session.removeListener(this);
    selectRawButtons(false);
}

std::unique_ptr<GlobalPointerMonitoring::Monitor> X11PointerMonitor::addMonitor(Kinds kinds, Handler handler)
{
    // Ids only rise, and the map is sorted by them, so monitors are called in the order they were
    // installed.
    const int id = ++m_nextId;
    m_monitors.insert(id, { kinds, std::move(handler) });
    selectRawButtons(true);
    return std::make_unique<Token>(*this, id);
}

void X11PointerMonitor::removeMonitor(int id)
{
    m_monitors.remove(id);
    if (m_monitors.isEmpty())
        selectRawButtons(false);
}

void X11PointerMonitor::selectRawButtons(bool on)
{
    if (!m_xinputOpcode || m_selected == on)
        return;
    m_selected = on;
    // The request takes a pointer to the head and reads the mask words directly behind it, so the
    // two must stay adjacent. A zero mask ends the selection.
    struct {
        xcb_input_event_mask_t head;
        quint32 mask;
    } selection {};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask
        = on ? quint32(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE) : 0u;
    xcb_input_xi_select_events(m_session.connection(), m_session.root(), 1, &selection.head);
    xcb_flush(m_session.connection());
}

QPoint X11PointerMonitor::pointerPosition() const
{
    return pointerPlace(false).position;
}

// Without a reply the place is the origin and not over ours.
X11PointerMonitor::PointerPlace X11PointerMonitor::pointerPlace(bool askOwner) const
{
    xcb_connection_t *connection = m_session.connection();
    const XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, m_session.root()), nullptr));
    if (!reply)
        return {};
    PointerPlace place { QPoint(reply->root_x, reply->root_y) };
    xcb_window_t child = reply->child;
    // The server names the top-level window under the pointer, the one a press goes to; under a
    // window manager that is its frame, and the window inside it may be ours. A bounded walk down.
    for (int depth = 0; askOwner && child != XCB_WINDOW_NONE && depth < 8; ++depth) {
        if (isOurs(child)) {
            place.overOurs = true;
            break;
        }
        const XcbReply<xcb_query_pointer_reply_t> inner(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, child), nullptr));
        // Each step asks for the child under the pointer inside the current window; the walk ends
        // where there is none.
        child = inner && inner->same_screen ? inner->child : xcb_window_t(XCB_WINDOW_NONE);
    }
    // The server counts device pixels; Qt's global coordinates are scaled.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->devicePixelRatio() > 0)
        place.position = (QPointF(place.position) / screen->devicePixelRatio()).toPoint();
    // With a ratio of 2, the device position (3000, 1000) has become (1500, 500) here.
    return place;
}

// The server gives each connection its own range of ids. With the base 0x04a00000 and the mask
// 0x001fffff, window 0x04a00007 is ours, as clearing the mask bits leaves the base.
bool X11PointerMonitor::isOurs(xcb_window_t window) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_session.connection());
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

void X11PointerMonitor::dispatch(const GlobalPointerEvent &event)
{
    // The ids are copied, so removals during the loop do no harm, and a monitor added by a handler
    // first hears the next event.
    const QList<int> ids = m_monitors.keys();
    for (const int id : ids) {
        // A handler may remove monitors, its own included.
        const auto found = m_monitors.constFind(id);
        if (found == m_monitors.cend() || !found->kinds.testFlag(event.kind))
            continue;
        // The copy keeps the handler alive while it runs, even if it removes its own monitor.
        const Handler handler = found->handler;
        handler(event);
    }
}

bool X11PointerMonitor::handleX11Event(const xcb_generic_event_t *event)
{
    if (const auto *owner = m_session.selectionOwnerEvent(event, m_ownerWatch)) {
        // Giving up the selection, or taking it ourselves, does not count.
        if (owner->owner != XCB_WINDOW_NONE && !isOurs(owner->owner))
            m_selectionTaken = true;
        return true;
    }
    if (!m_xinputOpcode || (event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_xinputOpcode
        || (generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS && generic->event_type != XCB_INPUT_RAW_BUTTON_RELEASE))
        return false;
    const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event);
    const bool press = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
    if (m_monitors.isEmpty() || (raw->detail != kLeftButton && raw->detail != kRightButton))
        return true;
    // Only a press needs to know whose window it hit, so a release saves the extra round trips.
    const PointerPlace place = pointerPlace(press);
    const QStyleHints *hints = QGuiApplication::styleHints();
    const auto button = raw->detail == kLeftButton ? ClickSequence::Button::left : ClickSequence::Button::right;
    const ClickSequence::Change change { button, press, place.position, raw->time, place.overOurs };
    const QList<GlobalPointerEvent> events = m_clicks.take(
        change, { std::chrono::milliseconds(hints->mouseDoubleClickInterval()), hints->startDragDistance() });
    for (const GlobalPointerEvent &pointerEvent : events) {
        // Reset before dispatching, so that a handler for this press already sees the flag
        // cleared.
        if (pointerEvent.kind == GlobalPointerEvent::Kind::leftDown)
            m_selectionTaken = false;
        dispatch(pointerEvent);
    }
    return true;
}

} // namespace lexo
