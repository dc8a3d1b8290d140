#pragma once

#include <QFlags>
#include <QPoint>

#include <functional>
#include <memory>

namespace lexo {

// A mouse button event delivered to another application, in global (y downwards) coordinates.
struct GlobalPointerEvent {
    enum class Kind { leftDown = 1, leftUp = 2, rightDown = 4, leftDragged = 8 };
    Kind kind = Kind::leftDown;
    QPoint position;
    // Presses in a row within the double-click interval and distance; 1 for a single click.
    int clickCount = 1;

    friend bool operator==(const GlobalPointerEvent &, const GlobalPointerEvent &) = default;
};

// Hears the mouse buttons across the desktop while a monitor is installed: only the events of other
// applications' windows, never those over a window of ours. Dropping a monitor removes it.
class GlobalPointerMonitoring {
public:
    using Kinds = QFlags<GlobalPointerEvent::Kind>;
    using Handler = std::function<void(const GlobalPointerEvent &)>;

    class Monitor {
    public:
        virtual ~Monitor() = default;
    };

    virtual ~GlobalPointerMonitoring() = default;

    // Calls `handler` on the main thread for each event of `kinds` until the monitor is dropped.
    [[nodiscard]] virtual std::unique_ptr<Monitor> addMonitor(Kinds kinds, Handler handler) = 0;
    // Where the pointer is now.
    [[nodiscard]] virtual QPoint pointerPosition() const = 0;
    // Another application's window took the selection after the newest left press: what a read
    // finds is what that gesture selected (the selection outlives its highlight).
    [[nodiscard]] virtual bool selectionTakenSinceLastPress() const = 0;
};

} // namespace lexo
