/*
 * Measures how long a Qt Quick window takes to draw a frame, once with the rain background and
 * once with a plain rectangle. Both benchmarks pass a QML snippet to renderFrames(), which sets up
 * the render settings, installs the motion and policy objects, loads the window and waits until it
 * is ready before timing starts. Everything runs on one event loop, which runUntil() turns while
 * waiting for a condition.
 */
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/RainBackdropImage.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoPlatform/AccessibilitySettings.h"
#include "LexoPlatform/SystemSignals.h"
#include "bench/BenchRuns.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace {

// A desktop where nothing holds the backgrounds back.
class QuietSystem final : public lexo::SystemSignals {
public:
    [[nodiscard]] bool lowPowerMode() const override { return false; }
    [[nodiscard]] bool thermalThrottled() const override { return false; }
    [[nodiscard]] bool appInactive() const override { return false; }
    [[nodiscard]] bool appOccluded() const override { return false; }
    void setThermalPolling(bool) override { }
    [[nodiscard]] bool isThermalPolling() const override { return false; }
};

// Events are processed here because exposure and drawing depend on them. The condition is tested
// first, so one that already holds returns true without processing anything; false means the time
// ran out.
bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Renders frames of a 1280 × 800 window holding `content`, each timed from the request to the
// swapped buffer. Needs OpenGL: run under Xvfb with QT_QPA_PLATFORM=xcb (scripts/bench.sh does).
void renderFrames(benchmark::State &state, const QByteArray &content)
{
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs an OpenGL window: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    // Set before the window exists, because Qt Quick chooses its render loop when the first window
    // is set up. The basic loop draws on the GUI thread.
    qputenv("QSG_RENDER_LOOP", "basic");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // Without this, a swap could wait for the display's refresh, about 16.7 ms at 60 Hz, and hide
    // the real drawing cost.
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);

    QuietSystem system;
    lexo::AccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);
    lexo::AmbientPolicy policy(system, accessibility);
    lexo::AmbientPolicy::install(&policy);
    {
        // The inner scope destroys the window and engine before the motion, policy and system
        // objects declared above.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(
            QByteArrayLiteral("import QtQuick\nimport Lexo.DesignSystem\nimport Lexo.DesignSystem.Ambient\n"
                              "Window { width: 1280; height: 800; visible: true\n")
                + content + QByteArrayLiteral("\n}\n"),
            QUrl(QStringLiteral("qrc:/bench/Frame.qml")));
        std::unique_ptr<QObject> root(component.create());
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        // Also null when the snippet fails to compile, in which case the component's error string
        // says why.
        if (!window) {
            state.SkipWithError(qPrintable(component.errorString()));
            return;
        }
        if (!runUntil([&] { return window->isExposed(); })) {
            state.SkipWithError("the window was never shown");
            return;
        }
        const auto backdrops = window->contentItem()->findChildren<lexo::RainBackdropImage *>();
        // Waits before the timed loop so that baking is not counted as frame time. With no
        // backdrop in the scene the condition holds at once.
        runUntil(
            [&] { return std::all_of(backdrops.begin(), backdrops.end(), [](const auto *b) { return b->baked(); }); });

        std::atomic<int> swapped = 0;
        // The direct connection counts inside the swap itself, with no queued call to wait for.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&] { ++swapped; }, Qt::DirectConnection);
        for (auto _ : state) {
            // Read before the request: with 7 swaps counted so far, the iteration ends once the
            // count reaches 8.
            const int before = swapped;
            window->update();
            runUntil([&] { return swapped > before; });
        }
        lexo::AmbientPolicy::install(nullptr);
        lexo::LexoMotion::install(nullptr);
    }
}

void BM_RainFrame(benchmark::State &state)
{
    renderFrames(state, QByteArrayLiteral("AmbientBackgroundView { anchors.fill: parent; style: \"rain\" }"));
}
BENCHMARK(BM_RainFrame)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(60));

// The yardstick: the same window with the plain surface colour.
void BM_PlainFrame(benchmark::State &state)
{
    // Same window and settings as the rain scene, so the difference between the two results is the
    // cost of the background.
    renderFrames(state, QByteArrayLiteral("Rectangle { anchors.fill: parent; color: LexoColor.surface }"));
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(60));

} // namespace
