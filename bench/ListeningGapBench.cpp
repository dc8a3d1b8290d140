// How closely the listening queue keeps its pauses between tracks: the real queue on the system clock
// over the application's player chain (MP3 decoding and stretching), with a sound output that ends
// each clip 50 ms after it starts. A pause is measured from a clip's end to the start of the next one
// on the output and compared with the pause the plan asks for; a bare QTimer waits the same pauses in
// the same run as the reference.
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoServices/audio/AVQueueAudioPlayer.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "bench/BenchRuns.h"
#include "domain/listening/PracticeQueuePlan.h"

#include "bench/BenchPercentile.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace lexo;

constexpr std::chrono::milliseconds gapBenchClip { 50 };

// A sound output without a device whose every clip lasts 50 ms; it notes the time from each clip's
// end to the next start.
class GapBenchOutput final : public PcmPlaying {
public:
    GapBenchOutput()
    {
        m_time.start();
        m_end.setSingleShot(true);
        m_end.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_end, &QTimer::timeout, this, [this] {
            m_playing = false;
            m_endedAt = nowMs();
            Q_EMIT playedBack();
        });
    }

    std::vector<double> pausesMs;

    void load(PcmBuffer) override { stop(); }
    void playFromStart() override
    {
        const double now = nowMs();
        if (m_endedAt) {
            pausesMs.push_back(now - *m_endedAt);
            m_endedAt.reset();
        }
        m_startedAt = now;
        m_playing = true;
        m_end.start(gapBenchClip);
    }
    void stop() override
    {
        m_end.stop();
        m_playing = false;
    }
    void setVolume(double) override { }
    [[nodiscard]] double playedSeconds() const override { return m_playing ? (nowMs() - m_startedAt) / 1000.0 : 0.0; }

private:
    [[nodiscard]] double nowMs() const { return double(m_time.nsecsElapsed()) / 1e6; }

    QElapsedTimer m_time;
    QTimer m_end;
    bool m_playing = false;
    double m_startedAt = 0;
    std::optional<double> m_endedAt;
};

QCoro::Task<QUrl> gapBenchFile(QUrl file)
{
    co_return file;
}

// 32 words with Chinese and 2 without, two English plays each: 100 tracks (6 in a smoke run).
QList<PracticeAudioUnit> gapBenchUnits()
{
    QList<PracticeAudioUnit> units;
    for (int i = 0; i < lexo::benchCount(34, 2); ++i)
        units.append({ QStringLiteral("w%1").arg(i), QStringLiteral("word %1").arg(i),
            i < 32 ? QStringLiteral("词%1").arg(i) : QString() });
    return units;
}

// What a bare QTimer makes of the same pauses, one after another.
std::vector<double> bareTimerErrors(const std::vector<double> &planned)
{
    std::vector<double> errors;
    for (const double pause : planned) {
        QTimer timer;
        timer.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QElapsedTimer elapsed;
        elapsed.start();
        timer.start(std::chrono::milliseconds(qint64(pause)));
        loop.exec();
        errors.push_back(std::abs(double(elapsed.nsecsElapsed()) / 1e6 - pause));
    }
    return errors;
}

void BM_ListeningGap(benchmark::State &state)
{
    const QList<PracticeAudioUnit> units = gapBenchUnits();
    PracticeConfig config;
    config.repeatPerWord = 2;
    config.includeZhAudio = true;
    config.repeatGapSeconds = 0.3;
    config.queueLoop = QueueLoopMode::off;
    const PracticeQueuePlan plan(units, config);
    std::vector<double> planned;
    for (qint64 i = 0; i + 1 < plan.count(); ++i)
        planned.push_back(double(PracticeQueuePlan::gap(plan.tracks[i], plan.tracks[i + 1], config)));
    const QUrl clip = QUrl::fromLocalFile(QStringLiteral(LEXO_SOURCE_TREE "/tests/data/audio/hello.mp3"));

    std::vector<double> queueErrors;
    std::vector<double> timerErrors;
    for (auto _ : state) {
        auto output = std::make_unique<GapBenchOutput>();
        GapBenchOutput *device = output.get();
        AVQueueAudioPlayer player(std::make_unique<StretchingMediaPlayer>(std::move(output)));
        MonotonicClock clock;
        PracticeAudioQueueService queue(
            player, [clip](QString, QString) { return gapBenchFile(clip); }, [](const QString &, const QString &) {},
            [] { return QStringLiteral("en-US-Neural2-C"); }, [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock,
            [](const QString &) {});
        QEventLoop loop;
        QObject::connect(&queue, &PracticeAudioQueueService::isPlayingChanged, &loop, [&] {
            if (!queue.isPlaying())
                loop.quit();
        });
        test::await(queue.load(units, config, std::nullopt, true));
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        loop.exec();
        if (device->pausesMs.size() != planned.size()) {
            state.SkipWithError("the queue did not play every track");
            return;
        }
        for (std::size_t i = 0; i < planned.size(); ++i)
            queueErrors.push_back(std::abs(device->pausesMs[i] - planned[i]));
        queue.stop();
        timerErrors = bareTimerErrors(planned);
    }
    state.counters["pauses"] = double(planned.size());
    state.counters["queue_max_ms"] = *std::max_element(queueErrors.begin(), queueErrors.end());
    state.counters["queue_p95_ms"] = benchPercentile(queueErrors, 0.95);
    state.counters["timer_max_ms"] = *std::max_element(timerErrors.begin(), timerErrors.end());
    state.counters["timer_p95_ms"] = benchPercentile(timerErrors, 0.95);
}

BENCHMARK(BM_ListeningGap)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
