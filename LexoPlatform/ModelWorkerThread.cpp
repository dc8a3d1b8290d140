/*
 * Ties a named QThread's running time to the object's lifetime.
 */
#include "LexoPlatform/ModelWorkerThread.h"

#include <QThread>

namespace lexo {

ModelWorkerThread::ModelWorkerThread(const QString &label)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(label);
    m_thread->start();
}

ModelWorkerThread::~ModelWorkerThread()
{
    m_thread->quit();
    // Destroying a QThread that still runs aborts the program, so its end is awaited.
    m_thread->wait();
}

} // namespace lexo
