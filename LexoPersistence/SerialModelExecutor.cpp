#include "LexoPersistence/SerialModelExecutor.h"

#include "LexoPersistence/ModelContext.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <optional>

namespace lexo {

// Lives on the worker thread; the context is opened there by the first job and closed there by the
// last, so the connection never crosses threads.
struct SerialModelExecutor::Worker : QObject {
    Worker(ModelContainer container, QString label)
        : container(std::move(container))
        , label(std::move(label))
    {
    }

    ModelContext &context()
    {
        if (!opened)
            opened.emplace(container, label);
        return *opened;
    }

    ModelContainer container;
    QString label;
    std::optional<ModelContext> opened;
};

SerialModelExecutor::SerialModelExecutor(ModelContainer container, const QString &label, ModelWorkerThread *thread)
    : m_container(container)
    , m_ownThread(thread ? nullptr : std::make_unique<ModelWorkerThread>(label))
    , m_worker(new Worker(std::move(container), label))
{
    m_worker->moveToThread(thread ? &thread->thread() : &m_ownThread->thread());
}

SerialModelExecutor::~SerialModelExecutor()
{
    m_alive.reset();
    // Queued behind every job already posted, so all of them run first; the worker goes on its own
    // thread, where nothing of it runs any more.
    QSemaphore closed;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, &closed] {
            worker->opened.reset();
            worker->deleteLater();
            closed.release();
        },
        Qt::QueuedConnection);
    closed.acquire();
}

void SerialModelExecutor::post(std::function<void(ModelContext &)> job)
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, job = std::move(job)]() mutable { job(worker->context()); }, Qt::QueuedConnection);
}

} // namespace lexo
