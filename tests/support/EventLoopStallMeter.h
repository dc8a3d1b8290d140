#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace lexo::test {

// The longest time the calling thread's event loop went without a turn while this meter ran: a timer
// that fires at every turn notes the largest gap between two of its firings. What the window would
// show as a frozen frame.
class EventLoopStallMeter {
public:
    EventLoopStallMeter()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }

    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_tick.start();
    }

    // The longest gap so far, the time since the last turn included.
    [[nodiscard]] std::chrono::milliseconds longest() const
    {
        const qint64 sinceLast = m_clock.isValid() ? m_clock.nsecsElapsed() - m_last : 0;
        return std::chrono::milliseconds(std::max(m_longest, sinceLast) / 1000000);
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace lexo::test
