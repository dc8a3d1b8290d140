// The system voice as a sound server's sink hears it: a PulseAudio daemon of the bench's own with a
// null sink (16 kHz mono float, libflite's own format), its monitor recorded at 20 ms latency. For
// each word of a fixed list, a press (`speak`) to the word's first sound at the monitor, and whether
// every word was heard; by libflite on the application's output, and through a speech-dispatcher of
// the bench's own (espeak-ng) where one is installed.
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/SpeechSynthesizer.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchRuns.h"

#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/SpeechDispatcherDaemon.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace lexo;

constexpr int kSystemVoiceBenchRate = 16000;

const QStringList systemVoiceBenchWords = { QStringLiteral("hello"), QStringLiteral("house"), QStringLiteral("word"),
    QStringLiteral("How are you doing today?"), QStringLiteral("pronunciation"), QStringLiteral("apple") };

// Presses every word of the list in turn, each once the one before was spoken; the milliseconds from
// each press to its first sound at the monitor, -1 for a word not heard.
std::vector<double> systemVoiceBenchPresses(SpeechSynthesizer &synthesizer, test::MonitorRecording &monitor)
{
    std::vector<double> presses;
    quint64 last = 0;
    bool ended = false;
    QObject::connect(&synthesizer, &SpeechSynthesizing::utteranceEnded, [&](quint64 utterance) {
        if (utterance == last)
            ended = true;
    });
    for (int round = 0; round < benchCount(5, 1); ++round) {
        for (const QString &word : systemVoiceBenchWords) {
            const qint64 from = monitor.samplesUntilNow(std::chrono::milliseconds(0)).size();
            ended = false;
            QElapsedTimer pressed;
            pressed.start();
            last = synthesizer.speak(word, QStringLiteral("en-US"));
            // The synthesised word comes back through the event loop, which runs between short waits.
            qint64 heard = -1;
            test::waitFor(
                [&] {
                    heard = monitor.waitForSound(from, std::chrono::milliseconds(5));
                    return heard >= 0;
                },
                5000);
            presses.push_back(heard < 0 ? -1.0 : double(pressed.nsecsElapsed()) / 1e6);
            test::waitFor([&] { return ended; }, 20000);
            // The word's sound out of the monitor's way before the next press.
            static_cast<void>(monitor.samplesUntilNow(std::chrono::milliseconds(300)));
        }
    }
    return presses;
}

void systemVoiceBenchReport(benchmark::State &state, const std::vector<double> &presses)
{
    const auto unheard = std::count(presses.begin(), presses.end(), -1.0);
    std::vector<double> heard;
    std::copy_if(presses.begin(), presses.end(), std::back_inserter(heard), [](double ms) { return ms >= 0.0; });
    state.counters["words"] = double(presses.size());
    state.counters["unheard"] = double(unheard);
    state.counters["press_p50_ms"] = heard.empty() ? 0.0 : benchPercentile(heard, 0.5);
    state.counters["press_max_ms"] = heard.empty() ? 0.0 : *std::max_element(heard.begin(), heard.end());
    if (unheard > 0)
        state.SkipWithError("a word of the list was not heard");
}

void BM_SystemVoicePress(benchmark::State &state)
{
    const bool throughDaemon = state.range(0) == 1;
    if (throughDaemon && !test::SpeechDispatcherDaemon::isInstalled()) {
        state.SkipWithError("speech-dispatcher with espeak-ng is not installed");
        return;
    }
    test::SoundServer server;
    server.setSinkFormat(kSystemVoiceBenchRate, 1);
    if (!server.start()) {
        state.SkipWithError(server.errorString().toStdString().c_str());
        return;
    }
    test::SoundServer::connectThisProcess({ &server });
    test::SpeechDispatcherDaemon daemon(server);
    if (throughDaemon && !daemon.start()) {
        state.SkipWithError(daemon.errorString().toStdString().c_str());
        return;
    }
    test::MonitorRecording monitor(server, kSystemVoiceBenchRate);
    if (!monitor.start()) {
        state.SkipWithError("the monitor recorded nothing");
        return;
    }
    std::vector<double> presses;
    for (auto _ : state) {
        SpeechSynthesizer synthesizer(std::make_unique<PcmPlayer>(),
            throughDaemon ? SpeechDispatcherVoice::Place::socket(daemon.socketPath())
                          : SpeechDispatcherVoice::Place::none());
        presses = systemVoiceBenchPresses(synthesizer, monitor);
    }
    systemVoiceBenchReport(state, presses);
}

// 0: libflite on the application's output; 1: through a speech-dispatcher.
BENCHMARK(BM_SystemVoicePress)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
