// NDJSON line streaming through ApiClient::streamLines against a raw socket read of the same bytes:
// the difference per line is what the client adds (HTTP parsing in Qt, splitting, UTF-8 decoding,
// one hand-over to the reader per chunk).
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "LexoServices/capture/TranslationStreamService.h"
#include "LexoServices/streams/NDJSONLineDecoder.h"

#include "LexoPlatform/CrashReporter.h"

#include "bench/BenchRuns.h"
#include "support/Await.h"
#include "support/LoopbackServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {

using lexo::test::LoopbackServer;

// Must be a multiple of linesPerChunk: streamResponse appends full chunks only, so a remainder
// would be lost and the count checks would fail.
constexpr int lineCount = 100'000;
constexpr int linesPerChunk = 1000;

// About 200 bytes per line, terminator included.
QByteArray ndjsonLine(int index)
{
    QByteArray line = R"({"type":"partial","seq":)" + QByteArray::number(index) + R"(,"partial":{"translation":")";
    // Pads so that the digits of the index don't change the length. For index 42 the line holds 53
    // bytes so far, so 198 - 53 - 4 = 141 letters follow; the 4 is the closing quote, two braces
    // and line end, which makes 198 in all.
    line += QByteArray(198 - line.size() - 4, 'a');
    line += "\"}}\n";
    return line;
}

LoopbackServer::Response streamResponse()
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    for (int i = 0; i < lineCount; ++i) {
        chunk += ndjsonLine(i);
        if ((i + 1) % linesPerChunk == 0)
            chunks.append(std::exchange(chunk, {}));
    }
    LoopbackServer::Response response = LoopbackServer::Response::stream(chunks);
    // The end of the body is the closing of the connection, which BM_RawSocketRead relies on to
    // leave its read loop.
    response.framing = LoopbackServer::Framing::Close;
    return response;
}

class NoIdentity final : public lexo::AuthHeaderInjecting {
public:
    // Leaves the request as it is; co_return makes this a coroutine, so callers get a task they
    // can await.
    QCoro::Task<void> inject(lexo::HttpRequest &, bool) override { co_return; }
};

void perLineCounters(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * lineCount);
    // The rate is lines times iterations over seconds, and kInvert turns it into seconds per line:
    // 0.2 s an iteration gives 0.2 / 100,000 = 2 µs. Without UseRealTime the library takes CPU
    // seconds here.
    state.counters["s_per_line"] = benchmark::Counter(
        double(lineCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StreamLines(benchmark::State &state)
{
    LoopbackServer server;
    server.setFallback(streamResponse());
    NoIdentity injector;
    lexo::ApiClient client(server.baseUrl(), injector, lexo::ApiClient::makeShortSession());
    for (auto _ : state) {
        // The captures live in the lambda object, not in the coroutine's frame, so run must stay a
        // named local until await has returned.
        auto run = [&]() -> QCoro::Task<qint64> {
            lexo::LineStream stream = co_await client.streamLines(lexo::HTTPMethod::get, QStringLiteral("/api/stream"));
            qint64 lines = 0;
            // The loop tests the optional, not the string: an empty line would still be counted,
            // and only nullopt ends it.
            while (const std::optional<QString> line = co_await stream.next()) {
                benchmark::DoNotOptimize(line->size());
                ++lines;
            }
            co_return lines;
        };
        // A reply cut short would pass for a fast one, so the count is checked in each iteration.
        if (lexo::test::await(run()) != lineCount)
            state.SkipWithError("line count differs");
    }
    perLineCounters(state);
}
BENCHMARK(BM_StreamLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(lexo::benchRepetitions(5))
    ->ReportAggregatesOnly(true);

class NoReporter final : public lexo::CrashReporter {
public:
    void addBreadcrumb(const QString &, const QString &, Level, const QMap<QString, QString> &) override { }
    void capture(const lexo::LexoError &, const std::optional<QString> &) override { }
};

// The same reply read as quick-translate events: every line decoded into a partial event.
void BM_QuickTranslatePartialEvents(benchmark::State &state)
{
    // Same reply and counters as BM_StreamLines, so the two compare line for line.
    LoopbackServer server;
    server.setFallback(streamResponse());
    NoIdentity injector;
    NoReporter reporter;
    lexo::ApiClient client(server.baseUrl(), injector, lexo::ApiClient::makeShortSession());
    lexo::TranslationStreamService service(client, reporter);
    for (auto _ : state) {
        auto run = [&]() -> QCoro::Task<qint64> {
            lexo::QuickTranslateEventStream stream = co_await service.quickTranslate(QStringLiteral("run"));
            qint64 partials = 0;
            while (const std::optional<lexo::QuickTranslateStreamEvent> event = co_await stream.next()) {
                benchmark::DoNotOptimize(event->partialValue().translation);
                // Adds 1 for a partial event and 0 for another kind, which would leave the sum
                // short of lineCount.
                partials += event->kind() == lexo::QuickTranslateStreamEvent::Kind::partial;
            }
            co_return partials;
        };
        if (lexo::test::await(run()) != lineCount)
            state.SkipWithError("event count differs");
    }
    perLineCounters(state);
}
BENCHMARK(BM_QuickTranslatePartialEvents)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(lexo::benchRepetitions(5))
    ->ReportAggregatesOnly(true);

// The decoding alone: one line of the reply into a partial event.
void BM_DecodePartialEvent(benchmark::State &state)
{
    // Built and converted once, outside the loop, so that UTF-8 decoding and trimming the line end
    // are not timed.
    const QString line = QString::fromUtf8(ndjsonLine(42)).trimmed();
    for (auto _ : state)
        benchmark::DoNotOptimize(lexo::NDJSONLineDecoder::decode<lexo::QuickTranslateStreamEvent>(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePartialEvent)->Unit(benchmark::kMicrosecond);

void BM_RawSocketRead(benchmark::State &state)
{
    LoopbackServer server;
    server.setFallback(streamResponse());
    for (auto _ : state) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        socket.waitForConnected(5000);
        socket.write("GET /api/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/x-ndjson\r\n\r\n");
        qint64 newlines = 0;
        // Bytes may still be buffered after the server has closed, so the state alone would drop
        // the tail of the reply.
        while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
            // False after five seconds without data, or when the connection closes with nothing
            // more to read; the count below then decides whether the reply was whole.
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000))
                break;
            const QByteArray bytes = socket.readAll();
            newlines += bytes.count('\n');
        }
        // The head adds a few line ends of its own.
        if (newlines < lineCount)
            state.SkipWithError("short read");
    }
    perLineCounters(state);
}
BENCHMARK(BM_RawSocketRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(lexo::benchRepetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
