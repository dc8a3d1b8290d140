// One key typed into the practice screen against one key into a bare text field, each to the first
// frame synchronised after it and shown, and each to a grabbed picture of the window.

#include "LexoDesignSystem/Ambient/RendererProbe.h"
#include "LexoDesignSystem/tokens/LexoSpacing.h"
#include "LexoFeatures/Practice/PracticeScreenHarness.h"
#include "LexoFeatures/Practice/typing/TypingStream.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

const int typingBenchWords = lexo::benchCount(200, 10);
const int typingBenchKeys = lexo::benchCount(200, 10);
const QSize typingBenchSize(1100, 760);

// The practice screen as the application shows it, in a window of the screen tests' size.
const QByteArray typingBenchScreenScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    required property PracticeHost host
    width: 1100
    height: 760
    color: LexoColor.background

    PracticeView {
        anchors.fill: parent
        host: scene.host
    }
}
)";

const QByteArray typingBenchFieldScene = R"(
import QtQuick

Rectangle {
    width: 1100
    height: 760
    color: "white"

    TextInput {
        objectName: "field"
        anchors.centerIn: parent
        width: 600
        focus: true
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 30
    }
}
)";

// How a key's time ends: at the window's next frame that took the scene after the key and was shown
// (swapped or flushed), or at a picture of the window read back (a full render of its own).
enum class TypingBenchEnd { frame, grab };

// Watches a window's frames: armed before a key, done once a frame synchronised after it was shown.
// Both signals may come from the render thread; the wait sleeps in the event loop until then.
class TypingBenchFrames {
public:
    explicit TypingBenchFrames(QQuickWindow &window)
        : m_window(window)
    {
        QObject::connect(
            &window, &QQuickWindow::afterSynchronizing, &window, [this] { m_synced = true; }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                if (m_synced && !m_shown.exchange(true)) {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [this] {
                            if (m_loop)
                                m_loop->quit();
                        },
                        Qt::QueuedConnection);
                }
            },
            Qt::DirectConnection);
    }

    void arm()
    {
        m_synced = false;
        m_shown = false;
    }

    // Runs the event loop until the frame after `arm` is shown; false after `timeoutMs` without one.
    // A frame shown just as an earlier wait ran out leaves its quit queued, and that quit ends the
    // next loop at once: the wait goes on until its own frame or its own time.
    bool waitShown(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!m_shown && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer timeout;
            timeout.setSingleShot(true);
            QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
            timeout.start(int(std::max<qint64>(1, deadline.remainingTime())));
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
        }
        return m_shown;
    }

    // Lets what a key set moving (the stream's scroll, a row's fade) run its course, as between the
    // keys of a typist: until no frame came for 60 ms, or half a second at most.
    void settle()
    {
        QElapsedTimer total;
        total.start();
        while (total.elapsed() < 500) {
            arm();
            m_synced = true;
            if (!waitShown(60))
                return;
        }
    }

    // Ends one key's time as `end` says.
    void finish(TypingBenchEnd end)
    {
        if (end == TypingBenchEnd::grab) {
            (void)m_window.grabWindow();
            return;
        }
        // A key that draws nothing is a fault; a frame merely late on a loaded machine is not.
        if (!waitShown(10000))
            qFatal("a key brought no frame within ten seconds");
    }

private:
    QQuickWindow &m_window;
    QEventLoop *m_loop = nullptr;
    std::atomic<bool> m_synced = false;
    std::atomic<bool> m_shown = false;
};

// A key press and its release as the window system delivers them.
void typingBenchHit(QQuickWindow &window, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &release);
}

// As the application does with its main window: the ambient background stands still where a CPU
// rasteriser draws (Xvfb's llvmpipe). Returns once the renderer is known.
void typingBenchObserveRenderer(lexo::AmbientPolicy &policy, QQuickWindow &window)
{
    policy.observeRenderer(window);
    lexo::RendererProbe probe;
    bool known = false;
    QObject::connect(&probe, &lexo::RendererProbe::found, [&known] { known = true; });
    probe.probe(window);
    lexo::benchUntil([&known] { return known; });
}

