#pragma once

#include "LexoPlatform/Clock.h"

#include <QElapsedTimer>

namespace lexo {

// The system's monotonic clock (never set back, not moved by changes of the wall clock); waits run
// on the event loop's timers.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();

    [[nodiscard]] std::chrono::milliseconds now() const override;
    QCoro::Task<void> sleepUntil(std::chrono::milliseconds deadline) override;

private:
    QElapsedTimer m_origin;
};

} // namespace lexo
