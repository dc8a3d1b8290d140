#pragma once

#include "LexoPlatform/Clock.h"
#include "support/Settle.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <coroutine>
#include <map>

namespace lexo::test {

// A clock moved by hand. Sleepers wake in deadline order as time passes, each seeing now() equal to
// its own deadline, with queued work settled after each. In automatic mode every sleep ends at once
// and moves the clock to its deadline. Every requested wait is recorded. The wall clock moves with the
// monotonic one and can also be set on its own, as a user changing the system time does.
class ManualClock final : public Clock {
public:
    using ms = std::chrono::milliseconds;

    explicit ManualClock(bool automatic = false)
        : m_automatic(automatic)
    {
    }

    QList<ms> sleeps;

    [[nodiscard]] ms now() const override { return m_now; }
    [[nodiscard]] QDateTime wallNow() const override { return m_wallAtZero.addMSecs(m_now.count()); }

    QCoro::Task<void> sleepUntil(ms deadline) override
    {
        sleeps.append(deadline - m_now);
        if (deadline <= m_now)
            co_return;
        if (m_automatic) {
            m_now = deadline;
            co_return;
        }
        co_await Sleeper { this, deadline };
    }

    [[nodiscard]] int sleeperCount() const { return int(m_sleepers.size()); }
    // From now on sleeps end at once (true) or wait for the clock to be moved (false).
    void setAutomatic(bool automatic) { m_automatic = automatic; }

    // Moves to `time`, waking every sleeper whose deadline is reached on the way.
    void advanceTo(ms time)
    {
        while (!m_sleepers.empty() && m_sleepers.begin()->first <= time) {
            const auto first = m_sleepers.begin();
            m_now = std::max(m_now, first->first);
            const std::coroutine_handle<> sleeper = first->second;
            m_sleepers.erase(first);
            sleeper.resume();
            settle();
        }
        m_now = std::max(m_now, time);
        settle();
    }
    void advance(ms by) { advanceTo(m_now + by); }
    // Wakes the earliest sleeper; false when nobody sleeps.
    bool advanceToNextSleeper()
    {
        if (m_sleepers.empty())
            return false;
        advanceTo(m_sleepers.begin()->first);
        return true;
    }
    // Sets the wall clock without moving the monotonic one (or waking anyone).
    void setWallNow(const QDateTime &wall) { m_wallAtZero = wall.toUTC().addMSecs(-m_now.count()); }

private:
    struct Sleeper {
        ManualClock *clock;
        ms deadline;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { clock->m_sleepers.emplace(deadline, handle); }
        void await_resume() const noexcept { }
    };

    bool m_automatic;
    ms m_now { 0 };
    QDateTime m_wallAtZero { QDate(2026, 1, 1), QTime(0, 0), Qt::UTC };
    std::multimap<ms, std::coroutine_handle<>> m_sleepers;
};

} // namespace lexo::test
