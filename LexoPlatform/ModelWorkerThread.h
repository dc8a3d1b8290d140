#pragma once

#include <QString>

#include <memory>

class QThread;

namespace lexo {

// One worker thread for serial executors (SerialExecutor, and the stores' SerialModelExecutors):
// several placed on it run their jobs there, each executor's in its own order, instead of a thread
// each. Started when made;
// stopped, after every job posted to it, when destroyed, which must come after every executor
// placed on it is gone.
class ModelWorkerThread {
public:
    // `label` names the thread (for logs and debuggers).
    explicit ModelWorkerThread(const QString &label);
    ~ModelWorkerThread();
    ModelWorkerThread(const ModelWorkerThread &) = delete;
    ModelWorkerThread &operator=(const ModelWorkerThread &) = delete;

    [[nodiscard]] QThread &thread() const { return *m_thread; }

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace lexo
