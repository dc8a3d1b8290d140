/*
 * Decides between first and later launches over a local socket. claim() first tries to connect and
 * send one line of JSON; an "ok" line back makes this launch secondary. Otherwise it listens on
 * the same path, and acceptConnection reads such lines, answers them and emits activated.
 * Receiving needs a running event loop, while claim() itself blocks.
 */
#include "Lexo/SingleInstanceGuard.h"

#include "LexoPlatform/LexoLog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace lexo {

namespace {

// Limits what may pile up without a newline: beyond 65536 bytes the connection is aborted.
constexpr qsizetype singleInstanceMaxMessage = 64 * 1024;

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath() : std::move(socketPath))
{
}

// Defined here because destroying the unique_ptr needs the full QLocalServer type, which the
// header only declares.
SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("com.fernwick.lexo.instance"));
}

QString SingleInstanceGuard::startupIdFromEnvironment()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
}

SingleInstanceGuard::Role SingleInstanceGuard::claim(
    const QStringList &arguments, const QString &startupId, int timeoutMs)
{
    {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(timeoutMs)) {
            const QJsonObject message { { QStringLiteral("arguments"), QJsonArray::fromStringList(arguments) },
                { QStringLiteral("startupId"), startupId } };
            // Compact JSON escapes line breaks inside strings, so the newline can only mark the
            // end of the message.
            socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
            socket.flush();
            // The timeout applies to each wait, not to the whole exchange. A timeout or disconnect
            // leaves no "ok" line, so the launch goes on.
            while (!socket.canReadLine() && socket.waitForReadyRead(timeoutMs)) { }
            const bool answered = socket.readLine().trimmed() == "ok";
            socket.disconnectFromServer();
            if (answered)
                return Role::secondary;
            LexoLog::warning(LexoLog::app(), u"Running copy did not answer · starting anyway");
        }
    }
    // Nobody answers: a socket left behind by a copy that ended without removing it.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    // Restricts the socket to the same user; it takes effect only if set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        LexoLog::warning(
            LexoLog::app(), u"Single-instance socket not available · %{public}s", { m_server->errorString() });
        m_server.reset();
        return Role::failed;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnection);
    return Role::primary;
}

void SingleInstanceGuard::acceptConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A message can arrive in pieces; nothing is parsed until its newline is there.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > singleInstanceMaxMessage)
                    socket->abort();
                return;
            }
            const QJsonObject message = QJsonDocument::fromJson(socket->readLine()).object();
            // Answered before activated is emitted, so the waiting launch need not sit through the
            // connected slots.
            socket->write("ok\n");
            socket->flush();
            QStringList arguments;
            for (const QJsonValue &argument : message.value(QStringLiteral("arguments")).toArray())
                arguments.append(argument.toString());
            Q_EMIT activated(arguments, message.value(QStringLiteral("startupId")).toString());
        });
    }
}

} // namespace lexo