Qt::Key typingBenchKeyOf(const QString &character)
{
    return character == QStringLiteral(" ") ? Qt::Key_Space : Qt::Key(character.at(0).toUpper().unicode());
}

// One key's cost: the wall-clock milliseconds to its end, and the processor milliseconds all of the
// process's threads spent meanwhile, which a loaded machine does not stretch.
struct TypingBenchKey {
    double ms = 0;
    double cpuMs = 0;
};

// Whether the last practice screen drew with the software scene graph.
bool typingBenchSoftware = false;

// Milliseconds from a right key reaching the practice screen's window to the frame that shows it
// (the line, the next key lit on the keyboard, the finger guide's hands), over a group of
// `typingBenchWords` words (a line each); Return, untimed, where a line is done. Between keys what
// a key set moving comes to rest, untimed.

std::vector<TypingBenchKey> typingBenchScreen(TypingBenchEnd end)
{
    lexo::test::PracticeScreenParts parts;
    lexo::PlaybackUtterance::install(&parts.utterance);
    lexo::AudioAccentSetting::install(&parts.accent);
    lexo::AmbientPolicy::install(&parts.ambientPolicy);
    QStringList ids;
    for (int n = 0; n < typingBenchWords; ++n)
        ids.append(QStringLiteral("w%1").arg(n));
    parts.s.listening.serve(QStringLiteral("g"), ids);
    if (!parts.s.preferences.showKeyboard() || !parts.s.preferences.showHands())
        qFatal("the practice screen shows its keyboard and hands unless told otherwise");
    std::vector<TypingBenchKey> samples;
    {
        lexo::BenchWindow scene(typingBenchScreenScene, parts.s.inputs(QStringLiteral("typing")), typingBenchSize);
        typingBenchObserveRenderer(parts.ambientPolicy, scene.window);
        typingBenchSoftware = scene.window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        lexo::PracticeViewModel &model = parts.s.typing;
        lexo::benchUntil([&] { return model.session()->state() == lexo::PracticeSessionState::running; });
        QQuickItem *panel = lexo::benchFindVisible(scene.root, QStringLiteral("typingPanel"));
        // The item list slides in as the drill starts: typing begins once it is in.
        QQuickItem *column = lexo::benchFindVisible(scene.root, QStringLiteral("practiceItemsColumn"));
        lexo::benchUntil([column] {
            return !column->property("shown").toBool()
                || column->width() >= column->property("panelWidth").toDouble() + lexo::LexoSpacing::sm();
        });
        panel->forceActiveFocus();
        (void)scene.window.grabWindow();
        TypingBenchFrames frames(scene.window);
        QElapsedTimer timer;
        for (int key = 0; key < typingBenchKeys; ++key) {
            if (model.isCurrentLineComplete()) {
                frames.arm();
                typingBenchHit(scene.window, Qt::Key_Return, QStringLiteral("\r"));
                frames.finish(end);
                frames.settle();
            }
            const QString next = model.stream()->expectedCharacter().value_or(QStringLiteral(" "));
            frames.arm();
            timer.start();
            const double cpuStart = lexo::benchProcessCpuMs();
            typingBenchHit(scene.window, typingBenchKeyOf(next), next);
            frames.finish(end);
            samples.push_back({ lexo::benchMs(timer), lexo::benchProcessCpuMs() - cpuStart });
            frames.settle();
        }
        if (model.stream()->currentLine == 0)
            qFatal("the practice screen took no keys");
    }
    lexo::AmbientPolicy::install(nullptr);
    lexo::AudioAccentSetting::install(nullptr);
    lexo::PlaybackUtterance::install(nullptr);
    return samples;
}

