#pragma once

#include "LexoPersistence/ModelContainer.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SerialExecutor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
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
        Connection *connection = m_connection;
        return m_jobs.submit([connection, job = std::move(job)]() mutable { return job(context(*connection)); });
    }

private:
    // The connection, opened on the worker thread by the first job and closed there by the last, so
    // that it never crosses threads.
    struct Connection;
    static ModelContext &context(Connection &connection);

    ModelContainer m_container;
    std::unique_ptr<ModelWorkerThread> m_ownThread;
    // Touched on the worker thread only; deleted there by the destructor's last job.
    Connection *m_connection;
    SerialExecutor m_jobs;
};

} // namespace lexo
