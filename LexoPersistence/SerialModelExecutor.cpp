#include "LexoPersistence/SerialModelExecutor.h"

#include "LexoPersistence/ModelContext.h"

#include <QObject>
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

SerialModelExecutor::SerialModelExecutor(ModelContainer container, const QString &label)
    : m_container(container)
    , m_thread(std::make_unique<QThread>())
    , m_worker(std::make_unique<Worker>(std::move(container), label))
{
    m_thread->setObjectName(label);
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

SerialModelExecutor::~SerialModelExecutor()
{
    // Queued behind every job already posted, so all of them run first.
    Worker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->opened.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

void SerialModelExecutor::post(std::function<void(ModelContext &)> job)
{
    Worker *worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, job = std::move(job)]() mutable { job(worker->context()); }, Qt::QueuedConnection);
}

} // namespace lexo
