/*
 * Keeps one store connection on a single worker thread. The constructor only stores what opening
 * needs, the first job opens the connection through context, and later jobs reuse it.
 */
#include "LexoPersistence/SerialModelExecutor.h"

#include "LexoPersistence/ModelContext.h"

#include <optional>

namespace lexo {

struct SerialModelExecutor::Connection {
    ModelContainer container;
    QString label;
    std::optional<ModelContext> opened;
};

SerialModelExecutor::SerialModelExecutor(ModelContainer container, const QString &label, ModelWorkerThread *thread)
    : m_container(container)
    , m_ownThread(thread ? nullptr : std::make_unique<ModelWorkerThread>(label))
    , m_connection(new Connection { std::move(container), label, std::nullopt })
    , m_jobs(thread ? *thread : *m_ownThread)
{
}

SerialModelExecutor::~SerialModelExecutor()
{
    // After every job already submitted; the jobs' executor then waits for it as it goes.
    Connection *connection = m_connection;
    // Captures the pointer itself, not this object, whose members are about to go.
    m_jobs.post([connection] { delete connection; });
}

ModelContext &SerialModelExecutor::context(Connection &connection)
{
    // Needs no lock, as jobs never overlap. If opening throws, the optional stays empty and the
    // next job tries again.
    if (!connection.opened)
        connection.opened.emplace(connection.container, connection.label);
    return *connection.opened;
}

} // namespace lexo
