#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

namespace lexo {

// Keeps one window of ours active through another client's keyboard grab. The window manager grabs
// the keyboard while it moves or resizes a window, and the server then sends the focused window a
// focus-out (mode Grab) although the focus stays with it; Qt takes that for a deactivation once no
// focus-in has come within 100 ms. This drops those focus-outs for the window before Qt sees them: a
// real focus change during the grab still comes (mode WhileGrabbed), and the focus-in that ends the
// grab reaches Qt as before. Installed only where Qt runs on X11.
class X11GrabFocusFilter final : public QAbstractNativeEventFilter {
public:
    explicit X11GrabFocusFilter(QWindow &window);
    ~X11GrabFocusFilter() override;
    X11GrabFocusFilter(const X11GrabFocusFilter &) = delete;
    X11GrabFocusFilter &operator=(const X11GrabFocusFilter &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWindow> m_window;
    bool m_installed = false;
};

} // namespace lexo
