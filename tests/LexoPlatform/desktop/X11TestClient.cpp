/*
 * Plays a second X program for the tests: it serves selections, shows windows, takes grabs and
 * fakes input over a connection of its own. Outgoing calls write requests straight to that
 * connection, while incoming events wait until the timer, or a direct call, runs the poll loop, so
 * the event loop has to run for selection requests to be answered. The poll loop passes
 * conversions to the answering code, which looks up the recorded owners and queues large values;
 * later property deletions move those queued transfers forward. Apart from the connection test,
 * the methods need a connection that succeeded.
 */
#include "LexoPlatform/desktop/X11TestClient.h"

#include "LexoPlatform/desktop/XcbReply.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <array>
#include <cstring>

namespace lexo::test {

X11TestClient::X11TestClient()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    // m_connection stays null then, which is what isConnected, poll and the destructor test.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_owner = xcb_generate_id(m_connection);
    const uint32_t values[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_owner, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    m_symbols = xcb_key_symbols_alloc(m_connection);
    xcb_flush(m_connection);
    // The lambda needs no context object: the timer is a member, so it cannot fire after this
    // object is gone.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(5);
}

X11TestClient::~X11TestClient()
{
    if (!m_connection)
        return;
    // Faked button state lives in the server and would outlast the connection, leaving the button
    // down for whatever runs next.
    for (const quint8 button : std::as_const(m_buttonsDown))
        fakeInput(XCB_BUTTON_RELEASE, button);
    // Takes back only the hints claimSupport added, by reading the current list, filtering it and
    // replacing the property. Hints that others have put there in the meantime are kept.
    if (!m_claimed.isEmpty()) {
        QList<xcb_atom_t> supported = supportedHints();
        supported.removeIf([this](xcb_atom_t hint) { return m_claimed.contains(hint); });
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
            quint32(supported.size()), supported.constData());
        // Makes sure the server has handled the replacement and the button releases before the
        // connection closes.
        sync();
    }
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

// Creates the atom when the server does not know the name yet, as only-if-exists is 0. Each call
// costs a round trip, and a failed one gives XCB_ATOM_NONE.
xcb_atom_t X11TestClient::atom(const QByteArray &name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

quint8 X11TestClient::keycode(quint32 keysym)
{
    // The library returns a list of the keycodes that carry the symbol, or null when no key does.
    // The first is taken, and 0 stands for none.
    const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(m_symbols, keysym));
    return codes ? codes.get()[0] : 0;
}

void X11TestClient::own(const QByteArray &selection, const QMap<QByteArray, QByteArray> &targets, bool answers)
{
    const xcb_atom_t selectionAtom = atom(selection);
    // Keeps one record per selection, so that answer, which stops at the first match, finds the
    // newest targets and not those of an earlier call.
    m_owned.removeIf([selectionAtom](const Owned &owned) { return owned.selection == selectionAtom; });
    m_owned.append({ selectionAtom, targets, answers });
    xcb_set_selection_owner(m_connection, m_owner, selectionAtom, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

void X11TestClient::activate(const QByteArray &instance, const QByteArray &className, QRect frame)
{
    m_active = xcb_generate_id(m_connection);
    // Without this mask key events would not be reported to this client, and poll would have
    // nothing to record.
    const uint32_t values[] = { XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_active, m_root, qint16(frame.x()), qint16(frame.y()),
        quint16(frame.width()), quint16(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_EVENT_MASK, values);
    // WM_NORMAL_HINTS with the user's position and size (USPosition | USSize), which managers keep.
    std::array<quint32, 18> hints {};
    hints[0] = 1 | 2;
    hints[1] = quint32(frame.x());
    hints[2] = quint32(frame.y());
    hints[3] = quint32(frame.width());
    hints[4] = quint32(frame.height());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_active, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
        32, quint32(hints.size()), hints.data());
    // WM_CLASS holds two strings that each end in a null byte, and the size sent counts both: "a"
    // and "B" make 4 bytes.
    const QByteArray wmClass = instance + '\0' + className + '\0';
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        quint32(wmClass.size()), wmClass.constData());
    xcb_map_window(m_connection, m_active);
    xcb_change_property(
        m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &m_active);
    // Under a window manager the window shows once the manager has mapped it; only a viewable
    // window can take the focus.
    for (int wait = 0; wait < 200; ++wait) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_active), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            break;
        QThread::msleep(5);
    }
    // As a pager asks the window manager, so that the manager knows which window is active; and
    // directly, for a server without one.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_active;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, the message reaches the window manager and
    // also any client that selected substructure notification there, such as X11RootRequests.
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_active, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

xcb_window_t X11TestClient::showWindow(QRect frame, quint32 pixel)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must follow the order of the mask bits, lowest first: the background pixel, then
    // override-redirect.
    const uint32_t values[] = { pixel, 1 };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, qint16(frame.x()), qint16(frame.y()),
        quint16(frame.width()), quint16(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, window);
    sync();
    return window;
}

