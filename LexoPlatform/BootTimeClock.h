#pragma once

#include "LexoPlatform/Clock.h"

#include <chrono>
#include <functional>

namespace lexo {

// A clock that keeps counting while the machine sleeps (Linux CLOCK_BOOTTIME): a wait of 30 minutes
// ends 30 minutes after it began, whether or not a suspend came between. The event loop's timers stop
// during a suspend, so a wait runs in slices of at most a second and reads the clock after each: a
// deadline passed while suspended is noticed within a second of waking. wallNow() is the calendar time.
class BootTimeClock final : public Clock {
public:
    using Source = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds slice { 1000 };

    // `source` reads the boot-time clock; tests hand in one that jumps as a suspend does.
    explicit BootTimeClock(Source source = systemBootTime);

    [[nodiscard]] static std::chrono::milliseconds systemBootTime();

    [[nodiscard]] std::chrono::milliseconds now() const override;
    [[nodiscard]] QDateTime wallNow() const override;
    QCoro::Task<void> sleepUntil(std::chrono::milliseconds deadline) override;

private:
    Source m_source;
};

} // namespace lexo
