#include "LexoPlatform/MonotonicClock.h"

#include <QCoro/QCoroTimer>

#include <QDeadlineTimer>
#include <QTimer>

namespace lexo {

MonotonicClock::MonotonicClock()
{
    m_origin.start();
}

std::chrono::milliseconds MonotonicClock::now() const
{
    return std::chrono::milliseconds(m_origin.elapsed());
}

QDateTime MonotonicClock::wallNow() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<void> MonotonicClock::sleepUntil(std::chrono::milliseconds deadline)
{
    // The wait holds only its own deadline, so a clock destroyed meanwhile is never touched; a timer
    // that fires a little early is simply waited on again. A precise timer: a coarse one may fire 5 %
    // of the wait late, which a pause between two spoken words makes audible.
    const QDeadlineTimer until((deadline - now()).count(), Qt::PreciseTimer);
    while (!until.hasExpired()) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(until.remainingTime()));
        co_await timer;
    }
}

} // namespace lexo
