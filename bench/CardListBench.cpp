#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "bench/BenchCardEnvironment.h"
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

// Scrolls a list of 1,000 delegates (full word cards or plain texts with the same strings) from
// top to bottom four rows at a time, each step laid out and drawn; returns the milliseconds taken.
double scrollThrough(bool full)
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
    std::unique_ptr<QObject> object(component.createWithInitialProperties({ { QStringLiteral("full"), full } }));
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
    const int count = list->property("count").toInt();
    for (int index = 0; index < count; index += 4) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1)); // Beginning
        (void)window.grabWindow();
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    list->setParentItem(nullptr);
    return elapsed;
}

// Both lists in one run, so that the ratio compares like with like on the same machine state.
void BM_CardListFullAgainstPlain(benchmark::State &state)
{
    lexo::BenchCardEnvironment environment;

    double plainMs = 0;
    double fullMs = 0;
    for (auto _ : state) {
        plainMs += scrollThrough(false);
        fullMs += scrollThrough(true);
    }
    const double runs = double(state.iterations());
    state.counters["plain_ms"] = plainMs / runs;
    state.counters["full_ms"] = fullMs / runs;
    state.counters["ratio"] = fullMs / std::max(plainMs, 1e-3);
}

} // namespace

BENCHMARK(BM_CardListFullAgainstPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
