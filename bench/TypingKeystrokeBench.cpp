// One key typed into the practice screen against one key into a bare text field, each to its drawn
// frame.

#include "LexoDesignSystem/Ambient/RendererProbe.h"
#include "LexoDesignSystem/tokens/LexoSpacing.h"
#include "LexoFeatures/Practice/PracticeScreenHarness.h"
#include "LexoFeatures/Practice/TypingStream.h"
#include "bench/BenchScene.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int typingBenchWords = 200;
constexpr int typingBenchKeys = 200;
const QSize typingBenchSize(1100, 760);

// The practice screen as the application shows it, in a window of the screen tests' size.
const QByteArray typingBenchScreenScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    required property PracticeViewModel typing
    required property SpellingViewModel spelling
    required property ListeningViewModel listening
    required property PracticePreferences preferences
    required property string mode
    width: 1100
    height: 760
    color: LexoColor.background

    PracticeView {
        anchors.fill: parent
        viewModel: scene.typing
        spellingViewModel: scene.spelling
        listeningVM: scene.listening
        preferences: scene.preferences
        mode: scene.mode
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

// Milliseconds from a right key reaching the practice screen's window to the frame that shows it
// (the line, the next key lit on the keyboard, the finger guide's hands), over a group of
// `typingBenchWords` words (a line each); Return, untimed, where a line is done.
std::vector<double> typingBenchScreen()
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
    std::vector<double> samples;
    {
        lexo::BenchWindow scene(typingBenchScreenScene, parts.s.inputs(QStringLiteral("typing")), typingBenchSize);
        typingBenchObserveRenderer(parts.ambientPolicy, scene.window);
        lexo::PracticeViewModel &model = parts.s.typing;
        lexo::benchUntil([&] { return model.sessionState() == lexo::PracticeSessionState::typing; });
        QQuickItem *panel = lexo::benchFindVisible(scene.root, QStringLiteral("typingPanel"));
        // The item list slides in as the drill starts: typing begins once it is in.
        QQuickItem *column = lexo::benchFindVisible(scene.root, QStringLiteral("practiceItemsColumn"));
        lexo::benchUntil([column] {
            return !column->property("shown").toBool()
                || column->width() >= column->property("panelWidth").toDouble() + lexo::LexoSpacing::sm();
        });
        panel->forceActiveFocus();
        (void)scene.window.grabWindow();
        QElapsedTimer timer;
        for (int key = 0; key < typingBenchKeys; ++key) {
            if (model.isCurrentLineComplete()) {
                typingBenchHit(scene.window, Qt::Key_Return, QStringLiteral("\r"));
                (void)scene.window.grabWindow();
            }
            const QString next = model.stream()->expectedCharacter().value_or(QStringLiteral(" "));
            timer.start();
            typingBenchHit(scene.window, typingBenchKeyOf(next), next);
            (void)scene.window.grabWindow();
            samples.push_back(lexo::benchMs(timer));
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
std::vector<double> typingBenchField()
{
    lexo::BenchWindow scene(typingBenchFieldScene, {}, typingBenchSize);
    QQuickItem *field = lexo::benchFindVisible(scene.window.contentItem(), QStringLiteral("field"));
    field->forceActiveFocus();
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int key = 0; key < typingBenchKeys; ++key) {
        if (key % 30 == 0)
            field->setProperty("text", QString());
        timer.start();
        typingBenchHit(scene.window, Qt::Key_A, QStringLiteral("a"));
        (void)scene.window.grabWindow();
        samples.push_back(lexo::benchMs(timer));
    }
    return samples;
}

// Both in one run, so that the ratio compares like with like. Frames need OpenGL: under xvfb-run
// with QT_QPA_PLATFORM=xcb (scripts/bench.sh runs the "Frame" benchmarks so).
void BM_TypingKeystrokeFrame(benchmark::State &state)
{
    lexo::LexoFonts::install();
    lexo::test::FakeAccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);
    std::vector<double> drill;
    std::vector<double> field;
    for (auto _ : state) {
        const std::vector<double> drillRun = typingBenchScreen();
        const std::vector<double> fieldRun = typingBenchField();
        drill.insert(drill.end(), drillRun.begin(), drillRun.end());
        field.insert(field.end(), fieldRun.begin(), fieldRun.end());
    }
    const double drillMedian = lexo::benchPercentile(drill, 0.5);
    const double fieldMedian = lexo::benchPercentile(field, 0.5);
    state.counters["drill_p50_ms"] = drillMedian;
    state.counters["drill_p95_ms"] = lexo::benchPercentile(drill, 0.95);
    state.counters["field_p50_ms"] = fieldMedian;
    state.counters["field_p95_ms"] = lexo::benchPercentile(field, 0.95);
    state.counters["ratio"] = drillMedian / std::max(fieldMedian, 1e-6);
    lexo::LexoMotion::install(nullptr);
}

} // namespace

BENCHMARK(BM_TypingKeystrokeFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
