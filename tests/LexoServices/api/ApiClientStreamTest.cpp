/*
 * Checks the streaming side of ApiClient: NDJSON lines read over HTTP, and multipart uploads whose
 * reply is either such a stream or one decoded value. Awaiting a call yields the line stream or
 * throws the mapped error if the server refuses; collect then drains the stream and returns the
 * lines together with any error that broke it off midway. Nothing here is sent twice: a 401 still
 * fails, but it forces a token refresh so that the next request can succeed. As with one-shot
 * requests, responses must be queued before the call.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "LexoServices/api/TransportError.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonDecodingError.h"

#include <QRegularExpression>

namespace lexo {
namespace {

using test::ApiClientTest;
using test::await;
using test::collect;
using test::errorOf;

const QString streamPath = QStringLiteral("/api/vocabulary/quick-translate/stream");

TEST_F(ApiClientTest, StreamDeliversNonEmptyLinesWithHeaders)
{
    // The chunks cut across line ends on purpose: "sec" and "ond" must be joined, CRLF is
    // stripped, the empty line is skipped, a line of two spaces is kept, and "last" is delivered
    // although no newline ends it.
    server.enqueue(Response::stream({ "first\r\n", "\r\n", "sec", "ond\r\n  \n", "last" }, 5));
    const auto collected = await(collect(client.streamLines(
        HTTPMethod::get, streamPath, QList<QueryItem> { { QStringLiteral("q"), QStringLiteral("C++ 中文") } })));

    EXPECT_FALSE(collected.error);
    EXPECT_EQ(collected.lines, (QStringList { "first", "second", "  ", "last" }));
    const auto request = server.requests().value(0);
    EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    // Plus signs and Chinese characters must survive the query encoding; an unescaped plus could
    // be read back as a space.
    EXPECT_EQ(request.queryValue(QStringLiteral("q")), u"C++ 中文");
    EXPECT_EQ(injector.forceRefreshFlags, QList<bool> { false });
    // Unlike one-shot requests, a stream leaves no signpost entries.
    EXPECT_EQ(log.count(QStringLiteral("signpost")), 0);
}

TEST_F(ApiClientTest, FailingStreamStatusesAreMappedWithoutRetry)
{
    struct Case {
        int status;
        QByteArray body;
        QString code;
        // Makes the fake injector's refresh fail, which turns a 401 from a retryable error into an
        // expired session.
        bool refreshFails = false;
    };
    const Case cases[] = {
        // Refreshed: the user may simply try again. Not refreshed: the session is over.
        { 401, R"({"code":"USER_NOT_SYNCED"})", "network.unknown" },
        { 401, "{}", "auth.token_expired", true },
        { 503, "busy", "network.http_503" },
        { 422, R"({"meta":{"error":{"code":"VALIDATION_ERROR","field":"q"}}})", "domain.invalid_input" },
        { 400, QByteArray(50 * 1024 * 1024, 'z'), "network.http_400" },
    };
    for (const Case &c : cases) {
        test::LoopbackServer local;
        test::FakeHeaderInjector fresh;
        fresh.refreshFails = c.refreshFails;
        ApiClient api(local.baseUrl(), fresh, ApiClient::makeShortSession());
        int handled = 0;
        api.setRecoveryHandler([&]() -> QCoro::Task<void> {
            ++handled;
            co_return;
        });
        local.enqueue(Response::json(c.status, c.body));
        // The error comes from awaiting streamLines itself, before there is a stream to read from.
        const auto error = test::lexoErrorOf([&] { (void)await(api.streamLines(HTTPMethod::post, streamPath)); });
        ASSERT_TRUE(error) << c.status;
        EXPECT_EQ(error->code(), c.code);
        // Retryable is advice for the caller: the request count below stays at 1 even for these
        // errors.
        EXPECT_EQ(error->isRetryable(), c.code == u"network.unknown" || c.status == 503);
        EXPECT_EQ(local.requestCount(), 1);
        // A 401 still fails, but the next request goes out with a freshly minted token.
        EXPECT_EQ(fresh.forceRefreshFlags, c.status == 401 ? (QList<bool> { false, true }) : QList<bool> { false });
        // The handler is installed and the first case answers USER_NOT_SYNCED, yet streams do not
        // run it.
        EXPECT_EQ(handled, 0);
        if (c.status == 422) {
            // A cast to a reference throws when the type does not match, so a wrong error class
            // fails the test here.
            EXPECT_EQ(dynamic_cast<const DomainError &>(*error).field(), u"q");
        }
        if (c.status == 400) {
            // Of the 50 MiB body only the first 1024 bytes are kept, and the client closes the
            // connection instead of leaving it open.
            EXPECT_EQ(dynamic_cast<const NetworkError &>(*error).body()->size(), 1024);
            EXPECT_TRUE(local.waitForPeerClosed(1));
        }
    }
}

TEST_F(ApiClientTest, ConnectionDroppedMidStreamYieldsTheLinesThenAborts)
{
    // Qt 6.4's HTTP/1.1 client may take a chunked body cut by a clean close for a complete one, so
    // the cut is made in a body of known length.
    Response dropping = Response::stream({ "one\n", "two\n", "thr" });
    dropping.framing = test::LoopbackServer::Framing::ContentLength;
    // The body has 11 bytes: two lines of 4 and the fragment "thr". Cutting after 9 leaves both
    // lines and a single "t", which must not be handed out as a line.
    dropping.dropAfterBodyBytes = 9;
    server.enqueue(dropping);
    const auto collected = await(collect(client.streamLines(HTTPMethod::get, streamPath)));

    EXPECT_EQ(collected.lines, (QStringList { "one", "two" }));
    // The error arrives through the collected result, after the lines, so a consumer keeps what it
    // has already read.
    const auto error = errorOf<SyncError>(collected.error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), SyncError::Kind::streamAborted);
    EXPECT_FALSE(error->reason().isEmpty());
    // One critical entry is expected for the interruption, and its message names the path.
    const auto lines = log.entries(QStringLiteral("lexo.sync"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].type, QtCriticalMsg);
    EXPECT_TRUE(lines[0].message.startsWith(u"NDJSON stream interrupted · path=" + streamPath + u" · "));
}

TEST_F(ApiClientTest, ConsumerThatStopsReadingClosesTheConnection)
{
    Response held = Response::stream({ "first\n", "second\n" });
    // The server keeps the connection open after both lines, so the close awaited below has to
    // come from the client.
    held.hold = true;
    server.enqueue(held);
    // The stream is local to the coroutine, so it is destroyed with one line still unread, and
    // that must end the connection. The lambda is a named variable because the coroutine uses its
    // captures after suspending.
    auto firstLine = [&]() -> QCoro::Task<QString> {
        LineStream stream = co_await client.streamLines(HTTPMethod::get, streamPath);
        co_return (co_await stream.next()).value_or(QString());
    };
    EXPECT_EQ(await(firstLine()), u"first");
    EXPECT_TRUE(server.waitForPeerClosed(1));
    // Giving up early is a normal end for the consumer and must not be logged as an interruption.
    EXPECT_EQ(log.count(QStringLiteral("NDJSON")), 0);
}

// With every line already buffered, a reader that resumed its consumer recursively would go one
// level deeper per line. 200,000 lines are meant to exhaust the stack if that happens.
TEST_F(ApiClientTest, ManyLinesInOneChunkAreHandedOverWithoutDeepening)
{
    QByteArray chunk;
    for (int i = 0; i < 200'000; ++i)
        chunk += QByteArray::number(i) + '\n';
    server.enqueue(Response::stream({ chunk }));
    const auto collected = await(collect(client.streamLines(HTTPMethod::get, streamPath)));
    EXPECT_FALSE(collected.error);
    ASSERT_EQ(collected.lines.size(), 200'000);
    EXPECT_EQ(collected.lines.last(), u"199999");
}

TEST_F(ApiClientTest, EachStreamOpensItsOwnConnection)
{
    server.setFallback(Response::stream({ "x\n" }));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(await(collect(client.streamLines(HTTPMethod::get, streamPath))).lines, QStringList { "x" });
    // Two streams run one after the other and still use two connections, so a finished stream's
    // connection is not reused.
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(ApiClientTest, RefusedConsentSendsNothing)
{
    // The last constructor argument is a check that may throw. Its exception reaches the caller
    // unchanged, for streams and uploads alike.
    ApiClient gated(
        server.baseUrl(), injector, ApiClient::makeShortSession(), [] { throw DomainError::aiConsentRequired(); });
    const auto streamError = errorOf<DomainError>([&] { (void)await(gated.streamLines(HTTPMethod::get, streamPath)); });
    ASSERT_TRUE(streamError);
    EXPECT_EQ(streamError->kind(), DomainError::Kind::aiConsentRequired);
    const auto uploadError = errorOf<DomainError>([&] {
        (void)await(gated.uploadMultipart(
            QStringLiteral("/up"), "x", QStringLiteral("f"), QStringLiteral("a/b"), QStringLiteral("file"), {}));
    });
    ASSERT_TRUE(uploadError);
    EXPECT_EQ(server.requestCount(), 0);
    // The check runs before header injection, so a refusal does not even ask for a token.
    EXPECT_TRUE(injector.forceRefreshFlags.isEmpty());
}

TEST_F(ApiClientTest, StreamThatCannotConnectFailsWithTheMappedNetworkError)
{
    // Borrows a port from a server that is gone by the end of the block, so the connection is
    // refused.
    quint16 port = 0;
    {
        test::LoopbackServer closed;
        port = closed.port();
    }
    ApiClient api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), injector, ApiClient::makeShortSession());
    const auto error = errorOf<NetworkError>([&] { (void)await(api.streamLines(HTTPMethod::get, streamPath)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::unknown);
    EXPECT_FALSE(error->detail().isEmpty());
    // Uploads must map the failed connection in the same way as streams.
    const auto upload = errorOf<NetworkError>([&] {
        (void)await(api.uploadMultipart(
            QStringLiteral("/up"), "x", QStringLiteral("f"), QStringLiteral("a/b"), QStringLiteral("file"), {}));
    });
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->kind(), NetworkError::Kind::unknown);
}

TEST_F(ApiClientTest, OverlongLinesAreDroppedWithoutUnboundedMemory)
{
    // One line of 50 MiB arrives in two halves. The reader has to drop it, find the newline that
    // ends it and go on with "after", which shares a chunk with the second half.
    const QByteArray huge(50 * 1024 * 1024, 'h');
    server.enqueue(Response::stream(
        { "before\n", huge.left(huge.size() / 2), huge.mid(huge.size() / 2) + "\nafter\n", "bad \xff\xfe bytes\n" }));
    const auto collected = await(collect(client.streamLines(HTTPMethod::get, streamPath)));
    EXPECT_FALSE(collected.error);
    // Invalid UTF-8 does not drop a line: each of the two bad bytes becomes one replacement
    // character.
    EXPECT_EQ(collected.lines, (QStringList { "before", "after", QStringLiteral("bad \uFFFD\uFFFD bytes") }));
    EXPECT_EQ(log.count(QStringLiteral("NDJSON line dropped"), QStringLiteral("lexo.sync")), 1);
}

TEST_F(ApiClientTest, MultipartBodyFollowsTheLayoutByteForByte)
{
    server.enqueue(Response::stream({ "{\"type\":\"done\"}\n" }));
    // The payload holds a NUL, a line break and text resembling a boundary, none of which may be
    // escaped or end the part early. The explicit size is needed because of the leading NUL; 17
    // covers the 16 written bytes and the literal's terminating NUL.
    const QByteArray audio("\x00\x01\r\n--Boundary-\xff", 17);
    const auto collected = await(collect(client.uploadMultipart(QStringLiteral("api/vocabulary/voice-translate/stream"),
        audio, QStringLiteral("recording.m4a"), QStringLiteral("audio/mp4"), QStringLiteral("audio"),
        { { QStringLiteral("lang"), QStringLiteral("en") }, { QStringLiteral("mode"), QStringLiteral("快") } })));
    EXPECT_EQ(collected.lines, QStringList { "{\"type\":\"done\"}" });

    const auto request = server.requests().value(0);
    EXPECT_EQ(request.method, "POST");
    // The path was passed without a leading slash; the request has one.
    EXPECT_EQ(request.path, "/api/vocabulary/voice-translate/stream");
    EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary="));
    // The boundary differs between uploads, so the expected body has to be built from the one in
    // the header.
    const QByteArray boundary = contentType.mid(qsizetype(strlen("multipart/form-data; boundary=")));
    // After the prefix comes a UUID in uppercase, in groups of 8, 4, 4, 4 and 12 hex digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(QString::fromLatin1(boundary))
            .hasMatch())
        << boundary.toStdString();
    // Text fields come first, in the order given and without a content type, then the file part.
    // Each part ends with CRLF, and the last delimiter has two extra dashes.
    const QByteArray expected = "--" + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"lang\"\r\n\r\nen\r\n"
          "--"
        + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"mode\"\r\n\r\n"
        + QStringLiteral("快").toUtf8()
        + "\r\n"
          "--"
        + boundary
        + "\r\n"
          "Content-Disposition: form-data; name=\"audio\"; filename=\"recording.m4a\"\r\n"
          "Content-Type: audio/mp4\r\n\r\n"
        + audio
        + "\r\n"
          "--"
        + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST_F(ApiClientTest, DecodedUploadReturnsTheValueOrTheMappedError)
{
    using Transcript = ApiEnvelope<QString>;
    // Naming a type makes uploadMultipart decode the whole reply into it instead of returning a
    // stream. The three uploads below use the queued answers in turn.
    const auto upload = [&] {
        return await(client.uploadMultipart<Transcript>(QStringLiteral("/api/chat/transcribe"), "pcm",
            QStringLiteral("a.m4a"), QStringLiteral("audio/mp4"), QStringLiteral("audio"), {}));
    };
    server.enqueue(Response::json(200, R"({"success":true,"data":"hello"})"));
    EXPECT_EQ(upload().data, u"hello");

    // Status 200 alone is not success: without "data" the decoder reports a missing key.
    server.enqueue(Response::json(200, R"({"success":true})"));
    const auto decoding = errorOf<JsonDecodingError>([&] { (void)upload(); });
    ASSERT_TRUE(decoding);
    EXPECT_EQ(decoding->kind(), JsonDecodingError::Kind::keyNotFound);

    // The server's own text becomes the user message of the business rule error.
    server.enqueue(Response::json(409, R"({"code":"LIBRARY_FULL","error":"词库已满"})"));
    const auto rule = errorOf<DomainError>([&] { (void)upload(); });
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->kind(), DomainError::Kind::businessRule);
    EXPECT_EQ(rule->userMessage(), u"词库已满");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    // The boundary contains no equals sign, so the part after the last one in the header is the
    // whole boundary.
    const QByteArray first = requests[0].header("Content-Type").split('=').last();
    const QByteArray second = requests[1].header("Content-Type").split('=').last();
    EXPECT_NE(first, second);
    // Without text fields the body starts with the file part.
    EXPECT_TRUE(
        requests[0].body.startsWith(QByteArray("--" + first + "\r\nContent-Disposition: form-data; name=\"audio\"; ")));
    EXPECT_TRUE(requests[0].body.endsWith(QByteArray("\r\n--" + first + "--\r\n")));
}

TEST_F(ApiClientTest, UploadStreamInterruptionIsNotLogged)
{
    Response dropping = Response::stream({ "one\n", "two" });
    dropping.framing = test::LoopbackServer::Framing::ContentLength;
    // Five of seven bytes are sent: the line "one" and a stray "t", which is not delivered.
    dropping.dropAfterBodyBytes = 5;
    server.enqueue(dropping);
    const auto collected = await(collect(client.uploadMultipart(
        QStringLiteral("/up"), "x", QStringLiteral("f"), QStringLiteral("a/b"), QStringLiteral("file"), {})));
    EXPECT_EQ(collected.lines, QStringList { "one" });
    EXPECT_TRUE(errorOf<SyncError>(collected.error));
    // The caller still gets the SyncError, but an interrupted upload writes no log entry, whereas
    // an interrupted streamLines call does.
    EXPECT_EQ(log.count(QStringLiteral("NDJSON")), 0);
}

} // namespace
} // namespace lexo

namespace lexo {
namespace {

// An upload the server answers 401; the error it fails with.
std::unique_ptr<LexoError> uploadAnswered401(test::LoopbackServer &server, ApiClient &client)
{
    // A single answer is queued, since an upload is not repeated after a 401.
    server.enqueue(test::LoopbackServer::Response::json(401, "{}"));
    return test::lexoErrorOf([&] {
        (void)await(client.uploadMultipart(QStringLiteral("/api/vocabulary/voice-translate/stream"), "aac",
            QStringLiteral("a.m4a"), QStringLiteral("audio/mp4"), QStringLiteral("audio"), {}));
    });
}

TEST_F(ApiClientTest, AnUploadAnswered401WhoseRefreshFailsIsAnExpiredSession)
{
    injector.refreshFails = true;
    const auto error = uploadAnswered401(server, client);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("auth.token_expired"));
    // The refresh attempt is recorded even though it fails.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, true }));
}

TEST_F(ApiClientTest, AnUploadAnswered401FailsRetryablyAndTheNextRequestCarriesAFreshToken)
{
    const auto error = uploadAnswered401(server, client);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("network.unknown"));
    EXPECT_TRUE(error->isRetryable());
    EXPECT_EQ(server.requestCount(), 1);
    // Two injections for one request: the first supplied its headers, the second only renews the
    // token for whatever is sent next.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, true }));
    EXPECT_EQ(log.count(QStringLiteral("401 on a stream or upload · force refreshing token · no retry"),
                  QStringLiteral("lexo.auth")),
        1);

    server.enqueue(Response::stream({ "ok\n" }));
    (void)await(collect(client.streamLines(HTTPMethod::get, streamPath)));
    // The fake numbers its tokens: the third injection carries the third token.
    EXPECT_EQ(server.requests().value(1).header("Authorization"), "Bearer token-3");
}

} // namespace
} // namespace lexo
