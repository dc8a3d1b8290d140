// The one word-detail stream over the real preview service, against a loopback server: what each way
// a stream can end leaves on screen, and which failures show.
#include "LexoFeatures/WordDetail/WordDetailStream.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/capture/PreviewStreamService.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/StreamErrorMapper.h"
#include "domain/errors/SyncError.h"
#include "support/FakeEventStream.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace lexo {
namespace {

using test::waitFor;
using StreamResponse = test::LoopbackServer::Response;

// The newline belongs to each constant, so a response body joined from them carries one JSON event
// to a line.
const QByteArray etymologyLine = R"({"type":"field","field":"etymology","value":"from Latin"})"
                                 "\n";
// The list mixes three shapes on purpose: a plain string, an object with a text member and a
// number. The tests expect "a" and "b" back, so the object is read by its text and the 3 is
// dropped.
const QByteArray collocationsLine = R"({"type":"field","field":"collocations","value":["a",{"text":"b"},3]})"
                                    "\n";
const QByteArray doneLine = R"({"type":"done"})"
                            "\n";
const QByteArray errorLine = R"({"type":"error","message":"model busy","code":"BUSY"})"
                             "\n";

// The unit id is derived from the content, so "run" asks for "unit-run"; the reopening test finds
// that id again in the request body.
WordDetailStream::Request streamRequest(const QString &content)
{
    return { content, QStringLiteral("WORD"), std::nullopt, QStringLiteral("unit-") + content };
}

class WordDetailStreamTest : public test::ApiClientTest {
protected:
    // Built on the fixture's client, so its requests reach the loopback server, which answers them
    // with the responses a test has queued.
    PreviewStreamService service { client };

