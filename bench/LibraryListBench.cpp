// The library screen with a 10,000-word group read from a real cache store while the server stays
// silent, against a bare ListView given the same 10,000 words as strings: the time from picking the
// group to the first frame that shows its rows, the time until every row is modelled and drawn, and
// the frame times of scrolling through it all. The cache read and the list model are also timed on
// their own, and so is the GUI thread's processor time up to the first frame and of each scroll
// step, which holds still while other programs load the machine.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Library/LibraryWordListModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchRuns.h"
#include "support/Await.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeSyncEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LEXO_LIBRARY_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int libraryBenchWordCount = lexo::benchCount(10000, 200);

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

// The processor time this thread has used, in milliseconds: unlike the clock on the wall, it does
// not grow while other programs hold the processors. Read from the thread's own clock, which counts
// to the nanosecond, so that a single frame's share is measured too.
double libraryBenchThreadMs()
{
    timespec used {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// This thread's processor time in the kernel (ms) and its page faults so far: a frame that touches new
// memory pays for each fresh page there, in the thread's processor time but in no instruction count.
struct LibraryBenchKernel {
    double systemMs = 0;
    long faults = 0;
};

LibraryBenchKernel libraryBenchThreadKernel()
{
    rusage used {};
    getrusage(RUSAGE_THREAD, &used);
    return { double(used.ru_stime.tv_sec) * 1e3 + double(used.ru_stime.tv_usec) / 1e3,
        used.ru_minflt + used.ru_majflt };
}

// Runs the event loop until `done` holds, sleeping while no event is due: a wait for another thread
// (the cache read) then costs this thread no processor time, as the bare list, which waits for
// nothing, spends none either.
void libraryBenchUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until the window has drawn no frame for 150 ms (at most 3 s): the frames its
// showing asked for are done before the click.
void libraryBenchSettle(QQuickWindow &window)
{
    // Shared with the connection: with a render thread each swap reaches the GUI thread as a queued
    // call, and one queued before the disconnect still runs after this returns.
    const auto sinceFrame = std::make_shared<QElapsedTimer>();
    sinceFrame->start();
    QElapsedTimer total;
    total.start();
    const QMetaObject::Connection counting
        = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [sinceFrame] { sinceFrame->restart(); });
    while (sinceFrame->elapsed() < 150 && total.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(counting);
}

struct LibraryBenchFrames {
    // The items that make up the first row's card, visible or not, and the visible ones alone:
    // each visible one is at least one node of the scene graph.
    int cardItems = 0;
    int cardVisibleItems = 0;
    // From the click to the first rows in the list's model.
    double rows = 0;
    // The GUI thread's processor time over that span.
    double rowsThread = 0;
    // From the click to the first frame with rows drawn.
    double first = 0;
    // The GUI thread's processor time over that span.
    double firstThread = 0;
    // Of that, the time in the kernel, and the page faults over that span.
    double firstSystem = 0;
    long firstFaults = 0;
    // From the click to the first frame with every row in the list's model.
    double whole = 0;
    std::vector<double> scroll;
    // Whether the window was drawn by the software scene graph.
    bool software = false;
    // The GUI thread's processor time of each scroll step.
    std::vector<double> scrollThread;
};

// The list named "wordList" in `root`, or `root` itself.
QQuickItem *libraryBenchList(QQuickItem *root)
{
    return root->objectName() == u"wordList" ? root : root->findChild<QQuickItem *>(QStringLiteral("wordList"));
}

// How many rows of the shown list have a visible delegate.
int libraryBenchDrawnRows(QQuickItem *root)
{
    QQuickItem *list = libraryBenchList(root);
    auto *content = list && list->isVisible() ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return 0;
    const QList<QQuickItem *> rows = content->childItems();
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const QQuickItem *row) { return row->isVisible(); }));
}

