#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeAudioPlayback.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// What one pass through a list took: wall-clock and processor milliseconds. On a busy machine the
// wall clock counts time spent waiting for a core; the processor time does not.
struct ScrollCost {
    double wallMs = 0;
    double cpuMs = 0;
};

// Scrolls a list of 1,000 delegates (full word cards or plain texts with the same strings) from
// top to bottom four rows at a time, each step laid out and drawn. With `reuse` the list hands rows
// that leave the window to rows that come in, as the library's list does; without, every row is
// built anew.
ScrollCost scrollThrough(bool full, bool reuse)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    // LEXO_CARDLIST_QML names a local copy of the list to profile a variant of the card without a
    // rebuild (fewer rows, a part left out).
    const QByteArray local = qgetenv("LEXO_CARDLIST_QML");
    QQmlComponent component(&engine,
        local.isEmpty() ? QUrl(QStringLiteral("qrc:/bench/qml/CardList.qml"))
                        : QUrl::fromLocalFile(QString::fromLocal8Bit(local)));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        { { QStringLiteral("full"), full }, { QStringLiteral("reuse"), reuse } }));
    auto *list = qobject_cast<QQuickItem *>(object.get());
    if (!list) {
        qFatal("CardList.qml did not load: %s", qPrintable(component.errorString()));
    }
    QQuickWindow window;
    window.resize(420, 800);
    list->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = lexo::benchProcessCpuMs();
    const int count = lexo::benchCount(list->property("count").toInt(), 40);
    for (int index = 0; index < count; index += 4) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1)); // Beginning
        (void)window.grabWindow();
    }
    const ScrollCost cost { double(timer.nsecsElapsed()) / 1e6, lexo::benchProcessCpuMs() - cpuStart };
    list->setParentItem(nullptr);
    return cost;
}

// Both lists in one run, so that the ratio compares like with like on the same machine state.
void compareFullAgainstPlain(benchmark::State &state, bool reuse)
{
    lexo::BenchCardEnvironment environment;

    ScrollCost plain;
    ScrollCost full;
    for (auto _ : state) {
        const ScrollCost plainRun = scrollThrough(false, reuse);
        const ScrollCost fullRun = scrollThrough(true, reuse);
        plain.wallMs += plainRun.wallMs;
        plain.cpuMs += plainRun.cpuMs;
        full.wallMs += fullRun.wallMs;
        full.cpuMs += fullRun.cpuMs;
    }
    const double runs = double(state.iterations());
    state.counters["plain_ms"] = plain.wallMs / runs;
    state.counters["full_ms"] = full.wallMs / runs;
    state.counters["ratio"] = full.wallMs / std::max(plain.wallMs, 1e-3);
    // The same comparison in processor time: steadier when other programs share the machine.
    state.counters["cpu_ratio"] = full.cpuMs / std::max(plain.cpuMs, 1e-3);
}

// The lists as the library shows its words: rows handed on as they scroll out.
void BM_CardListFullAgainstPlain(benchmark::State &state)
{
    compareFullAgainstPlain(state, true);
}

// Every row built anew: what building one card costs.
void BM_CardListFullAgainstPlainBuiltAnew(benchmark::State &state)
{
    compareFullAgainstPlain(state, false);
}

} // namespace

BENCHMARK(BM_CardListFullAgainstPlain)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(3));
BENCHMARK(BM_CardListFullAgainstPlainBuiltAnew)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(3));
