// The chat screen while an answer streams, below 0 and below 200 earlier messages (100 questions
// and their answers of 20 lines each): the time from a text delta reaching the reply stream to the
// grown answer laid out in its row (through the view model and the message list model), and to the
// frame drawn. The 200-message run should stay within 1.2 times the empty one.
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "bench/BenchCardEnvironment.h"
#include "bench/BenchRuns.h"
#include "bench/BenchScene.h"
#include "support/ManualClock.h"
#include "support/fakes/FakeSessionGate.h"
#include "support/fakes/IdentityFakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>

#include <benchmark/benchmark.h>

namespace {

const int chatStreamBenchDeltas = lexo::benchCount(120, 10);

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

QString chatStreamBenchAnswer(int turn)
{
    QStringList lines;
    for (int line = 0; line < 20; ++line)
        lines.append(QStringLiteral("Line %1 of answer %2: *run* means to move fast, 跑。").arg(line).arg(turn));
    return lines.join(u'\n');
}

// One screen below `earlier` messages; a question is sent and `chatStreamBenchDeltas` deltas of its
// answer stream in, each one word longer.
lexo::BenchStreamRun chatStreamBenchStream(int earlier)
{
    lexo::test::TempSettings temp;
    lexo::SettingsUserDefaults defaults { temp.settings() };
    lexo::test::FakeChatStream stream;
    lexo::test::FakeCrashReporter reporter;
    lexo::test::ManualClock clock;
    lexo::test::FakeSessionGate session { true };
    lexo::ChatViewModel chatModel(
        stream, session, nullptr, nullptr, nullptr, nullptr, nullptr, defaults, reporter, clock);
    lexo::ChatConversation &chat = *chatModel.conversation();
    for (int turn = 0; turn < earlier / 2; ++turn) {
        chat.send(QStringLiteral("Question %1?").arg(turn));
        stream.reply().push(lexo::ChatStreamEvent::text(chatStreamBenchAnswer(turn)));
        stream.reply().push(lexo::ChatStreamEvent::done());
        lexo::benchUntil([&chat] { return !chat.isSending(); });
    }

    lexo::BenchWindow scene(chatStreamBenchScene, { { QStringLiteral("chat"), QVariant::fromValue(&chatModel) } });

    chat.send(QStringLiteral("What does run mean?"));
    stream.reply().push(lexo::ChatStreamEvent::text(QStringLiteral("Run")));
    const QString rowName = QStringLiteral("messageRow_%1").arg(earlier + 1);
    QQuickItem *row = nullptr;
    lexo::benchUntil([&] {
        row = lexo::benchFindVisible(scene.root, rowName);
        return row != nullptr;
    });
    // The list settles on the new rows before the deltas come.
    chatStreamBenchRest(600);
    (void)scene.window.grabWindow();
    // A block is keyed by its text: each delta draws the growing paragraph anew, so it is looked
    // up again after every delta.
    const auto answerBlock = [row] { return lexo::benchFindVisible(row, QStringLiteral("answerText_0")); };
    QQuickItem *answer = answerBlock();
    if (!answer)
        qFatal("the streaming answer has no text block");

    lexo::BenchStreamRun run;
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
        (void)scene.window.grabWindow();
        run.frames.push_back(lexo::benchMs(timer));
    }
    chat.cancelStream();
    return run;
}

// Both conversations in one run, so that the ratio compares like with like on the same machine
// state. The frame times need OpenGL: under xvfb-run with QT_QPA_PLATFORM=xcb (scripts/bench.sh
// does); offscreen they are software frames.
void BM_ChatStreamFrame(benchmark::State &state)
{
    lexo::BenchCardEnvironment environment;
    lexo::BenchStreamComparison comparison;
    for (auto _ : state)
        comparison.add(chatStreamBenchStream(0), chatStreamBenchStream(200));
    comparison.report(state, 200);
}

} // namespace

BENCHMARK(BM_ChatStreamFrame)->Unit(benchmark::kMillisecond)->Iterations(lexo::benchIterations(3));
