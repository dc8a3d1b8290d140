/*
 * Reads time through an injected source and waits by re-reading that source after each short
 * timer, so the end of a wait is judged by the clock and not by how long the timers ran.
 */
#include "LexoPlatform/BootTimeClock.h"

#include <QCoro/QCoroTimer>

#include <QTimer>

#include <algorithm>
#include <ctime>

namespace lexo {

BootTimeClock::BootTimeClock(Source source)
    : m_source(std::move(source))
{
}

std::chrono::milliseconds BootTimeClock::systemBootTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

std::chrono::milliseconds BootTimeClock::now() const
{
    return m_source();
}

QDateTime BootTimeClock::wallNow() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<void> BootTimeClock::sleepUntil(std::chrono::milliseconds deadline)
{
    // Only the source is read after a slice, never `this`, so a wait may outlive the clock object.
    const Source source = m_source;
    // Each pass works out afresh what is left: a wait of 2500 ms runs as 1000, 1000 and about 500
    // ms, and a deadline already reached starts no timer.
    for (std::chrono::milliseconds left = deadline - source(); left.count() > 0; left = deadline - source()) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(std::min(left, slice));
        co_await timer;
    }
}

} // namespace lexo
