/*
 * Runs dbus-daemon as a child process and takes the bus's address from the first line it prints,
 * so address() is empty until start() has succeeded.
 */
#include "PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>

namespace lexo::test {

PrivateSessionBus::PrivateSessionBus(QString socketPath)
    : m_socketPath(std::move(socketPath))
{
    // This runs in the child before dbus-daemon is executed. The kernel then kills the daemon when
    // its parent goes, so a test that crashes, and so never reaches the destructor, leaves no bus
    // behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (!isRunning())
        return;
    m_daemon.kill();
    m_daemon.waitForFinished();
}

QString PrivateSessionBus::configPath()
{
    return QStringLiteral(LEXO_PRIVATE_SESSION_BUS_CONFIG);
}

bool PrivateSessionBus::start()
{
    m_error.clear();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    // Without --nofork the daemon could detach, and m_daemon would no longer hold the process to
    // kill. --print-address=1 writes the address to standard output, which the loop below reads.
    QStringList arguments { QStringLiteral("--config-file=") + configPath(), QStringLiteral("--nofork"),
        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") };
    if (!m_socketPath.isEmpty())
        arguments << QStringLiteral("--address=unix:path=") + m_socketPath;
    m_daemon.start(program, arguments);
    // The daemon prints its address once it listens.
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!m_daemon.canReadLine() && !deadline.hasExpired()) {
        if (!m_daemon.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    if (!m_daemon.canReadLine()) {
        // The reason is collected before kill(), which would put a crash message in errorString().
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString()
            + QString::fromUtf8(m_daemon.readAllStandardError());
        m_daemon.kill();
        m_daemon.waitForFinished();
        return false;
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    return true;
}

} // namespace lexo::test
