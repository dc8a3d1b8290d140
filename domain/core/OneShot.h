#pragma once

#include <cassert>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace lexo {

// A result that arrives once, from whichever of its sources answers first (a job's answer or its
// deadline, a back-off's end or a cancel, a piece of shared work), awaited by any number of
// coroutines. The first finish() wins and resumes every waiter inside the call, in the order they
// came; later ones change nothing. A waiter holds the OneShot alive (a shared_ptr in its frame)
// across the await.
//
// With a guard, waiters resume only while it is alive: the owner of the work (a store, a client)
// resets it when it goes, and a coroutine of that owner is then never resumed into it. Its result
// is still kept.
template <typename T = std::monostate> class OneShot {
public:
    OneShot() = default;
    explicit OneShot(std::weak_ptr<void> guard)
        : m_guard(std::move(guard))
        , m_guarded(true)
    {
    }
    OneShot(const OneShot &) = delete;
    OneShot &operator=(const OneShot &) = delete;

    [[nodiscard]] bool isDone() const { return m_value.has_value(); }
    // The result; only once done.
    [[nodiscard]] const T &value() const
    {
        assert(m_value);
        return *m_value;
    }

    // True for the call that finished it. The waiters resume before this returns; none of them may
    // destroy this OneShot (each holds it alive).
    bool finish(T value = T {})
    {
        if (m_value)
            return false;
        m_value.emplace(std::move(value));
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        if (m_guarded && m_guard.expired())
            return true;
        for (const std::coroutine_handle<> waiter : waiters)
            waiter.resume();
        return true;
    }

    // `co_await shot.wait()`: ready at once when done, else resumed by the finish().
    // Holds a plain pointer: g++ 12 may destroy a temporary awaiter twice, so it must own nothing.
    struct Waiting {
        OneShot *shot;
        bool await_ready() const noexcept { return shot->isDone(); }
        void await_suspend(std::coroutine_handle<> waiter) { shot->m_waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };
    [[nodiscard]] Waiting wait() { return Waiting { this }; }

private:
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
    std::weak_ptr<void> m_guard;
    bool m_guarded = false;
};

} // namespace lexo
