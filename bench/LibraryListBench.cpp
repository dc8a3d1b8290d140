// The library screen with a 10,000-word group read from a real cache store while the server stays
// silent: the time from picking the group to the first frame with cards (split into the cache read,
// the list model and the delegates) and the frame times of scrolling through it all, each against a
// bare ListView of 10,000 strings.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Library/LibraryWordListModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchPercentile.h"
#include "support/Await.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeSyncEngine.h"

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

constexpr int libraryBenchWordCount = 10000;

// Sends no identity: the silent server never looks.
class LibraryBenchHeaders final : public lexo::AuthHeaderInjecting {
public:
    QCoro::Task<void> inject(lexo::HttpRequest &, bool) override { co_return; }
};

QList<lexo::LibraryWordResponse> libraryBenchWords()
{
    QList<lexo::LibraryWordResponse> words;
    words.reserve(libraryBenchWordCount);
    for (int index = 0; index < libraryBenchWordCount; ++index) {
        lexo::LibraryWordResponse word;
        word.id = QStringLiteral("w%1").arg(index);
        word.content = QStringLiteral("word %1").arg(index);
        word.contentType = QStringLiteral("WORD");
        word.meanings = QList<lexo::LibraryMeaning> { { QStringLiteral("n."), QStringLiteral("单词；话语"), 0 } };
        word.pronunciation = lexo::Pronunciation::string(QStringLiteral("/wɜːd/"));
        word.frequency = QStringLiteral("LONGMAN_S1");
        word.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
        word.updatedAt = word.createdAt;
        words.append(word);
    }
    return words;
}

double libraryBenchMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until `done` holds.
void libraryBenchUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct LibraryBenchFrames {
    double first = 0;
    std::vector<double> scroll;
};

// Loads `scene`, runs `start`, waits for `ready` on the loaded item and draws the first frame; then
// scrolls the list named "wordList" four rows per frame to the end, each step laid out and drawn.
LibraryBenchFrames libraryBenchRun(QQmlEngine &engine, const QByteArray &scene, const QVariantMap &properties,
    const std::function<void()> &start, const std::function<bool(QQuickItem *)> &ready)
{
    QQmlComponent component(&engine);
    component.setData(scene, QUrl(QStringLiteral("qrc:/bench/LibraryListScene.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    if (!root)
        qFatal("the library bench scene did not load: %s", qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(900, 800);
    root->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();

    LibraryBenchFrames frames;
    QElapsedTimer timer;
    timer.start();
    start();
    libraryBenchUntil([&] { return ready(root); });
    (void)window.grabWindow();
    frames.first = libraryBenchMs(timer);

    QQuickItem *list
        = root->objectName() == u"wordList" ? root : root->findChild<QQuickItem *>(QStringLiteral("wordList"));
    for (int index = 0; list && index < libraryBenchWordCount; index += 4) {
        timer.restart();
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1)); // Beginning
        (void)window.grabWindow();
        frames.scroll.push_back(libraryBenchMs(timer));
    }
    root->setParentItem(nullptr);
    return frames;
}

const QByteArray libraryBenchScreen = R"(
import QtQuick
import Lexo.Features.Library

LibraryView {
    required property LibraryViewModel model
    width: 900
    height: 800
    viewModel: model
}
)";

const QByteArray libraryBenchBare = R"(
import QtQuick

ListView {
    id: list
    property var words: []
    objectName: "wordList"
    width: 900
    height: 800
    model: list.words
    delegate: Text {
        required property string modelData
        text: modelData
    }
}
)";

