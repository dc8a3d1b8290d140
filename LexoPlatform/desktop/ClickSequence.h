#pragma once

#include "LexoPlatform/desktop/GlobalPointerMonitoring.h"

#include <QList>
#include <QPoint>

#include <chrono>

namespace lexo {

// The desktop-wide pointer's button rules, apart from how the buttons are heard: button presses and
// releases in, the events to report out. Left presses in a row within the double-click interval and
// distance count up; a left release farther than the drag distance from its press reports a drag
// first and starts no double click. A press over a window of ours is dropped with its release, and
// a right button reports only its press.
class ClickSequence {
public:
    enum class Button { left, right };
    struct Change {
        Button button = Button::left;
        bool pressed = true;
        // Global coordinates, y downwards.
        QPoint position;
        // The server's time of the change, in milliseconds; it wraps around.
        quint32 time = 0;
        // A press over a window of ours (not asked for releases).
        bool overOurs = false;
    };
    struct Limits {
        std::chrono::milliseconds doubleClickInterval;
        int dragDistance = 0;
    };

    // The events `change` reports, in order; none for a change that reports nothing.
    [[nodiscard]] QList<GlobalPointerEvent> take(const Change &change, const Limits &limits);

private:
    QList<GlobalPointerEvent> takeLeftPress(const Change &change, const Limits &limits);
    QList<GlobalPointerEvent> takeLeftRelease(const Change &change, const Limits &limits);

    // The newest left press: where and when, its click count, whether it was dropped.
    QPoint m_pressPosition;
    quint32 m_pressTime = 0;
    int m_clickCount = 0;
    bool m_pressDropped = false;
    bool m_leftDown = false;
};

} // namespace lexo
