// The typing speed history's save of 2,000 items against a bare write of the same document: a
// QJsonDocument built from a ready QJsonObject, written through a QSaveFile. Both in one run, so that
// the ratio compares like with like on the same machine state; the goal is at most 1.5. The store
// writes on its writer thread: a save is timed until its write is done.
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/MonotonicClock.h"
#include "bench/BenchRuns.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSaveFile>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace lexo;

const QDateTime kProficiencyBenchDay(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);

QString proficiencyBenchId(int i)
{
    return QStringLiteral("9b2f6c1e-4d7a-4f3b-8e21-%1").arg(i, 12, 10, QLatin1Char('0'));
}

double bareProficiencyWrite(const QString &path, const QJsonObject &document)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray data = QJsonDocument(document).toJson(QJsonDocument::Compact);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        qFatal("bare write failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ProficiencySaveAgainstBareWrite(benchmark::State &state)
{
    test::TempFolder folder;
    const QString storePath = folder.filePath(QStringLiteral("store.json"));
    PracticeProficiencyStore::StoreFile full;
    for (int i = 0; i < 2000; ++i) {
        full.items.insert(proficiencyBenchId(i),
            { { 20 + i % 60, 31 + i % 40, 44, 52 + i % 7, 18 }, kProficiencyBenchDay.addSecs(i * 60) });
    }
    QByteArray data;
    full.appendJson(data);
    QSaveFile seed(storePath);
    if (!seed.open(QIODevice::WriteOnly) || seed.write(data) != data.size() || !seed.commit())
        qFatal("seed write failed");
    MonotonicClock clock;
    ModelWorkerThread writer(QStringLiteral("bench.proficiency"));
    // Saves on every record: each record below is one whole save.
    PracticeProficiencyStore store(storePath, 0, clock, writer);
    if (store.records().size() != 2000)
        qFatal("seed not read");
    const QString barePath = folder.filePath(QStringLiteral("bare.json"));
    int next = 0;
    double storeMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        const QJsonObject document = PracticeProficiencyStore::StoreFile { 1, store.records() }.toJson();
        bareMs += bareProficiencyWrite(barePath, document);
        QElapsedTimer timer;
        timer.start();
        store.record(proficiencyBenchId(next++ % 2000), 42, kProficiencyBenchDay.addDays(1));
        store.flush();
        storeMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double runs = double(state.iterations());
    state.counters["store_ms"] = storeMs / runs;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["ratio"] = storeMs / std::max(bareMs, 1e-6);
}

} // namespace

BENCHMARK(BM_ProficiencySaveAgainstBareWrite)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(200));
