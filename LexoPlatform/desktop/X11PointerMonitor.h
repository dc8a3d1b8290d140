#pragma once

#include "LexoPlatform/desktop/ClickSequence.h"
#include "LexoPlatform/desktop/GlobalPointerMonitoring.h"
#include "LexoPlatform/desktop/X11Session.h"

#include <QMap>
#include <QPoint>

namespace lexo {

// Desktop-wide mouse buttons on X11: XInput 2 raw button presses and releases on the root window,
// selected only while a monitor is installed (no motion events, so moving the pointer costs
// nothing). The position is asked of the server per event, and whether a press is over a window of
// ours (the top-most at the pointer, as the server finds it; another program's window above ours is
// not ours); a `ClickSequence` counts the clicks and drags and drops the presses on ours. PRIMARY's
// owner changes tell whether another client took the selection after the newest left press.
class X11PointerMonitor final : public GlobalPointerMonitoring, private X11EventListening {
public:
    explicit X11PointerMonitor(X11Session &session);
    ~X11PointerMonitor() override;
    X11PointerMonitor(const X11PointerMonitor &) = delete;
    X11PointerMonitor &operator=(const X11PointerMonitor &) = delete;

    [[nodiscard]] bool isAvailable() const { return m_xinputOpcode != 0; }
    [[nodiscard]] std::unique_ptr<Monitor> addMonitor(Kinds kinds, Handler handler) override;
    [[nodiscard]] QPoint pointerPosition() const override;
    [[nodiscard]] bool selectionTakenSinceLastPress() const override { return m_selectionTaken; }

private:
    class Token;
    struct Installed {
        Kinds kinds;
        Handler handler;
    };

    bool handleX11Event(const xcb_generic_event_t *event) override;
    void selectRawButtons(bool on);
    void dispatch(const GlobalPointerEvent &event);
    void removeMonitor(int id);
    // Where the pointer is and, when `askOwner`, whether the window under it is ours.
    struct PointerPlace {
        QPoint position;
        bool overOurs = false;
    };
    [[nodiscard]] PointerPlace pointerPlace(bool askOwner) const;
    [[nodiscard]] bool isOurs(xcb_window_t window) const;

    X11Session &m_session;
    quint8 m_xinputOpcode = 0;
    xcb_window_t m_ownerWatch = 0;
    QMap<int, Installed> m_monitors;
    int m_nextId = 0;
    bool m_selected = false;
    bool m_selectionTaken = false;
    ClickSequence m_clicks;
};

} // namespace lexo
