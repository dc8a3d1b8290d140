#include "LexoPlatform/MonotonicClock.h"

#include <QCoro/QCoroTimer>

#include <QDeadlineTimer>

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
    // that fires a little early is simply waited on again.
    const QDeadlineTimer until((deadline - now()).count(), Qt::PreciseTimer);
    while (!until.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(until.remainingTime()));
}

} // namespace lexo