quint32 X11TestClient::screenPixel(QPoint position)
{
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_connection,
        xcb_get_image(
            m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(position.x()), qint16(position.y()), 1, 1, ~0u),
        nullptr));
    quint32 pixel = 0;
    // Fewer than 4 bytes would make the copy read past the image data. A failed read leaves 0, the
    // same result as a black pixel.
    if (image && xcb_get_image_data_length(image.get()) >= 4)
        std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    // Drops the top byte, which is not part of the colour: 0xFF123456 becomes 0x123456.
    return pixel & 0xFFFFFF;
}

bool X11TestClient::grabPointer()
{
    if (!m_grabber) {
        // Only a viewable window can hold a grab: a mapped one nobody sees.
        m_grabber = xcb_generate_id(m_connection);
        const uint32_t values[] = { 1 };
        // At -10,-10 with a size of 1 by 1 the window lies outside the screen, yet it counts as
        // viewable because it and the root are mapped. Override-redirect keeps a window manager
        // from moving it into sight.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_grabber, m_root, -10, -10, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_grabber);
    }
    // Owner events are off, so pointer events are reported relative to the grab window even over
    // other windows of this client. Waiting for the reply tells whether the server agreed.
    const XcbReply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(m_connection,
        xcb_grab_pointer(m_connection, 0, m_grabber,
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    return pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
}

bool X11TestClient::grabPointerAndKeyboard()
{
    // Has to come before the keyboard grab, since it creates m_grabber on first use. The keyboard
    // is asked for even if the pointer was refused, so after a false result one of the two may be
    // held; ungrabPointerAndKeyboard releases either.
    const bool pointer = grabPointer();
    const XcbReply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(m_connection,
        xcb_grab_keyboard(m_connection, 0, m_grabber, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    return pointer && keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
}

bool X11TestClient::pointerHeldElsewhere()
{
    // Tests by trying: any result other than success, a missing reply included, reads as held. A
    // successful try ends in an ungrab, which also gives up a pointer grab this client had from
    // before.
    if (!grabPointer())
        return true;
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    sync();
    return false;
}

void X11TestClient::ungrabPointerAndKeyboard()
{
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    sync();
}

QList<xcb_atom_t> X11TestClient::supportedHints()
{
    // The length limit of 4096 counts 32-bit units, so up to 4096 atoms are read.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    QList<xcb_atom_t> hints;
    // A missing property comes back with format 0 and gives an empty list.
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, 4 for each atom: 12 bytes give 3 atoms.
        for (int index = 0; index < xcb_get_property_value_length(reply.get()) / 4; ++index)
            hints.append(values[index]);
    }
    return hints;
}

void X11TestClient::claimSupport(const QByteArray &hint)
{
    const xcb_atom_t claimed = atom(hint);
    // A hint that is already listed is not recorded as claimed, so the destructor leaves it in
    // place.
    if (supportedHints().contains(claimed))
        return;
    m_claimed.append(claimed);
    xcb_change_property(
        m_connection, XCB_PROP_MODE_APPEND, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, &claimed);
    sync();
}

bool X11TestClient::grabKey(quint32 keysym, quint16 modifiers)
{
    // The checked request waits for the server's verdict; a null error means the grab took. The
    // server refuses it when another client already holds the same key and modifiers on this
    // window.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection,
        xcb_grab_key_checked(
            m_connection, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    return !error;
}

void X11TestClient::ungrabKey(quint32 keysym, quint16 modifiers)
{
    xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers);
    xcb_flush(m_connection);
}

void X11TestClient::fakeInput(quint8 type, quint8 detail, QPoint position)
{
    // The time 0 (XCB_CURRENT_TIME) asks for no delay. The position matters for motion only; key
    // and button events happen where the pointer already is.
    xcb_test_fake_input(
        m_connection, type, detail, XCB_CURRENT_TIME, m_root, qint16(position.x()), qint16(position.y()), 0);
    xcb_flush(m_connection);
}

void X11TestClient::press(quint32 keysym)
{
    fakeInput(XCB_KEY_PRESS, keycode(keysym));
}

void X11TestClient::release(quint32 keysym)
{
    fakeInput(XCB_KEY_RELEASE, keycode(keysym));
}

void X11TestClient::movePointer(QPoint position)
{
    // Detail 0: an absolute position on `m_root`.
    fakeInput(XCB_MOTION_NOTIFY, 0, position);
}

void X11TestClient::pressButton(quint8 button)
{
    // Remembered so that the destructor can release it if the test ends first.
    m_buttonsDown.append(button);
    fakeInput(XCB_BUTTON_PRESS, button);
}

void X11TestClient::releaseButton(quint8 button)
{
    // Removes one entry, so a button pressed twice stays recorded until it is released twice.
    m_buttonsDown.removeOne(button);
    fakeInput(XCB_BUTTON_RELEASE, button);
}

void X11TestClient::click(quint8 button, int times)
{
    for (int click = 0; click < times; ++click) {
        pressButton(button);
        releaseButton(button);
    }
}

void X11TestClient::tap(const QList<quint32> &keysyms)
{
    for (const quint32 keysym : keysyms)
        press(keysym);
    // The reverse order keeps modifiers down around the key: Control and C go Control down, C
    // down, C up, Control up.
    for (auto keysym = keysyms.crbegin(); keysym != keysyms.crend(); ++keysym)
        release(*keysym);
}

void X11TestClient::hold(const QList<quint32> &keysyms, int milliseconds)
{
    for (const quint32 keysym : keysyms)
        press(keysym);
    const QDeadlineTimer held(milliseconds);
    // Running the event loop, instead of sleeping, lets poll and the application under test handle
    // the key events while the keys are still down.
    while (!held.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (auto keysym = keysyms.crbegin(); keysym != keysyms.crend(); ++keysym)
        release(*keysym);
}

void X11TestClient::sync()
{
    roundTrip(m_connection);
}

void X11TestClient::roundTrip(xcb_connection_t *connection)
{
    // Any request with a reply will do: the server answers in order.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void X11TestClient::poll()
{
    if (!m_connection)
        return;
    while (const XcbReply<xcb_generic_event_t> event { xcb_poll_for_event(m_connection) }) {
        // Clears the bit that marks events sent by other clients, so that they compare like the
        // server's own.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            answer(reinterpret_cast<const xcb_selection_request_event_t *>(event.get()));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            // A deletion means that the requestor has taken the last piece. New values, among them
            // the ones this client writes, are passed over.
            if (notify->state == XCB_PROPERTY_DELETE)
                sendIncrementalPiece(notify->window);
        } else if (type == XCB_KEY_PRESS) {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
            // Column 0 is the symbol without Shift, so C gives XK_c whether or not Shift is down.
            const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols, key->detail, 0);
            // The state is decimal and the symbol hexadecimal: C with Control alone is recorded as
            // "4+63".
            keysReceived.append(QStringLiteral("%1+%2").arg(key->state).arg(keysym, 0, 16));
            if (keysym == XK_c && (key->state & XCB_MOD_MASK_CONTROL) && copyText)
                own("CLIPBOARD", { { "UTF8_STRING", *copyText } });
        }
    }
    xcb_flush(m_connection);
}

void X11TestClient::answer(const xcb_selection_request_event_t *request)
{
    const auto owned = std::find_if(m_owned.cbegin(), m_owned.cend(),
        [request](const Owned &candidate) { return candidate.selection == request->selection; });
    // Returning without a notify leaves the requestor waiting, which is how an owner that hangs
    // looks from outside.
    if (owned == m_owned.cend() || !owned->answers)
        return;
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    // Echoing the property says that the data is there; it is set to XCB_ATOM_NONE below to refuse
    // a target.
    notify.property = request->property;
    if (request->target == atom("TARGETS")) {
        QList<xcb_atom_t> atoms { atom("TARGETS"), atom("TIMESTAMP") };
        for (auto target = owned->targets.cbegin(); target != owned->targets.cend(); ++target)
            atoms.append(atom(target.key()));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM,
            32, quint32(atoms.size()), atoms.constData());
    } else {
        QByteArray name;
        // The targets are keyed by name while the request carries an atom, so the server has to
        // translate it first.
        const XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, request->target), nullptr));
        if (reply)
            name = QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        if (!owned->targets.contains(name)) {
            // The limit itself still fits in one property: with the default, 1048576 bytes go
            // whole and 1048577 go in pieces.
            notify.property = XCB_ATOM_NONE;
        } else if (owned->targets.value(name).size() > incrementalAbove) {
            // Announce the size, then hand over a piece each time the requestor deletes the property.
            const quint32 size = quint32(owned->targets.value(name).size());
            const uint32_t mask[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
            // Selected before the property is written, so that the requestor's first deletion
            // cannot be missed. Event masks are kept per client, so the requestor's own choice of
            // events is untouched.
            xcb_change_window_attributes(m_connection, request->requestor, XCB_CW_EVENT_MASK, mask);
            xcb_change_property(
                m_connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, atom("INCR"), 32, 1, &size);
            m_incremental.append(
                { request->requestor, request->property, request->target, owned->targets.value(name) });
        } else {
            const QByteArray value = owned->targets.value(name);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                request->target, 8, quint32(value.size()), value.constData());
        }
    }
    // Goes out after the property is written, since the requestor reads it on getting this event.
    // With an empty event mask the server delivers to the client that created the window.
    xcb_send_event(
        m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(m_connection);
}

void X11TestClient::sendIncrementalPiece(xcb_window_t requestor)
{
    for (qsizetype index = 0; index < m_incremental.size(); ++index) {
        Incremental &transfer = m_incremental[index];
        if (transfer.requestor != requestor)
            continue;
        // With a limit of 4, a value of 10 bytes goes as 4, 4, 2 and then 0 bytes, one piece for
        // each deletion. The first deletion is that of the INCR announcement.
        const QByteArray piece = transfer.rest.left(incrementalAbove);
        transfer.rest.remove(0, piece.size());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, transfer.property, transfer.type, 8,
            quint32(piece.size()), piece.constData());
        // The empty piece that ends the transfer has been written: the next deletion is not ours.
        if (piece.isEmpty())
            m_incremental.removeAt(index);
        xcb_flush(m_connection);
        // One deletion moves one transfer forward by one piece. Returning here also ends the loop
        // before the index is used again after a removal.
        return;
    }
}

} // namespace lexo::test