    // The error the service itself throws for `response`, so a test can tell that it shows unchanged.
    QString thrownCode(const StreamResponse &response)
    {
        // The probe queues a response of its own and uses it up, so whatever the stream under test
        // is to receive must be queued after this call.
        server.enqueue(response);
        try {
            PreviewEventStream stream = test::await(
                service.previewStream(QStringLiteral("probe"), QStringLiteral("WORD"), std::nullopt, std::nullopt));
            // Reading to the end inside the try catches a failure on opening and one between
            // events alike.
            while (test::await(stream.next())) { }
        } catch (const LexoError &error) {
            return error.code();
        }
        // Reached when the whole response was read without a throw; the table below takes an empty
        // code to mean that no error shows.
        return {};
    }
};

TEST_F(WordDetailStreamTest, EachWayAStreamEndsLeavesItsDetailAndError)
{
    struct Case {
        const char *name;
        StreamResponse response;
        // Unset means that no etymology field ever arrived, as with the refused request.
        std::optional<QString> etymology;
        QList<QString> collocations;
        bool finished;
        // The code shown; empty for none.
        std::function<QString()> errorCode;
    };
    // In the second case collocationsLine follows errorLine, and the expected list is empty:
    // nothing after the error event is applied, while the etymology before it stays. Only the case
    // with a done event counts as finished; an end without done leaves the detail unfinished yet
    // shows no error.
    const QList<Case> cases = {
        { "fields then done", StreamResponse::stream({ etymologyLine, collocationsLine, doneLine }),
            QStringLiteral("from Latin"), { "a", "b" }, true, [] { return QString(); } },
        { "an error event keeps what came before",
            StreamResponse::stream({ etymologyLine, errorLine, collocationsLine }), QStringLiteral("from Latin"), {},
            false, [] { return StreamErrorMapper::map(QStringLiteral("model busy"), QStringLiteral("BUSY")).code(); } },
        { "an end without done", StreamResponse::stream({ etymologyLine }), QStringLiteral("from Latin"), {}, false,
            [] { return QString(); } },
        { "a refused request shows the service's error",
            StreamResponse::json(403, R"({"success":false,"error":"forbidden"})"), std::nullopt, {}, false,
            [this] { return thrownCode(StreamResponse::json(403, R"({"success":false,"error":"forbidden"})")); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Worked out before the case's own response is queued, because thrownCode may send a
        // request; the other way round the probe would take the response meant for the stream.
        const QString expectedCode = c.errorCode();
        server.enqueue(c.response);
        WordDetailStream stream(&service);
        stream.toggle(QStringLiteral("w"), streamRequest(QStringLiteral("run")));
        // Checked before the event loop runs again: toggle itself has to mark the stream as
        // streaming, or the wait below would pass at once on a stream that never began.
        EXPECT_TRUE(stream.isStreaming());
        ASSERT_TRUE(waitFor([&] { return !stream.isStreaming(); }));
        EXPECT_EQ(stream.detail().etymology, c.etymology);
        EXPECT_EQ(stream.detail().collocations, c.collocations);
        EXPECT_EQ(stream.finished().contains(QStringLiteral("w")), c.finished);
        // There is no second wait here: once isStreaming is false after a natural end, the work
        // behind it must be over too.
        EXPECT_FALSE(stream.isRunning());
        EXPECT_EQ(stream.hasError(), !expectedCode.isEmpty());
        if (stream.hasError()) {
            EXPECT_EQ(stream.error()->code(), expectedCode);
        }
    }
}

// Toggling walks one id through open, closed and open again, and only the first step may reach the
// server. The request count is what proves that the finished detail was reused.
TEST_F(WordDetailStreamTest, AFinishedDetailReopensWithoutARequestAndRetryStreamsAgain)
{
    server.enqueue(StreamResponse::stream({ etymologyLine, doneLine }));
    WordDetailStream stream(&service);
    const WordDetailStream::Request request = streamRequest(QStringLiteral("run"));
    stream.toggle(QStringLiteral("w"), request);
    ASSERT_TRUE(waitFor([&] { return stream.finished().contains(QStringLiteral("w")); }));
    const QJsonObject body = QJsonDocument::fromJson(server.requests().last().body).object();
    EXPECT_EQ(body.value(QLatin1String("unitId")).toString(), QStringLiteral("unit-run"));

    // Toggling the open id closes it: the shown detail empties, although the finished entry stays
    // for the next opening.
    stream.toggle(QStringLiteral("w"), request);
    EXPECT_EQ(stream.openID(), std::nullopt);
    EXPECT_TRUE(stream.detail().isEmpty());
    stream.toggle(QStringLiteral("w"), request);
    EXPECT_EQ(stream.detail().etymology, QStringLiteral("from Latin"));
    EXPECT_FALSE(stream.isStreaming());
    EXPECT_EQ(server.requestCount(), 1);

    // This response has no etymology, so the value from the first run would give itself away if
    // retry merged the new fields into the old detail.
    server.enqueue(StreamResponse::stream({ collocationsLine, doneLine }));
    stream.retry(QStringLiteral("w"), request);
    // Retry empties the detail at once, before the first new event can arrive.
    EXPECT_TRUE(stream.detail().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !stream.isStreaming(); }));
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(stream.finished().value(QStringLiteral("w")).collocations, (QList<QString> { "a", "b" }));
    EXPECT_FALSE(stream.finished().value(QStringLiteral("w")).etymology);
}

// Opening another word, closing, and the owner going away each close the server's connection at once,
// and a stopped stream shows no error.
TEST_F(WordDetailStreamTest, AStreamNoLongerWantedClosesItsConnectionAndShowsNothing)
{
    struct Case {
        const char *name;
        // Takes the owning pointer by reference so that a case can destroy the stream as well as
        // call it.
        std::function<void(std::unique_ptr<WordDetailStream> &)> stop;
    };
    const QList<Case> cases = {
        { "another word opened",
            [this](std::unique_ptr<WordDetailStream> &stream) {
                // Queued before the toggle, so that the new word's request finds its answer
                // waiting.
                server.enqueue(StreamResponse::stream({ doneLine }));
                stream->toggle(QStringLiteral("other"), streamRequest(QStringLiteral("walk")));
            } },
        { "closed", [](std::unique_ptr<WordDetailStream> &stream) { stream->close(); } },
        { "owner gone", [](std::unique_ptr<WordDetailStream> &stream) { stream.reset(); } },
    };
    // One server serves all the cases, so the number of closed connections to wait for grows with
    // each: 1, 2, 3.
    int closed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StreamResponse held = StreamResponse::stream({ etymologyLine });
        // Keeps the response open after the etymology line, so the stream cannot end by itself and
        // the closing must come from our side.
        held.hold = true;
        server.enqueue(held);
        auto stream = std::make_unique<WordDetailStream>(&service);
        stream->toggle(QStringLiteral("w"), streamRequest(QStringLiteral("run")));
        // Waiting for a field makes sure that the stop hits a stream in the middle of reading, not
        // one still opening.
        ASSERT_TRUE(waitFor([&] { return stream->detail().etymology.has_value(); }));
        c.stop(stream);
        EXPECT_TRUE(server.waitForPeerClosed(++closed));
        if (!stream)
            continue;
        ASSERT_TRUE(waitFor([&] { return !stream->isRunning(); }));
        EXPECT_FALSE(stream->hasError());
        EXPECT_FALSE(stream->finished().contains(QStringLiteral("w")));
        // The new word received a bare done: its detail is empty but still finished, and nothing
        // of the first word's etymology leaked into it.
        if (stream->openID() == QStringLiteral("other")) {
            EXPECT_EQ(stream->detail(), CaptureDetail::empty());
            EXPECT_TRUE(stream->finished().contains(QStringLiteral("other")));
        }
    }
}

