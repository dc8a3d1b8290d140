/*
 * Runs a private PulseAudio or PipeWire with one null sink in a temporary folder, and measures
 * what a test played by recording that sink's monitor through parec. The constructor settles the
 * folder and the environment of the helper processes; start() then brings them up in order,
 * waiting for a socket where the next step depends on it. Clients in the test process find the
 * server through PULSE_SERVER, which has to be set before they first connect, so
 * rerunCurrentTest() repeats a test in a fresh child process marked by an environment variable.
 * The state QProcess keeps for each helper decides what kill(), freeze() and processorMs() act on.
 */
#include "SoundServer.h"

#include "ChildTestRun.h"
#include "WaitFor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace lexo::test {

namespace {

// rerunCurrentTest() sets this to "1" for the child and isInside() reads it back; without the mark
// the child would start a child of its own, and so on.
constexpr const char *kSoundChildVariable = "LEXO_SOUND_SERVER_CHILD";
// Bounds each wait by itself, not their sum: a PipeWire start goes through several such waits and
// can take longer in total.
constexpr std::chrono::milliseconds kSoundServerPatience { 20000 };
// -30 dBFS in 16-bit samples, and windows of 10 ms.
constexpr int kLoudSample = 1036;
// 8000 / 100 = 80 samples a window.
constexpr int kWindowFrames = SinkMonitor::sampleRate / 100;
constexpr int kBurstSeparation = 6; // windows of quiet between two bursts

// A helper process ends with the test process, even one that crashed or was killed.
void endWithTheTest(QProcess &process)
{
    // The modifier runs in the forked child before the program is executed, and the setting
    // survives the exec. The kernel watches the thread that forked, so the thread that starts a
    // helper has to outlive it.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

// m_bus takes its path from m_folder, so the header must go on declaring m_folder before it:
// members are initialised in the order of their declaration.
SoundServer::SoundServer(Kind kind)
    : m_kind(kind)
    , m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lexo-sound-XXXXXX")))
    , m_bus(m_folder->filePath(QStringLiteral("bus")))
{
    const QString home = m_folder->path();
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), home);
    // PipeWire and pipewire-pulse create their sockets below this folder, which is where
    // startPipeWire() and socketPath() look for them.
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    // An inherited address, such as that of a server shared by the whole run, would lead the
    // helpers and their clients away from this server.
    m_environment.remove(QStringLiteral("PULSE_SERVER"));
    m_environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    m_environment.remove(QStringLiteral("PIPEWIRE_RUNTIME_DIR"));
    if (m_kind == Kind::pipeWire)
        m_environment.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home + QStringLiteral("/bus"));
    else
        m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Set once for the object's life: start() after kill() reuses the same three QProcess objects.
    // Merged channels let readAll() put a helper's error output into m_error.
    for (QProcess *process : { &m_daemon, &m_pipeWire, &m_sessionManager }) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setProcessEnvironment(m_environment);
        endWithTheTest(*process);
    }
}

// The helpers end here in the body, before the members are destroyed, so their folder and session
// bus outlive them.
SoundServer::~SoundServer()
{
    thaw();
    kill();
}

bool SoundServer::start()
{
    m_error.clear();
    return m_kind == Kind::pipeWire ? startPipeWire() : startPulseAudio();
}

bool SoundServer::startPulseAudio()
{
    // The daemon stays in the foreground so that m_daemon is the server itself and its process id
    // can be signalled. With -n no default script is loaded, which leaves just the two modules
    // named here, and the idle time of -1 keeps the daemon up while no client is connected.
    if (!startProcess(m_daemon, QStringLiteral("pulseaudio"),
            { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                QStringLiteral("--log-level=error"),
                QStringLiteral("--load=module-null-sink sink_name=") + QString::fromLatin1(sinkName) + m_sinkFormat,
                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socketPath() }))
        return false;
    if (waitForSocket(m_daemon, socketPath()))
        return true;
    // kill() leaves m_error alone, so the reason waitForSocket() stored survives the clean-up.
    kill();
    return false;
}