// Needs OpenGL: run under Xvfb with QT_QPA_PLATFORM=xcb (scripts/bench.sh does).
void BM_LibraryListFrame(benchmark::State &state)
{
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs an OpenGL window: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    lexo::BenchCardEnvironment environment;

    // The server holds every request unanswered.
    lexo::test::LoopbackServer server;
    server.setHandler([](const lexo::test::LoopbackServer::Request &) {
        lexo::test::LoopbackServer::Response silent = lexo::test::LoopbackServer::Response::json(200, "{}");
        silent.delayMs = 3600 * 1000;
        return silent;
    });
    LibraryBenchHeaders headers;
    lexo::ApiClient client(server.baseUrl(), headers, lexo::ApiClient::makeShortSession());
    lexo::LibraryApiClient api(client);

    const lexo::LibraryGroupResponse inbox
        = lexo::test::libGroup(QStringLiteral("inbox"), QStringLiteral("收集箱"), true);
    const lexo::LibraryGroupResponse big
        = lexo::test::libGroup(QStringLiteral("big"), QStringLiteral("一万个词"), false);
    const QList<lexo::LibraryWordResponse> words = libraryBenchWords();
    QStringList plain;
    for (const lexo::LibraryWordResponse &word : words)
        plain.append(word.content + QStringLiteral(" 单词；话语 S1"));

    double readMs = 0;
    double modelMs = 0;
    double cardsFirstMs = 0;
    double bareFirstMs = 0;
    std::vector<double> cardsFrames;
    std::vector<double> bareFrames;
    for (auto _ : state) {
        lexo::test::TempFolder folder;
        std::unique_ptr<lexo::LibraryCacheStore> cache
            = lexo::LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
        if (!cache)
            qFatal("no cache store");
        lexo::test::await(cache->replaceGroups({ inbox, big }));
        lexo::test::await(cache->replaceWords(words, big.id));

        // The parts, one by one.
        QElapsedTimer timer;
        timer.start();
        const QList<lexo::LibraryWordResponse> read = lexo::test::await(cache->cachedWords(big.id));
        readMs += libraryBenchMs(timer);
        lexo::LibraryWordListModel listModel;
        timer.restart();
        listModel.setWords(read, {}, std::nullopt);
        modelMs += libraryBenchMs(timer);

        // The screen: the inbox is shown first; picking the big group is the click.
        lexo::test::FakeSyncEngine sync;
        lexo::test::ManualClock clock;
        lexo::LibraryViewModel model(api, sync, nullptr, nullptr, cache.get(), environment.defaults, clock);
        lexo::test::await(model.loadGroups(false));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        lexo::LexoIcon::installProvider(engine);
        const LibraryBenchFrames cards = libraryBenchRun(
            engine, libraryBenchScreen, { { QStringLiteral("model"), QVariant::fromValue(&model) } },
            [&model, &big] { model.selectGroup(big.id); },
            [](QQuickItem *root) {
                auto *list = root->findChild<QQuickItem *>(QStringLiteral("wordList"));
                return list && list->isVisible() && list->property("count").toInt() == libraryBenchWordCount;
            });
        const LibraryBenchFrames bare = libraryBenchRun(
            engine, libraryBenchBare, {}, [] {},
            [&plain](QQuickItem *root) {
                if (root->property("count").toInt() == 0)
                    root->setProperty("words", plain);
                return root->property("count").toInt() == libraryBenchWordCount;
            });
        cardsFirstMs += cards.first;
        bareFirstMs += bare.first;
        cardsFrames.insert(cardsFrames.end(), cards.scroll.begin(), cards.scroll.end());
        bareFrames.insert(bareFrames.end(), bare.scroll.begin(), bare.scroll.end());
    }
    const double runs = double(state.iterations());
    state.counters["read_ms"] = readMs / runs;
    state.counters["model_ms"] = modelMs / runs;
    state.counters["first_frame_ms"] = cardsFirstMs / runs;
    state.counters["bare_first_frame_ms"] = bareFirstMs / runs;
    state.counters["first_frame_ratio"] = cardsFirstMs / std::max(bareFirstMs, 1e-3);
    const double cardsP95 = lexo::benchPercentile(cardsFrames, 0.95);
    const double bareP95 = lexo::benchPercentile(bareFrames, 0.95);
    state.counters["frame_p50_ms"] = lexo::benchPercentile(cardsFrames, 0.5);
    state.counters["frame_p95_ms"] = cardsP95;
    state.counters["frame_max_ms"] = lexo::benchPercentile(cardsFrames, 1.0);
    state.counters["bare_frame_p50_ms"] = lexo::benchPercentile(bareFrames, 0.5);
    state.counters["bare_frame_p95_ms"] = bareP95;
    state.counters["bare_frame_max_ms"] = lexo::benchPercentile(bareFrames, 1.0);
    state.counters["frame_p95_ratio"] = cardsP95 / std::max(bareP95, 1e-3);
}

} // namespace

BENCHMARK(BM_LibraryListFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
