#pragma once

#include "LexoPersistence/ModelContainer.h"
#include "LexoPersistence/ModelWorkerThread.h"
#include "domain/core/OneShot.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace lexo {

class ModelContext;

// One connection to the store, opened and used on one worker thread. Jobs run one at a time in the
// order they were submitted; a job never overlaps another. The awaiting coroutine resumes on its
// own thread (it needs a running event loop there), and only while the executor lives: a job that
// finishes after its executor went resumes no caller into the objects that went with it.
class SerialModelExecutor {
public:
    // On `thread`, shared with other executors (their jobs take turns with these), which must outlive
    // this executor; without one, on a worker thread of its own. `label` names the connection and an
    // own thread (for logs and debuggers).
    SerialModelExecutor(ModelContainer container, const QString &label, ModelWorkerThread *thread = nullptr);
    // Lets every submitted job finish and closes the connection on the worker thread (and stops the
    // thread when it is its own).
    ~SerialModelExecutor();
    SerialModelExecutor(const SerialModelExecutor &) = delete;
    SerialModelExecutor &operator=(const SerialModelExecutor &) = delete;

    [[nodiscard]] const ModelContainer &modelContainer() const { return m_container; }

    // Runs `job` on the worker thread after every job submitted before it (it is queued by the call
    // itself). An exception thrown by the job is rethrown to the awaiter.
    template <typename Job> [[nodiscard]] auto submit(Job job) -> QCoro::Task<std::invoke_result_t<Job, ModelContext &>>
    {
        using Result = std::invoke_result_t<Job, ModelContext &>;
        // The future always finishes normally: QFutureWatcher does not report a future that ended in
        // an exception as finished, so the exception travels inside the outcome instead.
        auto promise = std::make_shared<QPromise<Outcome<Result>>>();
        QFuture<Outcome<Result>> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)](ModelContext &context) mutable {
            Outcome<Result> outcome;
            try {
                if constexpr (std::is_void_v<Result>)
                    job(context);
                else
                    outcome.value.emplace(job(context));
            } catch (...) {
                outcome.error = std::current_exception();
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        });
        return awaitOutcome<Result>(std::move(future), m_alive);
    }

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

    void post(std::function<void(ModelContext &)> job);

    struct Worker;
    ModelContainer m_container;
    std::unique_ptr<ModelWorkerThread> m_ownThread;
    // Lives on the worker thread and is deleted there, by the destructor's last job.
    Worker *m_worker;
    // Reset first by the destructor: callers whose jobs finish later stay suspended.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
