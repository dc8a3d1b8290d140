#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace lexo {

// A monotonic clock that waits: instants are durations since the clock's own origin. Rules with
// grace periods and back-off waits take one, so tests drive time by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual std::chrono::milliseconds now() const = 0;
    // Completes once now() has reached `deadline`; at once when it already has. There is no
    // cancellation: a waiter that no longer cares checks its own flag afterwards.
    virtual QCoro::Task<void> sleepUntil(std::chrono::milliseconds deadline) = 0;

    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) { return sleepUntil(now() + duration); }
};

} // namespace lexo