TEST_F(WordDetailStreamTest, WithoutAServiceADetailOpensEmptyAndNothingStreams)
{
    // Opening and streaming are separate steps: the id opens without a service, while the
    // generation stays 0 because neither toggle nor retry starts a run.
    WordDetailStream stream(nullptr);
    stream.toggle(QStringLiteral("w"), streamRequest(QStringLiteral("run")));
    EXPECT_EQ(stream.openID(), QStringLiteral("w"));
    EXPECT_TRUE(stream.detail().isEmpty());
    EXPECT_FALSE(stream.isStreaming());
    stream.retry(QStringLiteral("w"), streamRequest(QStringLiteral("run")));
    EXPECT_EQ(stream.generation(), 0u);
    EXPECT_EQ(server.requestCount(), 0);
}

// A preview service that fails opening with what it is given, or hands out streams the test drives.
class ScriptedPreviews final : public PreviewStreaming {
public:
    // When set, it is thrown inside the coroutine, so it surfaces where the task is awaited, as a
    // failure of a real request would.
    std::exception_ptr openFailure;
    // In order of opening; the entry kept here drives the stream that was handed out, which is how
    // a case fails it later.
    QList<test::FakeEventStream<PreviewStreamEvent>> streams;

    QCoro::Task<PreviewEventStream> previewStream(
        QString, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString>) override
    {
        if (openFailure)
            std::rethrow_exception(openFailure);
        streams.append(test::FakeEventStream<PreviewStreamEvent>());
        co_return streams.last().stream();
    }
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override { co_return std::nullopt; }
    void prime(QList<QString>) override { }
};

// The one failure rule, for what the transport cannot be made to throw.
TEST(WordDetailStreamFailureTest, ALexoErrorShowsUnchangedACancellationNothingAndAForeignFailureAsAnAbortedStream)
{
    // A case sets either openFailure or readFailure. An unset code means that no error may show.
    struct Case {
        const char *name;
        std::exception_ptr openFailure;
        std::function<void(ScriptedPreviews &, WordDetailStream &)> readFailure;
        std::optional<QString> code;
        QString reasonPart;
    };
    const QList<Case> cases = {
        { "a LexoError on opening", std::make_exception_ptr(NetworkError::noConnection()), nullptr,
            NetworkError::noConnection().code(), {} },
        { "a foreign failure on opening", std::make_exception_ptr(std::runtime_error("socket gone")), nullptr,
            SyncError::streamAborted(QString()).code(), QStringLiteral("socket gone") },
        { "a cancelled request while reading", nullptr,
            [](ScriptedPreviews &previews, WordDetailStream &) { previews.streams[0].fail(NetworkError::cancelled()); },
            std::nullopt, {} },
        { "a failure after the detail closed", nullptr,
            [](ScriptedPreviews &previews, WordDetailStream &stream) {
                // Closing first makes the failure arrive for a detail that is no longer open,
                // where it must not show.
                stream.close();
                previews.streams[0].fail(NetworkError::noConnection());
            },
            std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPreviews previews;
        previews.openFailure = c.openFailure;
        WordDetailStream stream(&previews);
        stream.toggle(QStringLiteral("w"), streamRequest(QStringLiteral("run")));
        // Lets the opening run until it has failed or waits for its first event.
        test::settle();
        if (c.readFailure) {
            // Fatal, because the readFailure functions index streams[0].
            ASSERT_EQ(previews.streams.size(), 1);
            c.readFailure(previews, stream);
            test::settle();
        }
        EXPECT_FALSE(stream.isStreaming());
        // Fatal, because the lines below dereference the error.
        ASSERT_EQ(stream.hasError(), c.code.has_value());
        if (!c.code)
            continue;
        EXPECT_EQ(stream.error()->code(), *c.code);
        if (!c.reasonPart.isEmpty()) {
            // The reason is read through SyncError, so the cast also proves that the foreign
            // exception was turned into that type, with its text kept in the reason.
            const auto *aborted = dynamic_cast<const SyncError *>(stream.error());
            ASSERT_NE(aborted, nullptr);
            EXPECT_TRUE(aborted->reason().contains(c.reasonPart)) << aborted->reason().toStdString();
        }
    }
}

} // namespace
} // namespace lexo
