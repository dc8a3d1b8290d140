// The capture screen while a turn streams, over a timeline of 0 and of 200 finished turns: the time
// from a partial reaching the view model to its headword laid out on the live turn, and the frame
// times of drawing each partial. The 200-turn run should stay within 1.2 times the empty one.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchScene.h"
#include "support/Await.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSystemSpeech.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int captureScreenBenchPartials = 120;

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

struct CaptureScreenBenchRun {
    std::vector<double> laidOut; // partial pushed → headword text laid out
    std::vector<double> frames; // partial pushed → frame drawn
};

// The services the screen reaches, fakes where they would talk to the outside.
struct CaptureScreenBenchServices {
    lexo::test::TempSettings temp;
    lexo::SettingsUserDefaults defaults { temp.settings() };
    lexo::test::FakeSystemSpeech speech;
    lexo::AudioPlaybackService audio { defaults, speech, [](lexo::ApiClient &) { return nullptr; } };
    lexo::ReviewPromptService review { defaults };
    lexo::test::FakeLibraryGroups library;
    lexo::test::FakeMobileCapture mobile;
    lexo::test::FakeAudioSettingsSync settingsSync;
    lexo::test::FakeReviewRequester requester;
    lexo::test::FakeVoiceCapture voice;
    lexo::PlaybackUtterance utterance { audio };
    lexo::AudioAccentSetting accent { defaults };
};

// One screen over `turns` finished turns; a turn is submitted and `captureScreenBenchPartials`
// partials stream in, each with a new headword and a translation.
CaptureScreenBenchRun captureScreenBenchStream(int turns)
{
    CaptureScreenBenchServices services;
    lexo::PlaybackUtterance::install(&services.utterance);
    lexo::AudioAccentSetting::install(&services.accent);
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
    lexo::test::await(rig.vm().restoreTimeline());

    lexo::CaptureView view(rig.vm(), services.mobile, services.library, services.voice, &services.settingsSync, nullptr,
        &services.requester, services.review, services.audio, services.defaults, rig.reporter);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    QQmlComponent component(&engine);
    component.setData(captureScreenBenchScene, QUrl(QStringLiteral("qrc:/bench/CaptureScreenScene.qml")));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({ { QStringLiteral("captureView"), QVariant::fromValue(&view) } }));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    if (!root)
        qFatal("the capture bench scene did not load: %s", qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(900, 700);
    root->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();

    rig.vm().setInputText(QStringLiteral("word"));
    rig.vm().submit(lexo::CaptureEntryPoint::main);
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
        headword = lexo::benchFindVisible(root, QStringLiteral("liveHeadword"));
        return headword != nullptr;
    });
    (void)window.grabWindow();

    CaptureScreenBenchRun run;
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
        (void)window.grabWindow();
        run.frames.push_back(lexo::benchMs(timer));
    }
    rig.vm().cancelTranslation();
    root->setParentItem(nullptr);
    lexo::AudioAccentSetting::install(nullptr);
    lexo::PlaybackUtterance::install(nullptr);
    return run;
}

// Both timelines in one run, so that the ratio compares like with like on the same machine state.
// The frame times need OpenGL: under xvfb-run with QT_QPA_PLATFORM=xcb (scripts/bench.sh does);
// offscreen they are software frames.
void BM_CaptureScreenStreamingFrame(benchmark::State &state)
{
    lexo::LexoFonts::install();
    lexo::test::FakeAccessibilitySettings accessibility;
    lexo::LexoMotion motion(accessibility);
    lexo::LexoMotion::install(&motion);
    std::vector<double> emptyLaidOut;
    std::vector<double> fullLaidOut;
    std::vector<double> emptyFrames;
    std::vector<double> fullFrames;
    for (auto _ : state) {
        const CaptureScreenBenchRun empty = captureScreenBenchStream(0);
        const CaptureScreenBenchRun full = captureScreenBenchStream(200);
        emptyLaidOut.insert(emptyLaidOut.end(), empty.laidOut.begin(), empty.laidOut.end());
        fullLaidOut.insert(fullLaidOut.end(), full.laidOut.begin(), full.laidOut.end());
        emptyFrames.insert(emptyFrames.end(), empty.frames.begin(), empty.frames.end());
        fullFrames.insert(fullFrames.end(), full.frames.begin(), full.frames.end());
    }
    const double emptyMedian = lexo::benchPercentile(emptyLaidOut, 0.5);
    const double fullMedian = lexo::benchPercentile(fullLaidOut, 0.5);
    state.counters["laid_out_0_ms"] = emptyMedian;
    state.counters["laid_out_200_ms"] = fullMedian;
    state.counters["laid_out_ratio"] = fullMedian / std::max(emptyMedian, 1e-6);
    state.counters["frame_0_p50_ms"] = lexo::benchPercentile(emptyFrames, 0.5);
    state.counters["frame_0_p95_ms"] = lexo::benchPercentile(emptyFrames, 0.95);
    state.counters["frame_200_p50_ms"] = lexo::benchPercentile(fullFrames, 0.5);
    state.counters["frame_200_p95_ms"] = lexo::benchPercentile(fullFrames, 0.95);
    lexo::LexoMotion::install(nullptr);
}

} // namespace

BENCHMARK(BM_CaptureScreenStreamingFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
