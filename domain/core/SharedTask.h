#pragma once

#include "domain/core/OneShot.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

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

    [[nodiscard]] bool isDone() const { return m_state->isDone(); }

    // Completes when the work has; rethrows what the work threw.
    [[nodiscard]] QCoro::Task<T> result() const { return wait(m_state); }

private:
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    using State = OneShot<Outcome>;

    static QCoro::Task<> drive(std::shared_ptr<State> state, QCoro::Task<T> work)
    {
        Outcome outcome;
        try {
            outcome.value.emplace(co_await std::move(work));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        state->finish(std::move(outcome));
    }

    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        co_await state->wait();
        const Outcome &outcome = state->value();
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return T(*outcome.value); // a copy: QCoro 0.8 moves from an lvalue given to co_return
    }

    std::shared_ptr<State> m_state;
};

} // namespace lexo
