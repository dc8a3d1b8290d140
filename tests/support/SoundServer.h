#pragma once

#include "support/MachineSkip.h"
#include "support/PrivateSessionBus.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace lexo::test {

// A sound server of the test's own, of the kind the machine has (machineKind()): one null sink, the
// default output, and a socket in a folder of its own; ended with this object. Qt reaches a sound
// server once per process, so a test that starts one runs alone in a child process that reached none
// before it:
//
//     LEXO_RUN_WITH_OWN_SOUND_SERVER();
//     test::SoundServer server;
//     ASSERT_TRUE(server.start()) << server.errorString();
//     test::SoundServer::connectThisProcess({ &server });
//     … the test proper …
//
// (HeardSoundServers below does the same and records what the sink played.)
//
// `Kind::pulseAudio` is a PulseAudio daemon; `Kind::pipeWire` is PipeWire with its PulseAudio server
// (pipewire-pulse) and its session manager on a session bus of its own, as a desktop runs it, seeing
// none of the machine's sound devices. A test that needs one kind whatever the machine has asks for it
// by name and starts with LEXO_RUN_WITH_OWN_PULSEAUDIO() or LEXO_RUN_WITH_OWN_PIPEWIRE(): it skips,
// saying so, on a machine of the other kind.
//
// scripts/test.sh starts a shared server of the machine's kind for the whole run
// (lexo_test_sound_server) and says so (isPromised()): a test that needs a sound server then fails
// where it would otherwise skip for the machine.
class SoundServer {
public:
    static constexpr char sinkName[] = "lexo_test";

    enum class Kind { pulseAudio, pipeWire };

    explicit SoundServer(Kind kind = machineKind().value_or(Kind::pulseAudio));
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // The null sink's format, before start(): a sink at a clip's own rate and channel count, in float,
    // passes a lone stream at full volume to its monitor sample for sample. PulseAudio's own otherwise.
    void setSinkFormat(int sampleRate, int channels);
    // Starts the daemon, or starts it again after kill(), and waits until it takes connections;
    // false, with the reason in errorString(), when it does not within 20 s.
    bool start();
    // Ends the daemon at once, as a crash would.
    void kill();
    // Holds the daemon still, and lets it go on: its clients stay connected, but it takes nothing.
    void freeze();
    void thaw();
    // Holds the sink still, or lets it go on: the daemon answers its clients meanwhile but reads no
    // stream, as one whose thread a loaded machine does not run. False, with the reason in
    // errorString(), when the daemon refused.
    bool holdSink(bool held);
    [[nodiscard]] QString address() const;
    // How many playback streams the server holds now (its sink inputs); -1 when pactl fails.
    [[nodiscard]] int playbackStreams();
    // The names (media.name) of the playback streams the server holds now.
    [[nodiscard]] QStringList playbackStreamNames();
    // The names of the sounds in the server's sample cache now.
    [[nodiscard]] QStringList cachedSamples();
    [[nodiscard]] QString errorString() const { return m_error; }
    // The processor time the server's running processes have used since they started, in
    // milliseconds: PulseAudio's daemon, or PipeWire's daemon, its PulseAudio server and its session
    // manager. Read from each thread's schedstat (nanoseconds), or where the kernel keeps none, in
    // the clock ticks of the process's stat (10 ms here).
    [[nodiscard]] double processorMs() const;

    // Points this process's sound at the servers, the first that answers taken (also when Qt
    // reconnects after losing one). Only before anything reached a sound server.
    static void connectThisProcess(const QList<const SoundServer *> &servers);

    // The test command started a sound server for the run (scripts/test.sh sets LEXO_TEST_SOUND).
    [[nodiscard]] static bool isPromised();
    // The kind of server this machine has: PulseAudio where `pulseaudio` is installed, otherwise
    // PipeWire where `pipewire-pulse` is; none without either.
    [[nodiscard]] static std::optional<Kind> machineKind();
    // The first program a server of `kind` needs (its recorder included) that is not installed;
    // empty when none is missing.
    [[nodiscard]] static QString missingTool(Kind kind);

    struct Outcome {
        bool toolsMissing = false;
        // What is missing is the other kind of server than the machine's.
        bool otherKind = false;
        bool passed = false;
        QString output; // the child's output, for the failure message
    };
    // Where the child's sound goes: to a server the test starts (of the machine's kind, or of the one
    // named), or nowhere, as on a machine without one.
    enum class Child { withOwnServer, withOwnPulseAudio, withOwnPipeWire, withoutServer };
    // True in the child that rerunCurrentTest started.
    [[nodiscard]] static bool isInside();
    [[nodiscard]] static Outcome rerunCurrentTest(Child child, int timeoutMs = 100000);

private:
    bool startPulseAudio();
    bool startPipeWire();
    // Runs pactl with `arguments` against the server; false, with the reason, when it fails.
    bool runPactl(const QStringList &arguments);
    // What pactl printed for `arguments`; none when it failed.
    std::optional<QString> pactlOutput(const QStringList &arguments);
    // Waits until WirePlumber has made the null sink the default output, which is when a stream
    // finds its way to it.
    bool waitForDefaultSink();
    // Starts `program` as one of the server's processes; false, with the reason, when it does not.
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments);
    // Waits until `path` takes a connection, while `process` runs.
    bool waitForSocket(QProcess &process, const QString &path);
    [[nodiscard]] QString socketPath() const;

    const Kind m_kind;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcessEnvironment m_environment;
    QProcess m_daemon; // pulseaudio, or pipewire-pulse
    // PipeWire's own daemon, its session manager and the session bus they talk over.
    QProcess m_pipeWire;
    QProcess m_sessionManager;
    PrivateSessionBus m_bus;
    QString m_error;
    QString m_sinkFormat;
};

