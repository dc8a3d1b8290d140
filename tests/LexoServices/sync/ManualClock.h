#pragma once

#include "LexoPlatform/Clock.h"
#include "LexoServices/streams/AsyncStream.h"

#include <QCoreApplication>
#include <QList>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>

namespace lexo::test {

// Runs queued work on the calling thread until none is left (a bounded number of passes).
inline void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A clock moved by hand. Sleepers wake in deadline order as time passes, each seeing now() equal to
// its own deadline, with queued work settled after each. In automatic mode every sleep ends at once
// and moves the clock to its deadline. Every requested wait is recorded.
class ManualClock final : public Clock {
public:
    using ms = std::chrono::milliseconds;

    explicit ManualClock(bool automatic = false)
        : m_automatic(automatic)
    {
    }

    QList<ms> sleeps;

    [[nodiscard]] ms now() const override { return m_now; }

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
    std::multimap<ms, std::coroutine_handle<>> m_sleepers;
};

// Reads a stream in the background, keeping what arrives; `finished` once it ends.
template <typename T> class StreamRecorder {
    struct State {
        QList<T> values;
        bool finished = false;
    };

public:
    // A subscriber's stream; with a limit the recorder stops after that many values and drops the
    // stream, as a subscriber that has had enough does.
    explicit StreamRecorder(AsyncStream<T> stream, int limit = -1)
        : m_state(std::make_shared<State>())
    {
        auto owned = std::make_shared<AsyncStream<T>>(std::move(stream));
        read([owned] { return owned->next(); }, limit, m_state);
    }
    // A queue shared with other readers, read without closing it.
    explicit StreamRecorder(std::shared_ptr<AsyncQueue<T>> queue)
        : m_state(std::make_shared<State>())
    {
        read([queue] { return AsyncQueue<T>::next(queue); }, -1, m_state);
    }

    [[nodiscard]] const QList<T> &values() const { return m_state->values; }
    [[nodiscard]] bool finished() const { return m_state->finished; }

private:
    static QCoro::Task<> read(
        std::function<QCoro::Task<std::optional<T>>()> next, int limit, std::shared_ptr<State> state)
    {
        for (;;) {
            QCoro::Task<std::optional<T>> pending = next();
            std::optional<T> value = co_await std::move(pending);
            if (!value)
                break;
            state->values.append(std::move(*value));
            if (state->values.size() == limit)
                break;
        }
        state->finished = true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace lexo::test
