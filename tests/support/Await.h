#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace lexo::test {

// Runs a task to completion on the calling thread's event loop and returns its result; exceptions
// thrown inside the task reach the caller.
template<typename T>
decltype(auto) await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

}  // namespace lexo::test
