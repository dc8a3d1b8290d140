/*
 * Runs a private speech-dispatcher as a child process, with its configuration, socket and output
 * in one temporary folder. The constructor only prepares the child's environment; start() writes
 * the configuration, launches the daemon and probes the socket until a connection succeeds. The
 * other controls are signals sent to that process, each guarded by its running state, and the
 * destructor thaws it before asking it to end.
 */
#include "SpeechDispatcherDaemon.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>

namespace lexo::test {

namespace {

constexpr std::chrono::milliseconds kSpeechDispatcherPatience { 60000 };

// LEXO_SPEECHD_MODULE_DIR is fixed at build time; start() passes the same folder as --module-dir,
// so isInstalled() checks the module the daemon will load.
QString speechDispatcherModule()
{
    return QStringLiteral(LEXO_SPEECHD_MODULE_DIR "/sd_espeak-ng");
}

// WriteOnly truncates, so a second start() replaces the earlier configuration.
bool writeSpeechDispatcherFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

SpeechDispatcherDaemon::SpeechDispatcherDaemon(const SoundServer &server)
    : m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lexo-speechd-XXXXXX")))
{
    const QString home = m_folder->path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("PULSE_SERVER"), server.address());
    // Both variables would be inherited from the caller's session and point outside the private
    // folder.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("SPEECHD_ADDRESS"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setStandardOutputFile(home + QStringLiteral("/speechd.out"));
    // Both streams share the file start() quotes on failure; Append keeps stderr from truncating
    // it.
    m_daemon.setStandardErrorFile(home + QStringLiteral("/speechd.out"), QIODevice::Append);
    // Runs in the child before exec: the kernel kills the daemon when the thread that started it
    // ends, so a crashed test leaves none behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

SpeechDispatcherDaemon::~SpeechDispatcherDaemon()
{
    // A stopped process would not act on SIGTERM until continued, and the wait below would last
    // its full minute.
    thaw();
    if (m_daemon.state() != QProcess::NotRunning) {
        // Asked to end, so that it ends its module's process too.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(int(kSpeechDispatcherPatience.count())))
            kill();
    }
}

bool SpeechDispatcherDaemon::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()
        && QFileInfo(speechDispatcherModule()).isExecutable();
}

bool SpeechDispatcherDaemon::start()
{
    m_error.clear();
    const QString home = m_folder->path();
    const QString config = home + QStringLiteral("/speechd");
    if (!QDir().mkpath(config + QStringLiteral("/modules"))
        || !writeSpeechDispatcherFile(config + QStringLiteral("/speechd.conf"),
            "AudioOutputMethod \"pulse\"\n"
            "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
            "DefaultModule espeak-ng\n"
            "DefaultLanguage \"en\"\n")
        || !writeSpeechDispatcherFile(config + QStringLiteral("/modules/espeak-ng.conf"), "Debug 0\n")) {
        m_error = QStringLiteral("the daemon's configuration could not be written in ") + config;
        return false;
    }
    // A killed daemon leaves its socket file behind, which would block binding the same path on a
    // restart.
    QFile::remove(socketPath());
    m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")),
        { QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
            QStringLiteral("--log-level"), QStringLiteral("1"), QStringLiteral("--log-dir"), home,
            QStringLiteral("--config-dir"), config, QStringLiteral("--module-dir"),
            QStringLiteral(LEXO_SPEECHD_MODULE_DIR), QStringLiteral("--communication-method"),
            QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socketPath(), QStringLiteral("--pid-file"),
            home + QStringLiteral("/speechd.pid") });
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("speech-dispatcher did not start: ") + m_daemon.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kSpeechDispatcherPatience);
    while (!deadline.hasExpired()) {
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(200))
            return true;
        // Serves as the pause between probes and notices an early exit, so a daemon that fails at
        // once does not cost the whole minute.
        if (m_daemon.waitForFinished(100))
            break;
    }
    QFile output(home + QStringLiteral("/speechd.out"));
    m_error = QStringLiteral("speech-dispatcher took no connection: ")
        + (output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.readAll().right(2000)) : QString());
    // Ends a daemon that is still running but never answered; does nothing if it already exited.
    kill();
    return false;
}

void SpeechDispatcherDaemon::kill()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill();
    // Waiting reaps the process and brings the state to NotRunning, so start() can be called
    // again.
    m_daemon.waitForFinished(int(kSpeechDispatcherPatience.count()));
}

void SpeechDispatcherDaemon::freeze()
{
    // Without a process processId() is 0, and signalling pid 0 would stop the test's own process
    // group.
    if (m_daemon.state() != QProcess::NotRunning)
        ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

void SpeechDispatcherDaemon::thaw()
{
    if (m_daemon.state() != QProcess::NotRunning)
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
}

QString SpeechDispatcherDaemon::socketPath() const
{
    return m_folder->path() + QStringLiteral("/speechd.sock");
}

} // namespace lexo::test
