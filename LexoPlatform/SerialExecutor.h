#pragma once

#include "LexoPlatform/ModelWorkerThread.h"
#include "domain/core/OneShot.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace lexo {

// Jobs run on a worker thread one at a time, in the order they were submitted; a job never overlaps
// another of this executor, and those of other executors on the same thread take turns with them.
// The awaiting coroutine resumes on its own thread (it needs a running event loop there), and only
// while the executor lives: a job that finishes after its executor went resumes no caller into the
// objects that went with it.
class SerialExecutor {
public:
    // On `thread`, which must outlive this executor.
    explicit SerialExecutor(ModelWorkerThread &thread);
    // Lets every submitted job finish first.
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;

    // Runs `job` on the worker thread after every job submitted before it (it is queued by the call
    // itself). An exception thrown by the job is rethrown to the awaiter.
    template <typename Job> [[nodiscard]] auto submit(Job job) -> QCoro::Task<std::invoke_result_t<Job>>
    {
        using Result = std::invoke_result_t<Job>;
        // The future always finishes normally: QFutureWatcher does not report a future that ended in
        // an exception as finished, so the exception travels inside the outcome instead.
        auto promise = std::make_shared<QPromise<Outcome<Result>>>();
        QFuture<Outcome<Result>> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)]() mutable {
            Outcome<Result> outcome;
            try {
                if constexpr (std::is_void_v<Result>)
                    job();
                else
                    outcome.value.emplace(job());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        });
        return awaitOutcome<Result>(std::move(future), m_alive);
    }

    // Runs `job` on the worker thread after every job submitted before it; nobody hears of it.
    void post(std::function<void()> job);
    // Waits, blocking the caller, until every job submitted before has run.
    void finishJobs();

private:
    template <typename R> struct Outcome {
        std::optional<R> value;
        std::exception_ptr error;
    };
    template <typename R>
    requires std::is_void_v<R>
    struct Outcome<R> {
        std::exception_ptr error;
    };

    template <typename R>
    static QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future, std::weak_ptr<bool> executorAlive)
    {
        const auto answered = std::make_shared<OneShot<>>(std::move(executorAlive));
        auto *watcher = new QFutureWatcher<Outcome<R>>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [answered, watcher] {
            watcher->deleteLater();
            answered->finish();
        });
        watcher->setFuture(future);
        co_await answered->wait();
        Outcome<R> outcome = future.result();
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*outcome.value);
    }

    // Lives on the worker thread and is deleted there, by the destructor's last job.
    QObject *m_worker;
    // Reset first by the destructor: callers whose jobs finish later stay suspended.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
