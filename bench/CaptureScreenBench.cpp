// The capture screen while a turn streams, over a timeline of 0 and of 200 finished turns: the time
// from a partial reaching the view model to its headword laid out on the live turn, and the frame
// times of drawing each partial. The 200-turn run should stay within 1.2 times the empty one.
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/CaptureViewServices.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"
#include "support/Await.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QElapsedTimer>
#include <QQuickItem>

#include <benchmark/benchmark.h>

namespace {

const int captureScreenBenchPartials = lexo::benchCount(120, 10);

const QByteArray captureScreenBenchScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Capture

Rectangle {
    required property CaptureView captureView
    width: 900
    height: 700
    color: LexoColor.background

    CaptureScreen {
        anchors.fill: parent
        view: captureView
    }
}
)";

// The services the screen reaches, fakes where they would talk to the outside.
struct CaptureScreenBenchServices : lexo::test::CaptureViewServices {
    lexo::test::FakeReviewRequester requester;
    lexo::test::FakeVoiceCapture voice;
};

// One screen over `turns` finished turns; a turn is submitted and `captureScreenBenchPartials`
// partials stream in, each with a new headword and a translation.
lexo::BenchStreamRun captureScreenBenchStream(int turns)
{
    CaptureScreenBenchServices services;
    lexo::test::CaptureRig rig;
    QList<lexo::CaptureTurnWire> timeline;
    for (int n = 0; n < turns; ++n) {
        lexo::CaptureTurnWire turn = lexo::test::wire(
            QStringLiteral("t%1").arg(n), 1'700'000'000'000.0 + n * 1000.0, QStringLiteral("word %1").arg(n));
        turn.translation = QStringLiteral("译文 %1").arg(n);
        turn.meanings = QList<lexo::TranslationMeaning> { { QStringLiteral("n."), QStringLiteral("意思") } };
        timeline.append(turn);
    }
    rig.sync.timeline = timeline;
    lexo::test::await(rig.timeline().restore());

    lexo::CaptureView view(rig.vm(), services.library, services.voice, &services.settingsSync, nullptr,
        &services.requester, services.review, services.audio, services.defaults, rig.reporter, rig.clock);
    lexo::BenchWindow scene(captureScreenBenchScene, { { QStringLiteral("captureView"), QVariant::fromValue(&view) } });

    rig.queue().setInputText(QStringLiteral("word"));
    rig.queue().submit(lexo::CaptureEntryPoint::main);
    lexo::test::FakeEventStream<lexo::test::Event> stream = rig.translation.streams.last();
    const auto partialNumbered = [](int index) {
        lexo::TranslatePartial partial;
        partial.word = QStringLiteral("word%1").arg(index);
        partial.translation = QStringLiteral("意思 %1").arg(index);
        return partial;
    };
    // The first partial turns the live turn to streaming; its headword is looked up once.
    stream.push(lexo::test::Event::partial(partialNumbered(-1)));
    QQuickItem *headword = nullptr;
    lexo::benchUntil([&] {
        headword = lexo::benchFindVisible(scene.root, QStringLiteral("liveHeadword"));
        return headword != nullptr;
    });
    (void)scene.window.grabWindow();

    lexo::BenchStreamRun run;
    QElapsedTimer timer;
    for (int index = 0; index < captureScreenBenchPartials; ++index) {
        const lexo::TranslatePartial partial = partialNumbered(index);
        const QString word = *partial.word;
        timer.start();
        stream.push(lexo::test::Event::partial(partial));
        lexo::benchUntil([&] { return headword->property("text").toString() == word; });
        // Reading the text's size lays it out.
        benchmark::DoNotOptimize(headword->implicitWidth());
        run.laidOut.push_back(lexo::benchMs(timer));
        (void)scene.window.grabWindow();
        run.frames.push_back(lexo::benchMs(timer));
    }
    rig.queue().cancelTranslation();
    return run;
}

// Both timelines in one run, so that the ratio compares like with like on the same machine state.
// The frame times need OpenGL: under xvfb-run with QT_QPA_PLATFORM=xcb (scripts/bench.sh does);
// offscreen they are software frames.
void BM_CaptureScreenStreamingFrame(benchmark::State &state)
{
    lexo::BenchCardEnvironment environment;
    lexo::BenchStreamComparison comparison;
    for (auto _ : state)
        comparison.add(captureScreenBenchStream(0), captureScreenBenchStream(200));
    comparison.report(state, 200);
}

} // namespace

BENCHMARK(BM_CaptureScreenStreamingFrame)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(3));