// The same for a key typed into a bare text field.
std::vector<TypingBenchKey> typingBenchField(TypingBenchEnd end)
{
    lexo::BenchWindow scene(typingBenchFieldScene, {}, typingBenchSize);
    QQuickItem *field = lexo::benchFindVisible(scene.window.contentItem(), QStringLiteral("field"));
    field->forceActiveFocus();
    TypingBenchFrames frames(scene.window);
    frames.settle();
    std::vector<TypingBenchKey> samples;
    QElapsedTimer timer;
    for (int key = 0; key < typingBenchKeys; ++key) {
        if (key % 30 == 0) {
            field->setProperty("text", QString());
            frames.settle();
        }
        frames.arm();
        timer.start();
        const double cpuStart = lexo::benchProcessCpuMs();
        typingBenchHit(scene.window, Qt::Key_A, QStringLiteral("a"));
        frames.finish(end);
        samples.push_back({ lexo::benchMs(timer), lexo::benchProcessCpuMs() - cpuStart });
        frames.settle();
    }
    return samples;
}

// One scene's samples, kept whole and as each run's median.
struct TypingBenchSeries {
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    std::vector<double> runMedians;

    void add(const std::vector<TypingBenchKey> &run)
    {
        std::vector<double> ms;
        for (const TypingBenchKey &key : run) {
            ms.push_back(key.ms);
            cpuSamples.push_back(key.cpuMs);
        }
        samples.insert(samples.end(), ms.begin(), ms.end());
        runMedians.push_back(lexo::benchPercentile(ms, 0.5));
    }

    // `name`_p50_ms, _p95_ms, the lowest and highest run median and the median processor time
    // (_cpu_p50_ms).
    void report(benchmark::State &state, const std::string &name) const
    {
        state.counters[name + "_p50_ms"] = lexo::benchPercentile(samples, 0.5);
        state.counters[name + "_p95_ms"] = lexo::benchPercentile(samples, 0.95);
        state.counters[name + "_run_min_ms"] = lexo::benchPercentile(runMedians, 0);
        state.counters[name + "_run_max_ms"] = lexo::benchPercentile(runMedians, 1);
        state.counters[name + "_cpu_p50_ms"] = lexo::benchPercentile(cpuSamples, 0.5);
    }
};

// Both scenes in one run, each ended both ways, so that the ratios compare like with like. Frames
// need a window system: under xvfb-run with QT_QPA_PLATFORM=xcb (scripts/bench.sh runs the "Frame"
// benchmarks so). The scene graph is Qt's choice unless QT_QUICK_BACKEND says otherwise ("software"
// counter: 1 for the software scene graph).
void BM_TypingKeystrokeFrame(benchmark::State &state)
{
    lexo::LexoFonts::install();
    lexo::test::FakeAccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);
    TypingBenchSeries drillFrame;
    TypingBenchSeries fieldFrame;
    TypingBenchSeries drillGrab;
    TypingBenchSeries fieldGrab;
    for (auto _ : state) {
        drillFrame.add(typingBenchScreen(TypingBenchEnd::frame));
        fieldFrame.add(typingBenchField(TypingBenchEnd::frame));
        drillGrab.add(typingBenchScreen(TypingBenchEnd::grab));
        fieldGrab.add(typingBenchField(TypingBenchEnd::grab));
    }
    drillFrame.report(state, "drill");
    fieldFrame.report(state, "field");
    drillGrab.report(state, "drill_grab");
    fieldGrab.report(state, "field_grab");
    const auto ratio = [](const std::vector<double> &drill, const std::vector<double> &field) {
        return lexo::benchPercentile(drill, 0.5) / std::max(lexo::benchPercentile(field, 0.5), 1e-6);
    };
    state.counters["ratio"] = ratio(drillFrame.samples, fieldFrame.samples);
    state.counters["grab_ratio"] = ratio(drillGrab.samples, fieldGrab.samples);
    // The same in processor time, which holds steadier when other programs load the machine.
    state.counters["cpu_ratio"] = ratio(drillFrame.cpuSamples, fieldFrame.cpuSamples);
    state.counters["grab_cpu_ratio"] = ratio(drillGrab.cpuSamples, fieldGrab.cpuSamples);
    state.counters["software"] = typingBenchSoftware ? 1 : 0;
    lexo::LexoMotion::install(nullptr);
}

} // namespace

BENCHMARK(BM_TypingKeystrokeFrame)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(3));
