// The sound server's processor time while the typing drill is typed at 8 and at 30 keys a second,
// with key sound on and off, on a server of the bench's own of each kind (PulseAudio, and PipeWire
// with its PulseAudio server): the keys' clicks through the application's own voice for clicks
// (KeystrokeSoundService over PcmPlayer), and, as the drill does, each finished word read aloud on a
// player of its own (every sixth key). The server's time is read from each of its threads'
// schedstat (SoundServer::processorMs). Nothing records the sink, which would cost the server too.
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoServices/audio/KeystrokeSoundService.h"
#include "bench/BenchRuns.h"

#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace lexo;

constexpr int kKeyClickBenchWordKeys = 6;

// What `keys` keys at `perSecond` cost the server: its processor milliseconds from the first key until
// the last word read aloud has been played.
double keyClickBenchServerMs(const test::SoundServer &server, bool keySound, bool readAloud, int keys, int perSecond)
{
    const PcmBuffer word = Mp3Decoder::decodeFile(QStringLiteral(LEXO_SOURCE_TREE "/tests/data/audio/hello.mp3"));
    KeystrokeSoundService sounds([] { return std::make_unique<PcmPlayer>(); });
    PcmPlayer reader;
    reader.load(word);
    int readsOut = 0;
    QObject::connect(&reader, &PcmPlaying::playedBack, [&readsOut] { --readsOut; });
    QObject::connect(&reader, &PcmPlaying::playbackFailed, [&readsOut] { --readsOut; });
    const double before = server.processorMs();
    QDeadlineTimer next(0, Qt::PreciseTimer);
    for (int key = 1; key <= keys; ++key) {
        while (!next.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::usleep(500);
        }
        next = QDeadlineTimer(1000 / perSecond, Qt::PreciseTimer);
        if (keySound)
            sounds.playClick();
        if (readAloud && key % kKeyClickBenchWordKeys == 0) {
            // A word still being read is cut by the next, as the drill's is.
            readsOut = 1;
            reader.playFromStart();
        }
    }
    test::waitFor([&readsOut] { return readsOut <= 0; }, 10000);
    return server.processorMs() - before;
}

// Arguments: the server's kind (0 PulseAudio, 1 PipeWire) and keys a second. Counters: the server's
// processor milliseconds per 200 keys with key sound on and off, their ratio, and the same with no
// word read aloud (the clicks alone against a server that plays nothing).
void BM_KeyClicksOnSink(benchmark::State &state)
{
    const auto kind = state.range(0) == 0 ? test::SoundServer::Kind::pulseAudio : test::SoundServer::Kind::pipeWire;
    const int perSecond = int(state.range(1));
    if (const QString missing = test::SoundServer::missingTool(kind); !missing.isEmpty()) {
        state.SkipWithError((missing.toStdString() + " is not installed").c_str());
        return;
    }
    test::SoundServer server(kind);
    if (!server.start()) {
        state.SkipWithError(server.errorString().toStdString().c_str());
        return;
    }
    test::SoundServer::connectThisProcess({ &server });
    const int keys = benchCount(200, 12);
    const double per200 = 200.0 / keys;
    double on = 0.0;
    double off = 0.0;
    double clicksOnly = 0.0;
    double quiet = 0.0;
    for (auto _ : state) {
        on += keyClickBenchServerMs(server, true, true, keys, perSecond);
        off += keyClickBenchServerMs(server, false, true, keys, perSecond);
        clicksOnly += keyClickBenchServerMs(server, true, false, keys, perSecond);
        quiet += keyClickBenchServerMs(server, false, false, keys, perSecond);
    }
    const double runs = double(state.iterations());
    state.counters["on_server_ms_per_200_keys"] = on / runs * per200;
    state.counters["off_server_ms_per_200_keys"] = off / runs * per200;
    state.counters["on_off_ratio"] = on / std::max(off, 0.001);
    state.counters["clicks_only_server_ms_per_200_keys"] = clicksOnly / runs * per200;
    state.counters["nothing_server_ms_per_200_keys"] = quiet / runs * per200;
}

BENCHMARK(BM_KeyClicksOnSink)
    ->ArgsProduct({ { 0, 1 }, { 8, 30 } })
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
