// What a listening round costs the whole application: the application's root over the backend
// emulator on the loopback (its speech a tone per text, stored in the speech cache), its caches in a
// new data folder, its window as main opens it on the software scene graph (what it chooses where
// OpenGL draws on the processor), the listening screen shown and a round of ten words at 连续 played to
// its end on a private sound server's null sink. Reported per 10 s of the round's sound: the processor
// time of all of the process's threads but the emulator's (which serves the backend in this process),
// and of the sound server, against `paplay` of the same clips joined with the round's pauses, with
// its server; once for a round whose clips are fetched as it plays and once for the same round again
// from the speech cache.
#include "Lexo/AppSurface.h"
#include "Lexo/LexoMacApp.h"
#include "Lexo/TestPlatform.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/listening/ListeningWordOrder.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoServices/audio/ListeningVoices.h"
#include "LexoServices/config/ConfigSources.h"
#include "bench/BenchPaplay.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"
#include "domain/listening/PracticeQueuePlan.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"

#include "support/Await.h"
#include "support/InMemorySecretStore.h"
#include "support/LoopbackServer.h"
#include "support/SoundServer.h"
#include "support/TempFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace lexo;

// The emulator's speech is a tone at this rate, mono.
constexpr int appBenchRate = 44100;

// Runs the event loop until `done` holds; false when `seconds` passed first.
bool appBenchUntil(const std::function<bool()> &done, int seconds)
{
    const QDeadlineTimer deadline(std::chrono::seconds { seconds });
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits in an event loop, which spends nothing while it waits, until `done` holds after `signal` of
// `sender`; false when `seconds` passed first.
template <typename Sender, typename Signal>
bool appBenchAwait(const Sender &sender, Signal signal, const std::function<bool()> &done, int seconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QObject::connect(&sender, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(std::chrono::seconds { seconds }, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Milliseconds on a processor of this process's threads named `name`, from their schedstat.
double appBenchThreadsCpuMs(const QString &name)
{
    double ms = 0.0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            ms += QString::fromLatin1(schedstat.readAll()).section(u' ', 0, 0).toDouble() / 1e6;
    }
    return ms;
}

// The processor time of the application's part of this process: all threads, those that ended
// included, less the emulator's thread.
double appBenchApplicationCpuMs()
{
    return benchProcessCpuMs() - appBenchThreadsCpuMs(QStringLiteral("LoopbackServer"));
}

// The whole application as main builds it, over the emulator and a private data folder, its speech
// played through the sound output this process reaches.
struct AppBenchRoot {
    test::LoopbackServer server;
    test::BackendEmulator backend { server };
    test::TempFolder folder;
    test::TestPlatform devices { [this](ApiClient &client,
                                     const UserDefaults &defaults) -> std::shared_ptr<RemoteTTSServicing> {
        return std::make_shared<RemoteTTSService>(client, defaults,
            std::make_unique<TTSCacheStore>(folder.filePath(QStringLiteral("tts")), LexoRegion::intl),
            devices.speechCacheWriter, std::make_unique<AudioClipPlayer>(defaults, std::make_unique<PcmPlayer>()));
    } };
    UserDefaults &defaults = devices.platform.defaults();
    QQmlEngine engine;
    std::unique_ptr<LexoMacApp> root;
    QQuickWindow *window = nullptr;

    AppBenchRoot()
    {
        const QString base = server.baseUrl().toString();
        const QHash<QString, QString> environment {
            { QStringLiteral("LEXO_REGION"), QStringLiteral("intl") },
            { QStringLiteral("LEXO_API_BASE_URL"), base },
            { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1/") },
            { QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/") },
        };
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
        root = std::make_unique<LexoMacApp>(
            LexoMacApp::Environment { ConfigSources(environment, ConfigSources::compiledBundle()),
                [](const QString &) -> std::unique_ptr<SecretStoring> {
                    return std::make_unique<test::InMemorySecretStore>();
                },
                StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.bench") }, {} },
            devices.platform);
        engine.addImportPath(QStringLiteral("qrc:/"));
        LexoIcon::installProvider(engine);
    }
    ~AppBenchRoot()
    {
        // The window goes with the root; what it let go of later goes before the engine.
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AppBenchRoot(const AppBenchRoot &) = delete;
    AppBenchRoot &operator=(const AppBenchRoot &) = delete;

    // The window as main opens it, shown, then the services; true once the launch's session is there.
    bool launch()
    {
        window = root->openMainWindow(engine);
        if (!window)
            return false;
        devices.platform.ambientPolicy().observeRenderer(*window);
        if (!appBenchUntil([this] { return window->isExposed(); }, 30))
            return false;
        (void)window->grabWindow();
        root->start();
        return appBenchUntil(
            [this] { return test::AppSurface(*root).account() && test::AppSurface(*root).account()->hasSession(); },
            30);
    }
};

// Processor time while one round played, in milliseconds, and the window's frames meanwhile.
struct AppBenchRound {
    bool complete = false;
    double appMs = 0.0;
    double serverMs = 0.0;
    int frames = 0;
};

// Starts a round with the play button's action (after a round's end: from its first word again) and
// waits, in the event loop, until it has played to its end.
AppBenchRound appBenchRound(const test::SoundServer &server, ListeningViewModel &listening, QQuickWindow &window)
{
    AppBenchRound round;
    std::atomic<int> frames = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; }, Qt::DirectConnection);
    const double appBefore = appBenchApplicationCpuMs();
    const double serverBefore = server.processorMs();
    listening.togglePlay();
    const auto playing = [&] { return listening.isPlaying(); };
    if (!appBenchAwait(listening, &ListeningViewModel::isPlayingChanged, playing, 30)
        || !appBenchAwait(
            listening, &ListeningViewModel::isPlayingChanged, [&] { return !playing(); }, 120))
        return round;
    round.appMs = appBenchApplicationCpuMs() - appBefore;
    round.serverMs = server.processorMs() - serverBefore;
    QObject::disconnect(counting);
    round.frames = frames;
    round.complete = true;
    return round;
}

// The round's clips as the speech cache holds them, joined with the round's pauses as one recording
// would ideally hold them; empty when a clip is not there or not at the emulator's rate.
QList<float> appBenchJoinedRound(AppBenchRoot &app, const QList<PracticeAudioUnit> &units, const PracticeConfig &config)
{
    const PracticeQueuePlan plan(units, config);
    std::map<QString, PracticeAudioUnit> byId;
    for (const PracticeAudioUnit &unit : units)
        byId[unit.id] = unit;
    QList<float> joined;
    for (qint64 track = 0; track < plan.count(); ++track) {
        const TrackRef &ref = plan.tracks[track];
        const bool chinese = ref.kind == TrackKind::zh;
        const PracticeAudioUnit &unit = byId[ref.unitId];
        const QUrl file = test::await(app.devices.platform.playback().ensureCached(
            chinese ? unit.chinese : unit.english,
            chinese ? ListeningVoices::chineseVoiceId(app.defaults) : ListeningVoices::englishVoiceId(app.defaults)));
        const PcmBuffer clip = Mp3Decoder::decodeFile(file.toLocalFile());
        if (clip.sampleRate != appBenchRate || clip.channels != 1 || clip.samples.isEmpty())
            return {};
        if (track > 0) {
            const qint64 pause = PracticeQueuePlan::gap(plan.tracks[track - 1], ref, config);
            joined.append(QList<float>(qsizetype(pause * appBenchRate / 1000), 0.0f));
        }
        joined.append(clip.samples);
    }
    return joined;
}

void BM_ListeningAppOnSink(benchmark::State &state)
{
    // A process reaches one sound server.
    const std::unique_ptr<test::SoundServer> started = benchStartSoundServer(state, appBenchRate);
    if (!started)
        return;
    const test::SoundServer &server = *started;
    // What the application chooses where OpenGL draws on the processor (Xvfb's llvmpipe).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    LexoFonts::install();

    QList<QPair<QString, QString>> words;
    for (int i = 0; i < benchCount(10, 2); ++i)
        words.append({ QStringLiteral("word %1").arg(QChar(u'a' + i)), QStringLiteral("词语%1").arg(i) });
    PracticeConfig continuous; // 连续: no pause of its own between a word's plays
    continuous.queueLoop = QueueLoopMode::off;

    AppBenchRound fetching;
    AppBenchRound cached;
    BenchPlayerCpu paplay;
    double seconds = 0.0;
    bool software = false;
    bool shown = false;
    for (auto _ : state) {
        AppBenchRoot app;
        app.backend.startNewSessionsWith(QStringLiteral("收集箱"), words);
        ListeningSettings(app.defaults).setConfig(continuous);
        if (!app.launch()) {
            state.SkipWithError("the application did not start");
            return;
        }
        software = app.window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        // The listening screen, as its sidebar row opens it, with the group's words ready to play.
        app.root->shell().router()->openPractice(AppRouter::Drill::listening);
        ListeningViewModel *listening = nullptr;
        if (!appBenchUntil(
                [&] {
                    listening = test::AppSurface(*app.root).listening();
                    return listening && listening->wordCount() == words.size() && !listening->isPreparing()
                        && listening->totalUnits() == words.size();
                },
                30)) {
            state.SkipWithError("the listening screen did not show the group's words");
            return;
        }
        // What the screen set moving on its way in comes to rest.
        QEventLoop resting;
        QTimer::singleShot(std::chrono::seconds { 2 }, &resting, &QEventLoop::quit);
        resting.exec();
        fetching = appBenchRound(server, *listening, *app.window);
        cached = appBenchRound(server, *listening, *app.window);
        if (!fetching.complete || !cached.complete) {
            state.SkipWithError("a round did not play to its end");
            return;
        }
        // The word's panel was on the screen while the round played.
        shown = benchFindVisible(app.window->contentItem(), QStringLiteral("listeningInfo")) != nullptr;
        const QList<float> joined
            = appBenchJoinedRound(app, ListeningWordOrder::units(listening->words(), {}), continuous);
        if (joined.isEmpty()) {
            state.SkipWithError("the round's clips are not in the speech cache");
            return;
        }
        seconds = double(joined.size()) / appBenchRate;
        paplay = benchPaplayCpuMs(server, joined, appBenchRate);
    }
    const double per10s = 10.0 / std::max(0.001, seconds);
    state.counters["round_s"] = seconds;
    state.counters["app_cpu_ms_per_10s"] = cached.appMs * per10s;
    state.counters["server_cpu_ms_per_10s"] = cached.serverMs * per10s;
    state.counters["fetching_app_cpu_ms_per_10s"] = fetching.appMs * per10s;
    state.counters["fetching_server_cpu_ms_per_10s"] = fetching.serverMs * per10s;
    state.counters["paplay_cpu_ms_per_10s"] = paplay.playerMs * per10s;
    state.counters["paplay_server_cpu_ms_per_10s"] = paplay.serverMs * per10s;
    const double paplayRoad = std::max(0.001, paplay.playerMs + paplay.serverMs);
    state.counters["with_server_ratio"] = (cached.appMs + cached.serverMs) / paplayRoad;
    state.counters["fetching_with_server_ratio"] = (fetching.appMs + fetching.serverMs) / paplayRoad;
    state.counters["frames_per_10s"] = cached.frames * per10s;
    state.counters["software"] = software ? 1 : 0;
    state.counters["panel_shown"] = shown ? 1 : 0;
}

BENCHMARK(BM_ListeningAppOnSink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
