// The listening round and a pronunciation as a sound server's sink hears them: a PulseAudio daemon of
// the bench's own with a null sink at the clips' format (24 kHz mono float), its monitor recorded at
// 20 ms latency, every heard clip placed sample for sample on the clip as decoded. Reported: the pause
// beyond the plan's (and beyond the clips' own silence, which is part of each clip) at a word change
// and at a track change within a word, continuous and with a set gap; samples of a clip's sound lost
// at its start and end; processor time per 10 s of playing against `paplay` of the same clips joined
// in one file, each with the sound server's own; and a press (a clip's play) to its first sample at
// the monitor against `paplay` of the same clip started at the same moment.
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoServices/audio/AVQueueAudioPlayer.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "bench/BenchPaplay.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"
#include "domain/listening/PracticeQueuePlan.h"

#include "support/Await.h"
#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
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

constexpr int kSinkBenchRate = 24000;

QString sinkBenchClipPath(const QString &name)
{
    return QStringLiteral(LEXO_SOURCE_TREE "/tests/data/audio/") + name;
}

QCoro::Task<QUrl> sinkBenchFile(QUrl file)
{
    co_return file;
}

double sinkBenchMedian(std::vector<double> values)
{
    return values.empty() ? 0.0 : benchPercentile(values, 0.5);
}

// What one round at the sink came to.
struct SinkBenchRound {
    bool complete = false;
    std::vector<double> wordChangeMs; // beyond the plan's pause
    std::vector<double> trackChangeMs;
    qint64 lostAtFirstStart = 0; // the round's first clip, where its stream begins
    qint64 lostAtStarts = 0; // every later clip, the most lost
    qint64 lostAtEnds = 0;
    double seconds = 0.0; // from the first clip's start to the last one's end
    double cpuMs = 0.0; // of this process while the round played unrecorded
    double serverCpuMs = 0.0; // of the sound server meanwhile
    QList<float> joined; // the round's clips and pauses as one recording would ideally hold them
};

