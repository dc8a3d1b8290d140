#include "LexoPlatform/SerialExecutor.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>

namespace lexo {

SerialExecutor::SerialExecutor(ModelWorkerThread &thread)
    : m_worker(new QObject)
{
    m_worker->moveToThread(&thread.thread());
}

SerialExecutor::~SerialExecutor()
{
    m_alive.reset();
    finishJobs();
    // The worker goes on its own thread, where nothing of it runs any more.
    m_worker->deleteLater();
}

void SerialExecutor::finishJobs()
{
    // Queued behind every job already posted, so all of them run first.
    QSemaphore finished;
    QMetaObject::invokeMethod(
        m_worker, [&finished] { finished.release(); }, Qt::QueuedConnection);
    finished.acquire();
}

void SerialExecutor::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

} // namespace lexo
