/*
 * Awaits a task to its end, keeps whatever it threw as an exception_ptr, and lets the exception's
 * type decide between a debug line and an error line.
 */
#include "LexoServices/streams/Detached.h"

#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "domain/errors/CaughtError.h"

#include <exception>

namespace lexo {

namespace {

bool detachedWorkGivenUp(const std::exception_ptr &failure)
{
    // Rethrowing is how the stored exception's type is reached; `failure` must not be null, which
    // detached() checks first.
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        return isCancellation(error);
    } catch (...) {
        // Anything but a LexoError counts as a real failure.
        return false;
    }
}

} // namespace

QCoro::Task<> detached(QCoro::Task<> work, CrashReporter &reporter, const QLoggingCategory &category, QString what)
{
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (detachedWorkGivenUp(failure)) {
        LexoLog::debug(category, u"%{public}s given up · %{public}s", { what, errorDescription(failure) });
        co_return;
    }
    LexoLog::error(category, u"%{public}s failed · %{public}s", { what, reportedFailure(failure, reporter, what) });
}

} // namespace lexo