bool SoundServer::startPipeWire()
{
    const QString home = m_folder->path();
    // kill() does not end the session bus, so a restart finds it running and uses it again.
    if (!m_bus.isRunning() && !m_bus.start()) {
        m_error = m_bus.errorString();
        return false;
    }
    // The session manager sees none of the machine's sound, camera or Bluetooth devices: the server's
    // one output is its null sink.
    const QDir config(home + QStringLiteral("/config/wireplumber"));
    // Each pair is a folder below wireplumber's configuration and the settings written into it;
    // the path matches the XDG_CONFIG_HOME the constructor set.
    const QList<std::pair<QString, QByteArray>> drops {
        { QStringLiteral("main.lua.d"),
            "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n" },
        { QStringLiteral("bluetooth.lua.d"), "bluez_monitor.enabled = false\n" },
    };
    for (const auto &[folder, settings] : drops) {
        QFile drop(config.filePath(folder + QStringLiteral("/51-lexo-test.lua")));
        // The folder is made first because QFile::open() creates no missing folders. Opening for
        // writing truncates, so a restart writes the same file anew.
        if (!config.mkpath(folder) || !drop.open(QIODevice::WriteOnly) || drop.write(settings) < 0) {
            m_error = QStringLiteral("cannot write ") + drop.fileName();
            return false;
        }
    }
    // The daemon first; its session manager links streams to the default sink; the PulseAudio
    // server, which the application speaks to, last.
    const bool started = startProcess(m_pipeWire, QStringLiteral("pipewire"), {})
        && waitForSocket(m_pipeWire, home + QStringLiteral("/pipewire-0"))
        && startProcess(m_sessionManager, QStringLiteral("wireplumber"), {})
        && startProcess(m_daemon, QStringLiteral("pipewire-pulse"), {}) && waitForSocket(m_daemon, socketPath());
    // The chain stops at the first step that fails, with its reason in m_error; whatever was
    // started before it is ended here.
    if (!started) {
        kill();
        return false;
    }
    // The sink is loaded through the running PulseAudio server. pactl wants each module setting as
    // its own argument, so " format=float32le rate=44100 channels=2" is split into three, and an
    // unset format adds none.
    if (!runPactl(QStringList { QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                      QStringLiteral("sink_name=") + QString::fromLatin1(sinkName) }
            + m_sinkFormat.split(u' ', Qt::SkipEmptyParts))
        || !waitForDefaultSink()) {
        kill();
        return false;
    }
    return true;
}

