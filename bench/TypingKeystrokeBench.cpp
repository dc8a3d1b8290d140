// One key of the typing drill against one key into a bare text field, each to its drawn frame.

#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoFeatures/Practice/PracticeModelParts.h"
#include "bench/BenchScene.h"
#include "support/FakeAccessibilitySettings.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int typingBenchLines = 200;
constexpr int typingBenchKeys = 200;

const QByteArray typingBenchStreamScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    required property PracticeViewModel practice
    width: 900
    height: 700
    color: LexoColor.background

    TypingStreamView {
        anchors.fill: parent
        practice: parent.practice
    }
}
)";

const QByteArray typingBenchFieldScene = R"(
import QtQuick

Rectangle {
    width: 900
    height: 700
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

// Milliseconds from handing the drill one right key to the frame that shows it, over a stream of
// `typingBenchLines` lines (Return, untimed, where a line is done).
std::vector<double> typingBenchDrill()
{
    lexo::test::PracticeModelParts parts;
    QStringList words;
    for (int n = 0; n < typingBenchLines; ++n)
        words.append(QStringLiteral("word%1 again").arg(n));
    parts.groupOf(words);
    parts.open();
    lexo::BenchWindow scene(
        typingBenchStreamScene, { { QStringLiteral("practice"), QVariant::fromValue(&parts.model) } });
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int key = 0; key < typingBenchKeys; ++key) {
        if (parts.model.isCurrentLineComplete()) {
            (void)parts.model.confirmLine();
            (void)scene.window.grabWindow();
        }
        const QString next = parts.model.stream()->expectedCharacter().value_or(QStringLiteral(" "));
        timer.start();
        parts.model.typeCharacter(next);
        (void)scene.window.grabWindow();
        samples.push_back(lexo::benchMs(timer));
    }
    return samples;
}

// The same for a key typed into a bare text field.
std::vector<double> typingBenchField()
{
    lexo::BenchWindow scene(typingBenchFieldScene, {});
    QQuickItem *field = lexo::benchFindVisible(scene.window.contentItem(), QStringLiteral("field"));
    field->forceActiveFocus();
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int key = 0; key < typingBenchKeys; ++key) {
        if (key % 30 == 0)
            field->setProperty("text", QString());
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&scene.window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&scene.window, &release);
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
        const std::vector<double> drillRun = typingBenchDrill();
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
