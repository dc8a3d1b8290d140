/*
 * Fetches a selection from its owner as a coroutine, one conversion at a time. A call waits for
 * its turn, sends the request and sleeps until the finished signal; meanwhile the X events, or the
 * deadline, drive the current transfer to its end. Results are stored by serial, so each caller
 * picks up its own.
 */
#include "LexoPlatform/desktop/X11SelectionTransfer.h"

#include "LexoPlatform/desktop/XcbReply.h"

#include <QCoro/QCoroSignal>

#include <QPointer>

namespace lexo {

namespace {

// Properties used in turn, so that a late answer to an abandoned conversion is not taken for the
// answer to the next one.
constexpr int kSelectionTransferProperties = 4;

} // namespace

X11SelectionTransfer::X11SelectionTransfer(X11Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_window(session.createHiddenWindow())
{
    m_deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a read is given its whole time.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
    m_session.addListener(this);
}

X11SelectionTransfer::~X11SelectionTransfer()
{
    m_session.removeListener(this);
}

// Gives no value when the owner refuses, the deadline passes or this object is destroyed during
// the wait.
QCoro::Task<std::optional<X11SelectionData>> X11SelectionTransfer::convert(
    xcb_atom_t selection, xcb_atom_t target, std::chrono::milliseconds timeout)
{
    // The object may be destroyed while the coroutine is suspended, so this is tested after each
    // wait, before any member is used.
    QPointer<X11SelectionTransfer> self(this);
    // A loop, since one signal can wake several waiting calls: the first starts its transfer and
    // the others must wait again.
    while (m_current) {
        co_await qCoro(this, &X11SelectionTransfer::finished);
        if (!self)
            co_return std::nullopt;
    }
    const quint64 serial = m_nextSerial++;
    // Serials 0 to 3 use the properties 0 to 3, and serial 4 starts again at 0.
    const QByteArray propertyName
        = QByteArray("LEXO_TRANSFER_") + QByteArray::number(serial % kSelectionTransferProperties);
    m_current = Transfer { serial, selection, target, m_session.atom(propertyName), false, std::nullopt };
    // Clears what an earlier transfer may have left in this property.
    xcb_delete_property(m_session.connection(), m_window, m_current->property);
    xcb_convert_selection(m_session.connection(), m_window, selection, target, m_current->property, XCB_CURRENT_TIME);
    xcb_flush(m_session.connection());
    m_deadline.start(timeout);
    while (!m_results.contains(serial)) {
        co_await qCoro(this, &X11SelectionTransfer::finished);
        if (!self)
            co_return std::nullopt;
    }
    std::optional<X11SelectionData> result = m_results.take(serial);
    co_return result;
}

bool X11SelectionTransfer::handleX11Event(const xcb_generic_event_t *event)
{
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_window)
            return false;
        if (m_current && notify->selection == m_current->selection && notify->target == m_current->target) {
            // No property means that the owner could not convert, or that there is no owner.
            if (notify->property == XCB_ATOM_NONE)
                finish(false);
            else if (notify->property == m_current->property)
                takeProperty();
        }
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_window)
            return false;
        // Our own deletions raise this event too, with another state, and must not be read as
        // data.
        if (m_current && m_current->incremental && notify->atom == m_current->property
            && notify->state == XCB_PROPERTY_NEW_VALUE)
            takeProperty();
        return true;
    }
    return false;
}

void X11SelectionTransfer::takeProperty()
{
    xcb_connection_t *connection = m_session.connection();
    // Deleting the property is what asks an incremental owner for its next piece.
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection,
        xcb_get_property(connection, 1, m_window, m_current->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
        nullptr));
    xcb_flush(connection);
    if (!reply) {
        finish(false);
        return;
    }
    const int length = xcb_get_property_value_length(reply.get());
    const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
    const xcb_atom_t type = reply->type;

    // INCR announces that the data will come in pieces. The read has already deleted the property,
    // so the owner can send the first one.
    if (!m_current->incremental && type == m_session.atom("INCR")) {
        m_current->incremental = true;
        m_current->result = X11SelectionData {};
        return;
    }
    if (m_current->incremental) {
        // An empty piece ends the transfer: pieces of 4000, 4000, 500 and 0 bytes give 8500. The
        // deadline is not restarted between pieces, so it covers the whole transfer.
        if (length == 0) {
            finish(true);
            return;
        }
        m_current->result->bytes.append(bytes);
        m_current->result->type = type;
        return;
    }
    m_current->result = X11SelectionData { bytes, type };
    finish(true);
}

// Does nothing without a current transfer, so a transfer ends only once.
void X11SelectionTransfer::finish(bool succeeded)
{
    if (!m_current)
        return;
    m_deadline.stop();
    if (!succeeded)
        xcb_delete_property(m_session.connection(), m_window, m_current->property);
    const quint64 serial = m_current->serial;
    // The result is stored and the current transfer cleared before the signal, because the calls
    // it wakes look at both.
    m_results.insert(serial, succeeded ? m_current->result : std::nullopt);
    m_current.reset();
    Q_EMIT finished(serial);
}

} // namespace lexo
