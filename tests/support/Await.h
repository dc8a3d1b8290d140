#pragma once

#include <QCoro/QCoroTask>

#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace lexo::test {

// Runs a task to completion on the calling thread's event loop and returns its result; exceptions
// thrown inside the task reach the caller. (QCoro::waitFor in QCoro 0.8 never returns when the task
// throws, so this runs its own loop.)
template <typename T> T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [&](QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                result.emplace(true);
            } else {
                result.emplace(co_await std::move(inner));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> running = runner(std::move(task));
    // An application-wide exit() ends every loop; the task still refers to this frame, so wait on.
    while (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace lexo::test