// Starts `recorder` as parec of the server's sink monitor, raw mono `format` at `sampleRate`, at 20 ms
// latency (parec's default would make the sink run at 2 s), and waits for its first samples; false
// when none come within 20 s.
bool startSinkRecorder(QProcess &recorder, const SoundServer &server, const QString &format, int sampleRate);

// The sink's monitor recorded from start() on: what reached the sound server's output. Mono 16-bit
// at 8 kHz, read through parec.
class SinkMonitor {
public:
    static constexpr int sampleRate = 8000;

    explicit SinkMonitor(const SoundServer &server);
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor &) = delete;
    SinkMonitor &operator=(const SinkMonitor &) = delete;

    // Starts recording and waits for the first samples (silence counts); false when none come
    // within 20 s.
    bool start();
    // Bursts of sound so far: runs of 10 ms louder than -30 dBFS, told apart by 60 ms of quiet.
    [[nodiscard]] int bursts();
    // The bursts of everything that reached the sink until now: counted once the recording has gone
    // on for half a second more, so that a clip still on its way to the recorder is counted too.
    [[nodiscard]] int burstsUntilNow();
    // Seconds of the recording louder than -30 dBFS.
    [[nodiscard]] double audibleSeconds();

private:
    QList<bool> loudWindows();

    const SoundServer &m_server;
    QProcess m_recorder;
    QByteArray m_samples;
};

// What a test on sound servers of its own starts with: its server, or with a standby a second one
// waiting at the next address as a server restarted in time would be; this process pointed at them;
// and the sink that will be heard recorded (the standby's where there is one).
class HeardSoundServers {
public:
    enum class Standby { none, waiting };

    explicit HeardSoundServers(Standby standby = Standby::none);
    HeardSoundServers(const HeardSoundServers &) = delete;
    HeardSoundServers &operator=(const HeardSoundServers &) = delete;

    // False, with the reason in errorString(), when a server or the recording does not start.
    bool start();
    [[nodiscard]] QString errorString() const { return m_error; }

    SoundServer server;
    SoundServer standby;
    SinkMonitor monitor;

private:
    const Standby m_standby;
    QString m_error;
};

} // namespace lexo::test

// Outside the child: reruns the current test in one and ends it with the child's verdict; skipped
// when the tools of the machine's kind of server are missing, failed instead when the test command
// promised a server. Inside: does nothing, and the test proper runs.
#define LEXO_RUN_WITH_OWN_SOUND_SERVER() LEXO_RUN_IN_SOUND_CHILD(withOwnServer)

// The same for a test on a server of one kind, whatever the machine has: skipped, saying why, where the
// machine's server is of the other kind; skipped or failed as above where it has none.
#define LEXO_RUN_WITH_OWN_PULSEAUDIO() LEXO_RUN_IN_SOUND_CHILD(withOwnPulseAudio)
#define LEXO_RUN_WITH_OWN_PIPEWIRE() LEXO_RUN_IN_SOUND_CHILD(withOwnPipeWire)

// The above, for the child's kind of server.
#define LEXO_RUN_IN_SOUND_CHILD(child)                                                                                 \
    if (!::lexo::test::SoundServer::isInside()) {                                                                      \
        const auto soundServerOutcome                                                                                  \
            = ::lexo::test::SoundServer::rerunCurrentTest(::lexo::test::SoundServer::Child::child);                    \
        if (soundServerOutcome.toolsMissing) {                                                                         \
            if (::lexo::test::SoundServer::isPromised() && !soundServerOutcome.otherKind)                              \
                GTEST_FAIL() << soundServerOutcome.output.toStdString();                                               \
            LEXO_SKIP_FOR_THIS_MACHINE() << soundServerOutcome.output.toStdString();                                   \
        }                                                                                                              \
        EXPECT_TRUE(soundServerOutcome.passed) << soundServerOutcome.output.toStdString();                             \
        return;                                                                                                        \
    }

// Outside the child: reruns the current test in one whose sound reaches no server, and ends it with
// the child's verdict. Inside: does nothing, and the test proper runs.
#define LEXO_RUN_WITHOUT_SOUND_SERVER()                                                                                \
    if (!::lexo::test::SoundServer::isInside()) {                                                                      \
        const auto soundlessOutcome                                                                                    \
            = ::lexo::test::SoundServer::rerunCurrentTest(::lexo::test::SoundServer::Child::withoutServer);            \
        EXPECT_TRUE(soundlessOutcome.passed) << soundlessOutcome.output.toStdString();                                 \
        return;                                                                                                        \
    }

// Skips a test that plays on the machine's own sound output where there is none, unless the test
// command promised a sound server: then it fails.
#define LEXO_SKIP_WITHOUT_SOUND_OUTPUT(available)                                                                      \
    if (!(available)) {                                                                                                \
        if (::lexo::test::SoundServer::isPromised())                                                                   \
            GTEST_FAIL() << "the test command started a sound server, but there is no sound output";                   \
        LEXO_SKIP_FOR_THIS_MACHINE() << "no audio output device";                                                      \
    }
