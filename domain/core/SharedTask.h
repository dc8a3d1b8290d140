#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lexo {

// One piece of async work that any number of callers await together (one token refresh for many
// requests). A QCoro task can be awaited once; a SharedTask starts the work at construction and hands
// every caller its own task with the same result, or the same exception. Copies share the work.
template <typename T> class SharedTask {
public:
    explicit SharedTask(QCoro::Task<T> &&work)
        : m_state(std::make_shared<State>())
    {
        drive(m_state, std::move(work));
    }

    [[nodiscard]] bool isDone() const { return m_state->done; }

    // Completes when the work has; rethrows what the work threw.
    [[nodiscard]] QCoro::Task<T> result() const { return wait(m_state); }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    // Holds a plain pointer: g++ 12 may destroy a temporary awaiter twice, so it must own nothing.
    struct Completion {
        State *state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<> drive(std::shared_ptr<State> state, QCoro::Task<T> work)
    {
        try {
            state->value.emplace(co_await std::move(work));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        const auto waiters = std::exchange(state->waiters, {});
        for (const auto waiter : waiters)
            waiter.resume();
    }

    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        co_await Completion { state.get() };
        if (state->error)
            std::rethrow_exception(state->error);
        co_return T(*state->value); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }

    std::shared_ptr<State> m_state;
};

} // namespace lexo
