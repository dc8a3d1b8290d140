// The chat screen while an answer streams, below 0 and below 200 earlier messages (100 questions
// and their answers of 20 lines each): the time from a text delta reaching the reply stream to the
// grown answer laid out in its row (through the view model and the message list model), and to the
// frame drawn. The 200-message run should stay within 1.2 times the empty one.
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchScene.h"
#include "support/ManualClock.h"
#include "support/fakes/IdentityFakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

constexpr int chatStreamBenchDeltas = 120;

const QByteArray chatStreamBenchScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Chat

Rectangle {
    required property ChatViewModel chat
    width: 900
    height: 700
    color: LexoColor.background

    AgentRootView {
        anchors.fill: parent
        viewModel: chat
    }
}
)";

// Runs the event loop for `ms`, so that animations (the list settling on its last row) end.
void chatStreamBenchRest(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct ChatStreamBenchRun {
    std::vector<double> laidOut; // delta pushed → the answer's text laid out
    std::vector<double> frames; // delta pushed → frame drawn
};

QString chatStreamBenchAnswer(int turn)
{
    QStringList lines;
    for (int line = 0; line < 20; ++line)
        lines.append(QStringLiteral("Line %1 of answer %2: *run* means to move fast, 跑。").arg(line).arg(turn));
    return lines.join(u'\n');
}

// One screen below `earlier` messages; a question is sent and `chatStreamBenchDeltas` deltas of its
// answer stream in, each one word longer.
ChatStreamBenchRun chatStreamBenchStream(int earlier)
{
    lexo::test::TempSettings temp;
    lexo::SettingsUserDefaults defaults { temp.settings() };
    lexo::test::FakeChatStream stream;
    lexo::test::FakeCrashReporter reporter;
    lexo::test::ManualClock clock;
    lexo::ChatViewModel chat(stream, nullptr, nullptr, nullptr, nullptr, nullptr, defaults, reporter, clock);
    for (int turn = 0; turn < earlier / 2; ++turn) {
        chat.send(QStringLiteral("Question %1?").arg(turn));
        stream.reply().push(lexo::ChatStreamEvent::text(chatStreamBenchAnswer(turn)));
        stream.reply().push(lexo::ChatStreamEvent::done());
        lexo::benchUntil([&chat] { return !chat.isSending(); });
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    lexo::LexoIcon::installProvider(engine);
    QQmlComponent component(&engine);
    component.setData(chatStreamBenchScene, QUrl(QStringLiteral("qrc:/bench/ChatStreamScene.qml")));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({ { QStringLiteral("chat"), QVariant::fromValue(&chat) } }));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    if (!root)
        qFatal("the chat bench scene did not load: %s", qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(900, 700);
    root->setParentItem(window.contentItem());
    window.show();
    (void)window.grabWindow();

    chat.send(QStringLiteral("What does run mean?"));
    stream.reply().push(lexo::ChatStreamEvent::text(QStringLiteral("Run")));
    const QString rowName = QStringLiteral("messageRow_%1").arg(earlier + 1);
    QQuickItem *row = nullptr;
    lexo::benchUntil([&] {
        row = lexo::benchFindVisible(root, rowName);
        return row != nullptr;
    });
    // The list settles on the new rows before the deltas come.
    chatStreamBenchRest(600);
    (void)window.grabWindow();
    // A block is keyed by its text: each delta draws the growing paragraph anew, so it is looked
    // up again after every delta.
    const auto answerBlock = [row] { return lexo::benchFindVisible(row, QStringLiteral("answerText_0")); };
    QQuickItem *answer = answerBlock();
    if (!answer)
        qFatal("the streaming answer has no text block");

    ChatStreamBenchRun run;
    QElapsedTimer timer;
    for (int index = 0; index < chatStreamBenchDeltas; ++index) {
        const int length = answer->property("length").toInt();
        timer.start();
        stream.reply().push(lexo::ChatStreamEvent::text(QStringLiteral(" word%1").arg(index)));
        lexo::benchUntil([&] {
            answer = answerBlock();
            return answer && answer->property("length").toInt() > length;
        });
        // Reading the text's size lays it out.
        benchmark::DoNotOptimize(answer->implicitHeight());
        run.laidOut.push_back(lexo::benchMs(timer));
        (void)window.grabWindow();
        run.frames.push_back(lexo::benchMs(timer));
    }
    chat.cancelStream();
    root->setParentItem(nullptr);
    return run;
}

// Both conversations in one run, so that the ratio compares like with like on the same machine
// state. The frame times need OpenGL: under xvfb-run with QT_QPA_PLATFORM=xcb (scripts/bench.sh
// does); offscreen they are software frames.
void BM_ChatStreamFrame(benchmark::State &state)
{
    lexo::BenchCardEnvironment environment;
    std::vector<double> emptyLaidOut;
    std::vector<double> fullLaidOut;
    std::vector<double> emptyFrames;
    std::vector<double> fullFrames;
    for (auto _ : state) {
        const ChatStreamBenchRun empty = chatStreamBenchStream(0);
        const ChatStreamBenchRun full = chatStreamBenchStream(200);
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
    const double emptyFrame = lexo::benchPercentile(emptyFrames, 0.5);
    const double fullFrame = lexo::benchPercentile(fullFrames, 0.5);
    state.counters["frame_0_p50_ms"] = emptyFrame;
    state.counters["frame_0_p95_ms"] = lexo::benchPercentile(emptyFrames, 0.95);
    state.counters["frame_200_p50_ms"] = fullFrame;
    state.counters["frame_200_p95_ms"] = lexo::benchPercentile(fullFrames, 0.95);
    state.counters["frame_ratio"] = fullFrame / std::max(emptyFrame, 1e-6);
}

} // namespace

BENCHMARK(BM_ChatStreamFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
