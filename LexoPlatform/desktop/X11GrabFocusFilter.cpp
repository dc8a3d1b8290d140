/*
 * Keeps from Qt the X11 focus loss that a keyboard grab causes on one window, so Qt goes on
 * treating it as focused. Focus lost in another mode passes through, and without an X11 connection
 * no filter is installed.
 */
#include "LexoPlatform/desktop/X11GrabFocusFilter.h"

#include <QGuiApplication>

namespace lexo {

X11GrabFocusFilter::X11GrabFocusFilter(QWindow &window)
    : m_window(&window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    qGuiApp->installNativeEventFilter(this);
    m_installed = true;
}

X11GrabFocusFilter::~X11GrabFocusFilter()
{
    if (m_installed && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11GrabFocusFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // The handle is checked because winId would otherwise create the native window.
    if (eventType != "xcb_generic_event_t" || !message || !m_window || !m_window->handle())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by a client, so 0x8a and 0x0a both count as FocusOut.
    if ((event->response_type & 0x7f) != XCB_FOCUS_OUT)
        return false;
    const auto *focus = reinterpret_cast<const xcb_focus_out_event_t *>(event);
    return focus->mode == XCB_NOTIFY_MODE_GRAB && focus->event == static_cast<xcb_window_t>(m_window->winId());
}

} // namespace lexo
