// The capture view model's hot paths: a streamed partial, a restore of many cached turns, and an
// equal timeline assigned again.
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureMappings.h"
#include "bench/BenchRuns.h"
#include "support/Await.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace lexo;
using namespace lexo::test;

QList<CaptureTurnWire> turns(int count)
{
    QList<CaptureTurnWire> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Out of order in pairs, as the server's newest-first list arrives.
        CaptureTurnWire turn = wire(
            QStringLiteral("T%1").arg(i), double((i % 2 ? i - 1 : i + 1) * 1000), QStringLiteral("word %1").arg(i));
        turn.meanings = QList<TranslationMeaning> { { QStringLiteral("n."), QStringLiteral("意思") } };
        turn.pronunciation = QStringLiteral("ˈwɜːd");
        out.append(turn);
    }
    return out;
}

// One partial handled by the view model, with `range(0)` turns in the timeline.
void BM_CapturePartialThroughViewModel(benchmark::State &state)
{
    CaptureRig rig;
    rig.sync.timeline = turns(int(state.range(0)));
    await(rig.timeline().restore());
    rig.queue().setInputText(QStringLiteral("run"));
    rig.queue().submit(CaptureEntryPoint::main);
    FakeEventStream<Event> stream = rig.translation.streams.first();
    int seen = 0;
    QObject::connect(&rig.queue(), &CaptureTurnQueue::stateChanged, [&] { ++seen; });
    TranslatePartial partial;
    partial.word = QStringLiteral("run");
    partial.translation = QStringLiteral("跑");
    for (auto _ : state) {
        const int before = seen;
        stream.push(Event::partial(partial));
        while (seen == before)
            QCoreApplication::processEvents();
    }
}

// The floor: a struct assigned and one signal.
class BareState : public QObject {
    Q_OBJECT
public:
    void set(const TranslatePartial &partial)
    {
        m_partial = partial;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();

private:
    TranslatePartial m_partial;
};

void BM_CaptureBarePartialAssignment(benchmark::State &state)
{
    BareState bare;
    int seen = 0;
    QObject::connect(&bare, &BareState::changed, [&] { ++seen; });
    TranslatePartial partial;
    partial.word = QStringLiteral("run");
    partial.translation = QStringLiteral("跑");
    for (auto _ : state)
        bare.set(partial);
    benchmark::DoNotOptimize(seen);
}

// An empty timeline filled from 2,000 cached turns (the server down).
void BM_CaptureRestoreCachedTurns(benchmark::State &state)
{
    const QList<CaptureTurnWire> cached = turns(2000);
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<CaptureRig>();
        rig->cache.rows = cached;
        rig->sync.fetchError = std::shared_ptr<const LexoError>(serverDown().clone());
        state.ResumeTiming();
        await(rig->timeline().restore());
        benchmark::DoNotOptimize(rig->timeline().items().size());
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}

// The floor: the wires copied element by element and stably sorted.
void BM_CaptureBareCopyAndSort(benchmark::State &state)
{
    const QList<CaptureTurnWire> cached = turns(2000);
    for (auto _ : state) {
        QList<CaptureTurnWire> copy;
        copy.reserve(cached.size());
        for (const CaptureTurnWire &turn : cached)
            copy.append(turn);
        std::stable_sort(copy.begin(), copy.end(),
            [](const CaptureTurnWire &a, const CaptureTurnWire &b) { return a.clientCreatedAt < b.clientCreatedAt; });
        benchmark::DoNotOptimize(copy.size());
    }
}

// An equal 2,000-turn timeline assigned again: compared, counted, no row signals.
void BM_CaptureEqualTimelineReassigned(benchmark::State &state)
{
    CaptureRig rig;
    rig.sync.timeline = turns(2000);
    await(rig.timeline().restore());
    const CaptureTimelineItem last = rig.timeline().items().last();
    for (auto _ : state)
        rig.timeline().updateSavedState(last.id, last.savedGroupID, last.savedGroupName, last.savedUnitID);
}

} // namespace

BENCHMARK(BM_CapturePartialThroughViewModel)->ArgsProduct(lexo::benchSizes({ 0, 200 }))->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CaptureBarePartialAssignment)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CaptureRestoreCachedTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureBareCopyAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureEqualTimelineReassigned)->Unit(benchmark::kMillisecond);

#include "CaptureBench.moc"
