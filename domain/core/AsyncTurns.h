#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>
#include <utility>

namespace lexo {

// Async sections that must not interleave (a check of stored state and the write that depends on it,
// with a slow store awaited in between) take turns: take() completes once every section that asked
// before has ended, in the order they asked. A section ends when the Turn it got is destroyed.
class AsyncTurns {
    struct State {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiters;
    };

public:
    class Turn {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept
            : m_state(std::exchange(other.m_state, {}))
        {
        }
        Turn &operator=(Turn &&other) noexcept
        {
            if (this != &other) {
                release();
                m_state = std::exchange(other.m_state, {});
            }
            return *this;
        }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { release(); }

    private:
        friend class AsyncTurns;
        explicit Turn(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }

        // The next section in line starts at once, before this call returns.
        void release()
        {
            const std::shared_ptr<State> state = std::exchange(m_state, {});
            if (!state)
                return;
            if (state->waiters.empty()) {
                state->busy = false;
                return;
            }
            const std::coroutine_handle<> next = state->waiters.front();
            state->waiters.pop_front();
            next.resume();
        }

        std::shared_ptr<State> m_state;
    };

    [[nodiscard]] QCoro::Task<Turn> take() const { return wait(m_state); }

private:
    // Holds a plain pointer: g++ 12 may destroy a temporary awaiter twice, so it must own nothing.
    struct Waiting {
        State *state;
        bool await_ready() const noexcept { return !state->busy; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<Turn> wait(std::shared_ptr<State> state)
    {
        // Handed over busy by the section before, or free: either way the turn is this caller's now.
        co_await Waiting { state.get() };
        state->busy = true;
        co_return Turn(state);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace lexo