// The card of the list's first row, or null when the rows are not cards.
const QQuickItem *libraryBenchFirstCard(QQuickItem *root)
{
    QQuickItem *list = libraryBenchList(root);
    auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return nullptr;
    for (const QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || row->property("index").toInt() != 0)
            continue;
        for (const QQuickItem *card : row->childItems()) {
            if (card->objectName().startsWith(u"wordCard:"))
                return card;
        }
    }
    return nullptr;
}

// Under callgrind (valgrind --tool=callgrind, instrumenting from the start), the instructions of every
// thread from the click to the first frame with rows, dumped as "<name> first frame" (`totals:` in
// each dump); the scroll is left out there. Nothing elsewhere.
void libraryBenchCountFrom()
{
#ifdef LEXO_LIBRARY_BENCH_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
}

bool libraryBenchCountedTo(const char *name)
{
#ifdef LEXO_LIBRARY_BENCH_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        const std::string dump = std::string(name) + " first frame";
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
        return true;
    }
#endif
    (void)name;
    return false;
}

// Loads `scene`, runs `start` (the click), waits until the list shows rows and draws that frame,
// waits until it holds all the words and draws again; then scrolls the list four rows per frame to
// the end, each step laid out and drawn.
LibraryBenchFrames libraryBenchRun(QQmlEngine &engine, const char *name, const QByteArray &scene,
    const QVariantMap &properties, const std::function<void(QQuickItem *)> &start)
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
    libraryBenchSettle(window);

    QQuickItem *list = libraryBenchList(root);
    if (!list)
        qFatal("the library bench scene has no word list");
    const auto rowCount = [list] { return list->isVisible() ? list->property("count").toInt() : 0; };
    LibraryBenchFrames frames;
    QElapsedTimer click;
    libraryBenchCountFrom();
    const double threadAtClick = libraryBenchThreadMs();
    const LibraryBenchKernel kernelAtClick = libraryBenchThreadKernel();
    click.start();
    start(root);
    libraryBenchUntil([&] { return rowCount() > 0; });
    frames.rows = libraryBenchMs(click);
    frames.rowsThread = libraryBenchThreadMs() - threadAtClick;
    (void)window.grabWindow();
    frames.first = libraryBenchMs(click);
    frames.firstThread = libraryBenchThreadMs() - threadAtClick;
    const LibraryBenchKernel kernelAtFirst = libraryBenchThreadKernel();
    frames.firstSystem = kernelAtFirst.systemMs - kernelAtClick.systemMs;
    frames.firstFaults = kernelAtFirst.faults - kernelAtClick.faults;
    const bool counted = libraryBenchCountedTo(name);
    if (libraryBenchDrawnRows(root) == 0)
        qFatal("the library bench's first frame drew no rows");
    if (const QQuickItem *card = libraryBenchFirstCard(root)) {
        frames.cardItems = lexo::test::itemCount(card, false);
        frames.cardVisibleItems = lexo::test::itemCount(card, true);
    }
    libraryBenchUntil([&] { return rowCount() == libraryBenchWordCount; });
    (void)window.grabWindow();
    frames.whole = libraryBenchMs(click);

    QElapsedTimer timer;
    for (int index = 0; index < (counted ? 0 : libraryBenchWordCount); index += 4) {
        timer.restart();
        const double threadAtStep = libraryBenchThreadMs();
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1)); // Beginning
        (void)window.grabWindow();
        frames.scroll.push_back(libraryBenchMs(timer));
        frames.scrollThread.push_back(libraryBenchThreadMs() - threadAtStep);
    }
    frames.software = window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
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
    QList<lexo::LibraryWordResponse> inboxWords = words.first(3);
    for (lexo::LibraryWordResponse &word : inboxWords)
        word.id.prepend(QStringLiteral("inbox-"));
    QStringList plain;
    for (const lexo::LibraryWordResponse &word : words)
        plain.append(word.content + QStringLiteral(" 单词；话语 S1"));

    double firstReadMs = 0;
    double readMs = 0;
    double modelMs = 0;
    double cardsFirstMs = 0;
    double bareFirstMs = 0;
    double cardsFirstThreadMs = 0;
    double cardsFirstSystemMs = 0;
    double bareFirstSystemMs = 0;
    double cardsFirstFaults = 0;
    double bareFirstFaults = 0;
    double bareFirstThreadMs = 0;
    double cardsRowsMs = 0;
    double cardsRowsThreadMs = 0;
    double bareRowsMs = 0;
    double cardsWholeMs = 0;
    double bareWholeMs = 0;
    std::vector<double> cardsFrames;
    std::vector<double> bareFrames;
    std::vector<double> cardsFramesThread;
    std::vector<double> bareFramesThread;
    bool software = false;
    int cardItems = 0;
    int cardVisibleItems = 0;
    for (auto _ : state) {
        lexo::test::TempFolder folder;
        std::unique_ptr<lexo::LibraryCacheStore> cache
            = lexo::LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
        if (!cache)
            qFatal("no cache store");
        lexo::test::await(cache->replaceGroups({ inbox, big }));
        lexo::test::await(cache->replaceWords(words, big.id));
        // The inbox shows a few words of its own, so the screen is at rest before the click.
        lexo::test::await(cache->replaceWords(inboxWords, inbox.id));

        // The parts, one by one.
        QElapsedTimer timer;
        timer.start();
        (void)lexo::test::await(cache->firstCachedWords(big.id, lexo::LibraryStore::firstScreenful));
        firstReadMs += libraryBenchMs(timer);
        timer.restart();
        const QList<lexo::LibraryWordResponse> read = lexo::test::await(cache->cachedWords(big.id));
        readMs += libraryBenchMs(timer);
        lexo::LibraryWordListModel listModel;
        timer.restart();
        listModel.setWords(read, {}, std::nullopt);
        modelMs += libraryBenchMs(timer);

        // The screen: the inbox is shown first; picking the big group is the click.
        lexo::test::FakeSyncEngine sync;
        lexo::test::ManualClock clock;
        lexo::test::LibFakeUploads uploads;
        lexo::test::FakeIdentitySession identity;
        lexo::LibraryViewModel model(
            api, uploads, sync, identity, nullptr, nullptr, cache.get(), environment.defaults, clock);
        lexo::test::await(model.loadGroups(false));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        lexo::LexoIcon::installProvider(engine);
        const LibraryBenchFrames cards = libraryBenchRun(engine, "cards", libraryBenchScreen,
            { { QStringLiteral("model"), QVariant::fromValue(&model) } },
            [&model, &big](QQuickItem *) { model.selectGroup(big.id); });
        // The bare list's click hands it the strings already in memory.
        const LibraryBenchFrames bare = libraryBenchRun(
            engine, "bare", libraryBenchBare, {}, [&plain](QQuickItem *root) { root->setProperty("words", plain); });
        software = cards.software;
        cardItems = cards.cardItems;
        cardVisibleItems = cards.cardVisibleItems;
        cardsFirstMs += cards.first;
        bareFirstMs += bare.first;
        cardsFirstThreadMs += cards.firstThread;
        cardsFirstSystemMs += cards.firstSystem;
        bareFirstSystemMs += bare.firstSystem;
        cardsFirstFaults += double(cards.firstFaults);
        bareFirstFaults += double(bare.firstFaults);
        bareFirstThreadMs += bare.firstThread;
        cardsRowsMs += cards.rows;
        cardsRowsThreadMs += cards.rowsThread;
        bareRowsMs += bare.rows;
        cardsWholeMs += cards.whole;
        bareWholeMs += bare.whole;
        cardsFrames.insert(cardsFrames.end(), cards.scroll.begin(), cards.scroll.end());
        bareFrames.insert(bareFrames.end(), bare.scroll.begin(), bare.scroll.end());
        cardsFramesThread.insert(cardsFramesThread.end(), cards.scrollThread.begin(), cards.scrollThread.end());
        bareFramesThread.insert(bareFramesThread.end(), bare.scrollThread.begin(), bare.scrollThread.end());
    }
    // Which scene graph drew the windows: the software one (QT_QUICK_BACKEND=software) or the graphics
    // API's. Asked of a window: QQuickWindow::graphicsApi() names the API asked for in code alone.
    state.SetLabel(software ? "software" : "rhi");
    const double runs = double(state.iterations());
    state.counters["card_items"] = cardItems;
    state.counters["card_visible_items"] = cardVisibleItems;
    state.counters["first_read_ms"] = firstReadMs / runs;
    state.counters["read_ms"] = readMs / runs;
    state.counters["model_ms"] = modelMs / runs;
    state.counters["first_rows_ms"] = cardsRowsMs / runs;
    state.counters["first_rows_gui_cpu_ms"] = cardsRowsThreadMs / runs;
    state.counters["bare_first_rows_ms"] = bareRowsMs / runs;
    state.counters["first_frame_ms"] = cardsFirstMs / runs;
    state.counters["bare_first_frame_ms"] = bareFirstMs / runs;
    state.counters["first_frame_ratio"] = cardsFirstMs / std::max(bareFirstMs, 1e-3);
    state.counters["first_frame_gui_cpu_ms"] = cardsFirstThreadMs / runs;
    state.counters["bare_first_frame_gui_cpu_ms"] = bareFirstThreadMs / runs;
    state.counters["first_frame_gui_sys_ms"] = cardsFirstSystemMs / runs;
    state.counters["bare_first_frame_gui_sys_ms"] = bareFirstSystemMs / runs;
    state.counters["first_frame_gui_faults"] = cardsFirstFaults / runs;
    state.counters["bare_first_frame_gui_faults"] = bareFirstFaults / runs;
    state.counters["first_frame_gui_cpu_ratio"] = cardsFirstThreadMs / std::max(bareFirstThreadMs, 1e-3);
    state.counters["all_rows_ms"] = cardsWholeMs / runs;
    state.counters["bare_all_rows_ms"] = bareWholeMs / runs;
    state.counters["all_rows_ratio"] = cardsWholeMs / std::max(bareWholeMs, 1e-3);
    const double cardsP95 = lexo::benchPercentile(cardsFrames, 0.95);
    const double bareP95 = lexo::benchPercentile(bareFrames, 0.95);
    state.counters["frame_p50_ms"] = lexo::benchPercentile(cardsFrames, 0.5);
    state.counters["frame_p95_ms"] = cardsP95;
    state.counters["frame_max_ms"] = lexo::benchPercentile(cardsFrames, 1.0);
    state.counters["bare_frame_p50_ms"] = lexo::benchPercentile(bareFrames, 0.5);
    state.counters["bare_frame_p95_ms"] = bareP95;
    state.counters["bare_frame_max_ms"] = lexo::benchPercentile(bareFrames, 1.0);
    state.counters["frame_p95_ratio"] = cardsP95 / std::max(bareP95, 1e-3);
    // The same frames in the GUI thread's processor time, which holds still on a loaded machine. On
    // the software scene graph that thread draws too; with OpenGL a render thread may draw instead.
    const double cardsThreadP95 = lexo::benchPercentile(cardsFramesThread, 0.95);
    const double bareThreadP95 = lexo::benchPercentile(bareFramesThread, 0.95);
    state.counters["frame_gui_cpu_p50_ms"] = lexo::benchPercentile(cardsFramesThread, 0.5);
    state.counters["frame_gui_cpu_p95_ms"] = cardsThreadP95;
    state.counters["bare_frame_gui_cpu_p50_ms"] = lexo::benchPercentile(bareFramesThread, 0.5);
    state.counters["bare_frame_gui_cpu_p95_ms"] = bareThreadP95;
    state.counters["frame_gui_cpu_p95_ratio"] = cardsThreadP95 / std::max(bareThreadP95, 1e-3);
}

} // namespace

BENCHMARK(BM_LibraryListFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