// Plays `units` through the application's chain (English "hello", Chinese a short blip) and places
// every clip at the sink; with `recorded` false it only times the processor (the recorder's reading,
// in this process, would count otherwise).
SinkBenchRound sinkBenchRound(
    const test::SoundServer &server, const QList<PracticeAudioUnit> &units, const PracticeConfig &config, bool recorded)
{
    SinkBenchRound round;
    const QUrl english = QUrl::fromLocalFile(sinkBenchClipPath(QStringLiteral("hello.mp3")));
    const QUrl chinese = QUrl::fromLocalFile(sinkBenchClipPath(QStringLiteral("blip-660hz-24k.mp3")));
    const PcmBuffer englishClip = Mp3Decoder::decodeFile(english.toLocalFile());
    const PcmBuffer chineseClip = Mp3Decoder::decodeFile(chinese.toLocalFile());
    test::MonitorRecording monitor(server, kSinkBenchRate);
    if (recorded && !monitor.start())
        return round;
    // The output as the listening drill's: a round's buffer.
    auto output = std::make_unique<PcmPlayer>();
    output->setBufferLength(PcmPlaying::listeningBufferLength);
    AVQueueAudioPlayer player(std::make_unique<StretchingMediaPlayer>(std::move(output)));
    MonotonicClock clock;
    PracticeAudioQueueService queue(
        player,
        [english, chinese](QString, QString voice) {
            return sinkBenchFile(voice.startsWith(QStringLiteral("cmn")) ? chinese : english);
        },
        [](const QString &, const QString &) {}, [] { return QStringLiteral("en-US-Neural2-C"); },
        [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock, [](const QString &) {});
    const PracticeQueuePlan plan(units, config);
    // Waited for in an event loop, which spends nothing while it waits.
    QEventLoop loop;
    QObject::connect(&queue, &PracticeAudioQueueService::isPlayingChanged, &loop, [&] {
        if (!queue.isPlaying())
            loop.quit();
    });
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
    const double cpuBefore = benchProcessCpuMs();
    const double serverBefore = server.processorMs();
    test::await(queue.load(units, config, std::nullopt, true));
    if (queue.isPlaying())
        loop.exec();
    round.cpuMs = benchProcessCpuMs() - cpuBefore;
    round.serverCpuMs = server.processorMs() - serverBefore;
    if (queue.isPlaying())
        return round;
    if (!recorded) {
        round.complete = true;
        return round;
    }
    const QList<float> heard = monitor.samplesUntilNow();
    qint64 from = 0;
    qint64 firstStart = 0;
    qint64 previousEnd = 0;
    for (qint64 track = 0; track < plan.count(); ++track) {
        const PcmBuffer &clip = plan.tracks[track].kind == TrackKind::zh ? chineseClip : englishClip;
        const test::MonitorRecording::Placement placed = test::MonitorRecording::locate(heard, clip.samples, from);
        if (!placed.found)
            return round;
        if (track == 0) {
            firstStart = placed.start;
            round.lostAtFirstStart = placed.lostAtStart;
        } else {
            const qint64 pause = PracticeQueuePlan::gap(plan.tracks[track - 1], plan.tracks[track], config);
            const double beyondMs = double(placed.start - previousEnd) * 1000.0 / kSinkBenchRate - double(pause);
            const bool wordChange = plan.tracks[track - 1].unitId != plan.tracks[track].unitId;
            (wordChange ? round.wordChangeMs : round.trackChangeMs).push_back(beyondMs);
            round.lostAtStarts = std::max(round.lostAtStarts, placed.lostAtStart);
            round.joined.append(QList<float>(qsizetype(pause * kSinkBenchRate / 1000), 0.0f));
        }
        round.joined.append(clip.samples);
        round.lostAtEnds = std::max(round.lostAtEnds, placed.lostAtEnd);
        previousEnd = placed.start + clip.frameCount();
        from = placed.start + 1;
    }
    round.seconds = double(previousEnd - firstStart) / kSinkBenchRate;
    round.complete = true;
    queue.stop();
    return round;
}

// Milliseconds from a press to the clip's first sound at the monitor: the application's player, or
// `paplay` of the same samples, each started at the press.
double sinkBenchPressMs(const test::SoundServer &server, test::MonitorRecording &monitor, bool withPaplay)
{
    // A press finds its clip decoded in the cache.
    const PcmBuffer clip = Mp3Decoder::decodeFile(sinkBenchClipPath(QStringLiteral("tone-440hz-24k.mp3")));
    const qint64 from = monitor.samplesUntilNow(std::chrono::milliseconds(0)).size();
    QElapsedTimer pressed;
    PcmPlayer player;
    bool ended = false;
    QObject::connect(&player, &PcmPlaying::playedBack, [&] { ended = true; });
    BenchPaplay paplay;
    pressed.start();
    if (withPaplay) {
        paplay.start(server, clip.samples, kSinkBenchRate);
    } else {
        player.load(clip);
        player.playFromStart();
    }
    // The player's start comes back through the event loop, which runs while the monitor is read.
    qint64 heard = -1;
    while (heard < 0 && pressed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        heard = monitor.waitForSound(from, std::chrono::milliseconds(1));
    }
    const double ms = double(pressed.nsecsElapsed()) / 1e6;
    if (withPaplay)
        paplay.finish();
    else
        test::waitFor([&] { return ended; }, 5000);
    // The clip's sound out of the monitor's way before the next press.
    static_cast<void>(monitor.samplesUntilNow(std::chrono::milliseconds(300)));
    return heard < 0 ? -1.0 : ms;
}

QList<PracticeAudioUnit> sinkBenchUnits(int count)
{
    QList<PracticeAudioUnit> units;
    for (int i = 0; i < count; ++i)
        units.append({ QStringLiteral("w%1").arg(i), QStringLiteral("word %1").arg(i), QStringLiteral("词%1").arg(i) });
    return units;
}

void BM_ListeningOnSink(benchmark::State &state)
{
    // The round's clips are placed sample for sample, which PipeWire's resampling server does not keep.
    const std::unique_ptr<test::SoundServer> started
        = benchStartSoundServer(state, kSinkBenchRate, test::SoundServer::Kind::pulseAudio);
    if (!started)
        return;
    const test::SoundServer &server = *started;
    const QList<PracticeAudioUnit> units = sinkBenchUnits(benchCount(12, 2));
    PracticeConfig continuous;
    continuous.queueLoop = QueueLoopMode::off;
    PracticeConfig withGap = continuous;
    withGap.repeatPerWord = 2;
    withGap.repeatGapSeconds = 0.3;

    SinkBenchRound atContinuous;
    SinkBenchRound atGap;
    double cpuMs = 0.0;
    double serverCpuMs = 0.0;
    BenchPlayerCpu paplayCpu;
    std::vector<double> pressMs;
    std::vector<double> paplayPressMs;
    for (auto _ : state) {
        atContinuous = sinkBenchRound(server, units, continuous, true);
        atGap = sinkBenchRound(server, units, withGap, true);
        const SinkBenchRound unrecorded = sinkBenchRound(server, units, continuous, false);
        if (!atContinuous.complete || !atGap.complete || !unrecorded.complete) {
            state.SkipWithError("a clip of the round was not heard");
            return;
        }
        cpuMs = unrecorded.cpuMs;
        serverCpuMs = unrecorded.serverCpuMs;
        paplayCpu = benchPaplayCpuMs(server, atContinuous.joined, kSinkBenchRate);
        test::MonitorRecording monitor(server, kSinkBenchRate);
        if (!monitor.start()) {
            state.SkipWithError("the monitor recorded nothing");
            return;
        }
        for (int press = 0; press < benchCount(7, 1); ++press) {
            pressMs.push_back(sinkBenchPressMs(server, monitor, false));
            paplayPressMs.push_back(sinkBenchPressMs(server, monitor, true));
        }
    }
    const auto maxOf = [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    const auto maxAbsOf = [](const std::vector<double> &values) {
        double most = 0.0;
        for (const double value : values)
            most = std::max(most, std::abs(value));
        return most;
    };
    state.counters["word_gap_p50_ms"] = sinkBenchMedian(atContinuous.wordChangeMs);
    state.counters["word_gap_max_ms"] = maxOf(atContinuous.wordChangeMs);
    state.counters["track_gap_p50_ms"] = sinkBenchMedian(atContinuous.trackChangeMs);
    state.counters["track_gap_max_ms"] = maxOf(atContinuous.trackChangeMs);
    std::vector<double> setGap = atGap.wordChangeMs;
    setGap.insert(setGap.end(), atGap.trackChangeMs.begin(), atGap.trackChangeMs.end());
    state.counters["set_gap_max_error_ms"] = maxAbsOf(setGap);
    state.counters["lost_first_start"] = double(std::max(atContinuous.lostAtFirstStart, atGap.lostAtFirstStart));
    state.counters["lost_starts"] = double(std::max(atContinuous.lostAtStarts, atGap.lostAtStarts));
    state.counters["lost_ends"] = double(std::max(atContinuous.lostAtEnds, atGap.lostAtEnds));
    const double per10s = 10.0 / std::max(0.001, atContinuous.seconds);
    state.counters["cpu_ms_per_10s"] = cpuMs * per10s;
    state.counters["paplay_cpu_ms_per_10s"] = paplayCpu.playerMs * per10s;
    // The server's share, counted in its clock ticks, and the two together against paplay's road.
    state.counters["server_cpu_ms_per_10s"] = serverCpuMs * per10s;
    state.counters["paplay_server_cpu_ms_per_10s"] = paplayCpu.serverMs * per10s;
    state.counters["with_server_ratio"]
        = (cpuMs + serverCpuMs) / std::max(0.001, paplayCpu.playerMs + paplayCpu.serverMs);
    state.counters["press_p50_ms"] = sinkBenchMedian(pressMs);
    state.counters["paplay_press_p50_ms"] = sinkBenchMedian(paplayPressMs);
}

BENCHMARK(BM_ListeningOnSink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
