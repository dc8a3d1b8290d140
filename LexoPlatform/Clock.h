#pragma once

#include <QCoro/QCoroTask>

#include <QDateTime>

#include <chrono>

namespace lexo {

// The time a rule depends on, injected so tests drive it by hand instead of sleeping. now() is
// monotonic: instants are durations since the clock's own origin, for grace periods, back-offs and
// every other wait. wallNow() is the calendar time (UTC), for what is stored or shown; it may jump
// when the user sets the system clock, so never measure a wait with it.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual std::chrono::milliseconds now() const = 0;
    [[nodiscard]] virtual QDateTime wallNow() const = 0;
    // Completes once now() has reached `deadline`; at once when it already has. There is no
    // cancellation: a waiter that no longer cares checks its own flag afterwards.
    virtual QCoro::Task<void> sleepUntil(std::chrono::milliseconds deadline) = 0;

    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) { return sleepUntil(now() + duration); }
};

} // namespace lexo
