#pragma once

#include "LexoPlatform/Clock.h"

#include <QElapsedTimer>

namespace lexo {

// The system's clocks: now() is the monotonic clock (never set back, not moved by changes of the
// wall clock), wallNow() the system's calendar time. Waits run on the event loop's timers.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();

    [[nodiscard]] std::chrono::milliseconds now() const override;
    [[nodiscard]] QDateTime wallNow() const override;
    QCoro::Task<void> sleepUntil(std::chrono::milliseconds deadline) override;

private:
    QElapsedTimer m_origin;
};

} // namespace lexo