// Keeps error output apart from the listing, so that callers parse standard output alone, and
// leaves m_error untouched. A pactl that cannot be started also gives none, as waitForFinished()
// is then false.
std::optional<QString> SoundServer::pactlOutput(const QStringList &arguments)
{
    QProcess pactl;
    pactl.setProcessEnvironment(m_environment);
    pactl.start(QStringLiteral("pactl"), QStringList { QStringLiteral("--server=") + address() } + arguments);
    if (!pactl.waitForFinished(int(kSoundServerPatience.count())) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

int SoundServer::playbackStreams()
{
    const std::optional<QString> listed
        = pactlOutput({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") });
    // The short listing has one line for each stream: two lines give 2, and an empty listing gives
    // 0, distinct from the -1 of a failure.
    return listed ? int(listed->count(u'\n')) : -1;
}

// Uses the long listing, as the short one does not show media.name. A failed pactl gives an empty
// list just as a server without streams does; playbackStreams() tells the two apart.
QStringList SoundServer::playbackStreamNames()
{
    QStringList names;
    const QString listed = pactlOutput({ QStringLiteral("list"), QStringLiteral("sink-inputs") }).value_or(QString());
    static const QRegularExpression name(QStringLiteral("media\\.name = \"([^\"]*)\""));
    for (auto match = name.globalMatch(listed); match.hasNext();)
        names.append(match.next().captured(1));
    return names;
}

QStringList SoundServer::cachedSamples()
{
    QStringList names;
    const QString listed = pactlOutput({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("samples") })
                               .value_or(QString());
    for (const QString &line : listed.split(u'\n', Qt::SkipEmptyParts)) {
        // The fields are an index, the name and further details, separated by tabs, so the name is
        // field 1 and may itself hold spaces.
        const QStringList fields = line.split(u'\t');
        if (fields.size() > 1)
            names.append(fields[1]);
    }
    return names;
}

// For commands whose effect matters rather than their output: both channels are merged so that the
// message in m_error carries what pactl complained about.
bool SoundServer::runPactl(const QStringList &arguments)
{
    QProcess pactl;
    pactl.setProcessEnvironment(m_environment);
    pactl.setProcessChannelMode(QProcess::MergedChannels);
    pactl.start(QStringLiteral("pactl"), QStringList { QStringLiteral("--server=") + address() } + arguments);
    if (pactl.waitForFinished(int(kSoundServerPatience.count())) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0)
        return true;
    m_error = QStringLiteral("pactl ") + arguments.join(u' ') + QStringLiteral(" failed: ")
        + QString::fromUtf8(pactl.readAll());
    return false;
}

bool SoundServer::waitForDefaultSink()
{
    // WirePlumber names the default output in PipeWire's "default" metadata once it has taken the new
    // sink in; until then pipewire-pulse cannot set or report it, and a stream is linked nowhere.
    const QDeadlineTimer deadline(kSoundServerPatience);
    QString metadata;
    while (!deadline.hasExpired()) {
        QProcess reader;
        reader.setProcessEnvironment(m_environment);
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(QStringLiteral("pw-metadata"), { QStringLiteral("-n"), QStringLiteral("default") });
        // At least 1 ms, since the deadline can run out between the loop's check and this call,
        // and a timeout of 0 would not wait at all.
        if (!reader.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        metadata = QString::fromUtf8(reader.readAll());
        for (const QString &line : metadata.split(u'\n')) {
            // The quotes are part of the match: they keep out longer keys such as
            // 'default.configured.audio.sink', which names a wish and not the output in use, and
            // sinks whose names merely contain this one.
            if (line.contains(QLatin1String("'default.audio.sink'"))
                && line.contains(QLatin1String("\"") + QLatin1String(sinkName) + QLatin1String("\"")))
                return true;
        }
        // Serves as the 50 ms pause between two readings and also notices a session manager that
        // ended, so that the wait does not run its full length for nothing.
        if (m_sessionManager.waitForFinished(50)) {
            m_error = QStringLiteral("wireplumber ended: ") + QString::fromUtf8(m_sessionManager.readAll());
            return false;
        }
    }
    m_error = QStringLiteral("WirePlumber did not make the null sink the default output in time: ") + metadata;
    return false;
}

// Success means only that the program was executed; whether it serves clients yet is for
// waitForSocket() to find out.
bool SoundServer::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_error = program + QStringLiteral(" is not installed");
        return false;
    }
    process.start(path, arguments);
    if (process.waitForStarted())
        return true;
    m_error = program + QStringLiteral(" did not start: ") + process.errorString();
    return false;
}

bool SoundServer::waitForSocket(QProcess &process, const QString &path)
{
    const QDeadlineTimer deadline(kSoundServerPatience);
    while (!deadline.hasExpired()) {
        // A new socket for each attempt; it is closed at the end of the round, so the probe leaves
        // no client behind.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200))
            return true;
        // A socket file that does not exist yet fails the probe at once, so this wait is what
        // paces the loop. It also ends the loop early, with the program's output as the reason,
        // when the process has died.
        if (process.waitForFinished(50)) {
            m_error = process.program() + QStringLiteral(" ended: ") + QString::fromUtf8(process.readAll());
            return false;
        }
    }
    m_error
        = process.program() + QStringLiteral(" took no connection in time: ") + QString::fromUtf8(process.readAll());
    return false;
}

void SoundServer::setSinkFormat(int sampleRate, int channels)
{
    // Starts with a space because startPulseAudio() appends it directly to the sink's name in one
    // module argument; startPipeWire() splits it at the spaces instead. A running sink is not
    // changed.
    m_sinkFormat = QStringLiteral(" format=float32le rate=%1 channels=%2").arg(sampleRate).arg(channels);
}

void SoundServer::kill()
{
    // The reverse of the order in which startPipeWire() starts them: clients of PipeWire go before
    // PipeWire itself. With PulseAudio only m_daemon is running and the others are passed over.
    for (QProcess *process : { &m_daemon, &m_sessionManager, &m_pipeWire }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        // Collects the ended process so that its state becomes NotRunning; start() could not use
        // the QProcess again before that.
        process->waitForFinished(int(kSoundServerPatience.count()));
    }
}

void SoundServer::freeze()
{
    // processId() is 0 for a process that is not running, and signalling 0 would stop the test's
    // whole process group. With PipeWire only pipewire-pulse is stopped, while PipeWire and the
    // session manager run on.
    if (m_daemon.state() != QProcess::NotRunning)
        ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

// Continuing a process that is not stopped has no effect, so the destructor can call this whether
// or not freeze() came before.
void SoundServer::thaw()
{
    if (m_daemon.state() != QProcess::NotRunning)
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
}

bool SoundServer::holdSink(bool held)
{
    // pactl expects 1 to suspend and 0 to resume.
    return runPactl({ QStringLiteral("suspend-sink"), QString::fromLatin1(sinkName), QString::number(int(held)) });
}

double SoundServer::processorMs() const
{
    // At 100 ticks a second, one tick is 10 ms.
    static const double msPerTick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    double ms = 0.0;
    for (const QProcess *process : { &m_daemon, &m_pipeWire, &m_sessionManager }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        // Each thread's time on the processor in nanoseconds, where the kernel keeps it.
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process->processId());
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        double threadsMs = 0.0;
        bool counted = !threads.isEmpty();
        for (const QString &thread : threads) {
            QFile schedstat(tasks + u'/' + thread + QStringLiteral("/schedstat"));
            if (!schedstat.open(QIODevice::ReadOnly)) {
                // One unreadable thread discards the sum for the whole process, which is then
                // taken from stat, so the two sources are not mixed within a process.
                counted = false;
                break;
            }
            // The first number in schedstat is the time spent running: 1500000 ns adds 1.5 ms.
            threadsMs += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e6;
        }
        if (counted) {
            ms += threadsMs;
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process->processId()));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name, in parentheses, may hold spaces: the fields are counted after it.
        // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
        const QByteArray line = stat.readAll();
        // Searches for the last parenthesis, since the name may hold some too, and skips it and
        // the space after it. The list then begins with field 3, so field 14 is at index 14 - 3 =
        // 11 and field 15 at index 12.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ms += double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * msPerTick;
    }
    return ms;
}

// Only PulseAudio is told this path, in its module argument. pipewire-pulse chooses pulse/native
// below XDG_RUNTIME_DIR by itself, so that branch has to follow its convention.
QString SoundServer::socketPath() const
{
    return m_folder->path() + (m_kind == Kind::pipeWire ? QStringLiteral("/pulse/native") : QStringLiteral("/native"));
}

QString SoundServer::address() const
{
    return QStringLiteral("unix:") + socketPath();
}

void SoundServer::connectThisProcess(const QList<const SoundServer *> &servers)
{
    QStringList addresses;
    for (const SoundServer *server : servers)
        addresses.append(server->address());
    // libpulse takes a list separated by spaces and tries it from the left, so the order of the
    // servers is their order of preference.
    qputenv("PULSE_SERVER", addresses.join(QLatin1Char(' ')).toUtf8());
}

bool SoundServer::isPromised()
{
    return qEnvironmentVariable("LEXO_TEST_SOUND") == QLatin1String("required");
}

std::optional<SoundServer::Kind> SoundServer::machineKind()
{
    // Tested first, so a machine that has both programs counts as a PulseAudio machine.
    if (!QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        return Kind::pulseAudio;
    if (!QStandardPaths::findExecutable(QStringLiteral("pipewire-pulse")).isEmpty())
        return Kind::pipeWire;
    return std::nullopt;
}

QString SoundServer::missingTool(Kind kind)
{
    const QStringList tools = kind == Kind::pipeWire
        ? QStringList { QStringLiteral("pipewire"), QStringLiteral("pipewire-pulse"), QStringLiteral("wireplumber"),
              QStringLiteral("pw-metadata"), QStringLiteral("dbus-daemon"), QStringLiteral("pactl"),
              QStringLiteral("parec") }
        : QStringList { QStringLiteral("pulseaudio"), QStringLiteral("parec") };
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    }
    return {};
}

bool SoundServer::isInside()
{
    return qEnvironmentVariable(kSoundChildVariable) == QLatin1String("1");
}

SoundServer::Outcome SoundServer::rerunCurrentTest(Child sound, int timeoutMs)
{
    Outcome outcome;
    // A child without a server needs none of the tools, so it is run even on a machine that has
    // none of them.
    if (sound != Child::withoutServer) {
        const std::optional<Kind> machine = machineKind();
        const std::optional<Kind> kind = sound == Child::withOwnPulseAudio ? Kind::pulseAudio
            : sound == Child::withOwnPipeWire                              ? Kind::pipeWire
                                                                           : machine;
        const auto named = [](Kind each) {
            return each == Kind::pipeWire ? QStringLiteral("PipeWire's PulseAudio server (pipewire-pulse)")
                                          : QStringLiteral("PulseAudio");
        };
        if (!kind) {
            outcome.toolsMissing = true;
            outcome.output = QStringLiteral(
                "no sound server is installed, neither pulseaudio nor pipewire-pulse (scripts/setup.sh)");
            return outcome;
        }
        if (const QString tool = missingTool(*kind); !tool.isEmpty()) {
            outcome.toolsMissing = true;
            // True when, for example, a test asks for PipeWire and the machine has only
            // PulseAudio. The macros then skip even if a server was promised, since the promise
            // covers the machine's own kind.
            outcome.otherKind = machine && *machine != *kind;
            outcome.output = outcome.otherKind ? QString(QStringLiteral("this test needs ") + named(*kind)
                                 + QStringLiteral(", and this machine's sound server is ") + named(*machine)
                                 + QStringLiteral(" (") + tool + QStringLiteral(" is not installed)"))
                                               : QString(tool + QStringLiteral(" is not installed (scripts/setup.sh)"));
            return outcome;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSoundChildVariable), QStringLiteral("1"));
    // Lives until this function returns, so the empty folder, and with it an address without a
    // socket, lasts for the child's whole run.
    const QTemporaryDir nowhere(QDir::tempPath() + QStringLiteral("/lexo-no-sound-XXXXXX"));
    if (sound == Child::withoutServer) {
        // An address nobody listens on: libpulse then starts no server of its own either.
        environment.insert(
            QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + nowhere.filePath(QStringLiteral("native")));
        // With the promise gone, isPromised() is false in the child, and a test that finds no
        // sound output there is not failed for it.
        environment.remove(QStringLiteral("LEXO_TEST_SOUND"));
    }
    const ChildTestRun child = ChildTestRun::run(environment, timeoutMs);
    outcome.output = child.output;
    if (!child.finished)
        outcome.output.prepend(QStringLiteral("the test with its own sound server did not finish in time\n"));
    outcome.passed = child.passed();
    return outcome;
}

SinkMonitor::SinkMonitor(const SoundServer &server)
    : m_server(server)
{
    // The server is kept by reference, so it has to outlive this monitor.
    endWithTheTest(m_recorder);
}

SinkMonitor::~SinkMonitor()
{
    if (m_recorder.state() == QProcess::NotRunning)
        return;
    m_recorder.kill();
    m_recorder.waitForFinished(kSoundServerPatience.count());
}

bool startSinkRecorder(QProcess &recorder, const SoundServer &server, const QString &format, int sampleRate)
{
    recorder.start(QStringLiteral("parec"),
        { QStringLiteral("--server=") + server.address(),
            QStringLiteral("--device=") + QString::fromLatin1(SoundServer::sinkName) + QStringLiteral(".monitor"),
            QStringLiteral("--raw"), QStringLiteral("--format=") + format,
            QStringLiteral("--rate=") + QString::number(sampleRate), QStringLiteral("--channels=1"),
            QStringLiteral("--latency-msec=20") });
    if (!recorder.waitForStarted())
        return false;
    const QDeadlineTimer deadline(kSoundServerPatience);
    // Only waits and reads nothing: the first samples stay in the recorder's buffer for the
    // caller. A false waitForReadyRead() means the time ran out or parec ended, and the check
    // after the loop decides.
    while (recorder.bytesAvailable() == 0 && !deadline.hasExpired()) {
        if (!recorder.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return recorder.bytesAvailable() > 0;
}

bool SinkMonitor::start()
{
    return startSinkRecorder(m_recorder, m_server, QStringLiteral("s16le"), sampleRate);
}

// Moves what parec has delivered into m_samples and judges the recording again from its start, so
// each result covers everything since start() and not just what is new.
QList<bool> SinkMonitor::loudWindows()
{
    m_samples += m_recorder.readAllStandardOutput();
    const auto *samples = reinterpret_cast<const qint16 *>(m_samples.constData());
    // Rounds down: a trailing odd byte is half a sample and waits in m_samples for its other half.
    const qsizetype count = m_samples.size() / qsizetype(sizeof(qint16));
    QList<bool> windows;
    // A last window of fewer than 80 samples is left out until a later call finds it complete.
    for (qsizetype first = 0; first + kWindowFrames <= count; first += kWindowFrames) {
        bool loud = false;
        // One sample beyond the limit is enough: 1037 or -1037 makes the window loud, 1036 does
        // not. As an int, -32768 has a magnitude that fits.
        for (qsizetype i = first; i < first + kWindowFrames && !loud; ++i)
            loud = std::abs(int(samples[i])) > kLoudSample;
        windows.append(loud);
    }
    return windows;
}

int SinkMonitor::bursts()
{
    int bursts = 0;
    // Begins as if enough quiet had passed, so that sound in the very first window counts as a
    // burst.
    int quiet = kBurstSeparation;
    for (const bool loud : loudWindows()) {
        if (loud) {
            // Loud windows with 5 quiet ones between them are one burst; with 6 between them they
            // are two.
            if (quiet >= kBurstSeparation)
                ++bursts;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return bursts;
}

int SinkMonitor::burstsUntilNow()
{
    // Takes in what is already waiting, so that the half second below is counted from now and not
    // from the last reading.
    m_samples += m_recorder.readAllStandardOutput();
    // Half a second is 4000 samples of 2 bytes, so 8000 bytes more. Measuring in recorded sound
    // rather than by the clock still holds when the recorder lags behind.
    const qsizetype enough = m_samples.size() + qsizetype(sampleRate / 2) * qsizetype(sizeof(qint16));
    // The result is not looked at: if too little arrives within the time, the bursts recorded by
    // then are counted.
    waitFor(
        [&] {
            m_samples += m_recorder.readAllStandardOutput();
            return m_samples.size() >= enough;
        },
        int(kSoundServerPatience.count()));
    return bursts();
}

double SinkMonitor::audibleSeconds()
{
    const QList<bool> windows = loudWindows();
    // There are 100 windows in a second, so 25 loud ones give 0.25 s, wherever in the recording
    // they lie.
    return double(windows.count(true)) / 100.0;
}

// The parameter hides the member of the same name, hence this->standby for the server. The monitor
// is declared after both servers, so it is destroyed before the one it refers to. The standby
// object exists in either case but is started only when it is waiting.
HeardSoundServers::HeardSoundServers(Standby standby)
    : monitor(standby == Standby::waiting ? this->standby : server)
    , m_standby(standby)
{
}

bool HeardSoundServers::start()
{
    QList<SoundServer *> servers { &server };
    if (m_standby == Standby::waiting)
        servers.append(&standby);
    QList<const SoundServer *> started;
    for (SoundServer *each : std::as_const(servers)) {
        if (!each->start()) {
            // A server started before the one that failed keeps running until this object is
            // destroyed.
            m_error = each->errorString();
            return false;
        }
        started.append(each);
    }
    // Done once all the servers take connections. The main server comes first in the list, so
    // clients turn to the standby only when the main one does not answer.
    SoundServer::connectThisProcess(started);
    if (!monitor.start()) {
        m_error = QStringLiteral("the sink's monitor recorded nothing");
        return false;
    }
    return true;
}

} // namespace lexo::test
