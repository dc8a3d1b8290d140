/*
 * Checks how the client builds a request, sends it and turns the answer into data or an error.
 * Some tests look at the result of makeRequest without sending, others go through the loopback
 * server and inspect what arrived there. Headers are injected anew for an attempt, and a 503 leads
 * to another attempt, while undecodable bodies and answers that are not HTTP end the call after
 * one. Failures surface as NetworkError, whose kind tells bad URLs, decoding, size and protocol
 * problems apart.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace lexo {
namespace {

using test::ApiClientTest;
using test::await;
using test::errorOf;

TEST_F(ApiClientTest, PathWithAndWithoutLeadingSlashBuildTheSameURL)
{
    const HttpRequest a = client.makeRequest(HTTPMethod::get, QStringLiteral("api/vocabulary/tag-systems"));
    const HttpRequest b = client.makeRequest(HTTPMethod::get, QStringLiteral("/api/vocabulary/tag-systems"));
    // An empty query list must act like no query at all and leave no trailing question mark.
    const HttpRequest c
        = client.makeRequest(HTTPMethod::get, QStringLiteral("/api/vocabulary/tag-systems"), QList<QueryItem> {});
    EXPECT_EQ(a.url, b.url);
    EXPECT_EQ(b.url, c.url);
    EXPECT_FALSE(c.url.toString().contains(u'?'));
    EXPECT_EQ(a.url.toString(), server.baseUrl().toString() + u"/api/vocabulary/tag-systems");
    EXPECT_FALSE(a.body.has_value());
    EXPECT_FALSE(a.header("Content-Type").has_value());
    EXPECT_EQ(a.timeoutInterval, std::chrono::seconds(60));
}

TEST_F(ApiClientTest, BaseURLPathIsKeptAndInvalidBaseFails)
{
    // The base ends in a slash and the path begins with one. They must join with a single slash
    // and keep /v1.
    ApiClient withPath(QUrl(QStringLiteral("https://api.test/v1/")), injector, ApiClient::makeShortSession());
    EXPECT_EQ(
        withPath.makeRequest(HTTPMethod::get, QStringLiteral("/api/x")).url.toString(), u"https://api.test/v1/api/x");

    ApiClient broken(QUrl(), injector, ApiClient::makeShortSession());
    const auto error
        = errorOf<NetworkError>([&] { (void)broken.makeRequest(HTTPMethod::get, QStringLiteral("api/x")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::invalidURL);
    // The detail holds the path after its leading slash was added: "api/x" went in and "/api/x"
    // comes out.
    EXPECT_EQ(error->detail(), u"/api/x");
}

TEST_F(ApiClientTest, QueryValuesAndPathSegmentsReachTheServerIntact)
{
    server.setFallback(Response::json(200, "{}"));
    // The value is full of characters with a meaning in a query. A bare plus is the subtle one,
    // since many servers read it as a space, so it has to go out as %2B.
    const QString value = QStringLiteral("C++ & A=B #1 中文");
    // Escaped as one segment this becomes a%2Fb%20c%3Fd%25. An unescaped slash would split the id
    // into two segments, and the question mark would start the query.
    const QString id = QStringLiteral("a/b c?d%");
    (void)await(client.requestData(HTTPMethod::get, u"/api/words/" + ApiClient::pathSegment(id) + u"/detail",
        QList<QueryItem> { { QStringLiteral("q"), value }, { QStringLiteral("flag"), std::nullopt } }));

    const auto request = server.requests().value(0);
    EXPECT_EQ(request.path, "/api/words/a%2Fb%20c%3Fd%25/detail");
    EXPECT_EQ(request.queryValue(QStringLiteral("q")), value);
    EXPECT_TRUE(request.rawQuery.contains("C%2B%2B")) << request.rawQuery.toStdString();
    // An item without a value is sent as its bare name, with no equals sign.
    EXPECT_TRUE(request.rawQuery.endsWith("&flag")) << request.rawQuery.toStdString();

    // An empty segment or a dot segment would change which path is addressed once the URL is
    // normalised, so these are refused and not escaped.
    for (const QString &bad : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        const auto error = errorOf<NetworkError>([&] { (void)ApiClient::pathSegment(bad); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::invalidURL);
    }
}

TEST_F(ApiClientTest, JsonBodyIsCompactWithItsContentType)
{
    server.setFallback(Response::json(200, "{}"));
    const QJsonObject body { { "word", QStringLiteral("中文") }, { "at", QStringLiteral("2024-05-01T08:00:00.000Z") } };
    (void)await(client.requestData(HTTPMethod::post, QStringLiteral("/api/capture/timeline"), std::nullopt, body));
    (void)await(client.requestData(HTTPMethod::delete_, QStringLiteral("/api/capture/timeline/1")));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"at":"2024-05-01T08:00:00.000Z","word":"中文"})");
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_FALSE(requests[1].hasHeader("Content-Type"));
    EXPECT_TRUE(requests[1].body.isEmpty());

    // JSON has no form for infinity. The error comes from makeRequest itself, so such a body fails
    // before anything is sent.
    const auto error = errorOf<NetworkError>([&] {
        (void)client.makeRequest(HTTPMethod::post, QStringLiteral("/x"), std::nullopt,
            QJsonObject { { "n", std::numeric_limits<double>::infinity() } });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
    EXPECT_TRUE(error->detail().startsWith(u"encode body: "));
}

TEST_F(ApiClientTest, EveryAttemptCarriesFreshlyInjectedHeaders)
{
    server.enqueue(Response::json(503, "{}"));
    server.enqueue(Response::json(200, R"({"ok":1})"));
    EXPECT_EQ(send(HTTPMethod::get, QStringLiteral("/api/x")), R"({"ok":1})");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer token-1");
    // The fake injector numbers its tokens by call, so token-2 shows that the retry was injected
    // again and did not reuse the first attempt's headers.
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer token-2");
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("X-Lexo-Client-Platform"), "mac");
        EXPECT_EQ(request.header("X-Session-Id"), "SESSION-1");
        EXPECT_EQ(request.header("X-Lexo-Mac-Install-ID"), "INSTALL-1");
    }
}

TEST_F(ApiClientTest, TypedRequestDecodesTheEnvelope)
{
    using Groups = ApiEnvelope<QList<QString>>;
    server.enqueue(Response::json(200, R"({"success":true,"data":[]})"));
    // A false success flag is handed to the caller as decoded data. The client does not turn it
    // into an error.
    server.enqueue(Response::json(200, R"({"success":false,"data":["a"]})"));
    const QString path = QStringLiteral("/api/vocabulary/favorites/groups");

    EXPECT_EQ(await(client.request<Groups>(HTTPMethod::get, path)), (Groups { true, {} }));
    EXPECT_EQ(await(client.request<Groups>(HTTPMethod::get, path)), (Groups { false, { QStringLiteral("a") } }));
    EXPECT_EQ(log.count(QStringLiteral("Decode response failed")), 0);
}

TEST_F(ApiClientTest, UndecodableBodiesFailAsDecodingWithOneLogLine)
{
    using Groups = ApiEnvelope<QList<QString>>;
    // In order: the data key is missing, the body is empty, it is not JSON, it is not valid UTF-8,
    // it is cut off in the array, and it is 50 MiB of plain text, which must still fail as
    // decoding and not as too large.
    const QByteArray bodies[] = { R"({"success":true})", "", "not json", "\xff\xfe{", R"({"success":true,"data":[)",
        QByteArray(50 * 1024 * 1024, 'x') };
    for (const QByteArray &body : bodies) {
        // The log is emptied for the next body so that the count of one below applies to that body
        // alone.
        log.clear();
        server.enqueue(Response::json(200, body));
        const auto error = errorOf<NetworkError>([&] {
            (void)await(client.request<Groups>(HTTPMethod::get, QStringLiteral("/api/vocabulary/favorites/groups")));
        });
        ASSERT_TRUE(error) << body.left(40).toStdString();
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith(u"ApiEnvelope<Array<String>>: ")) << error->detail().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Decode response failed · path=/api/vocabulary/favorites/groups"),
                      QStringLiteral("lexo.network")),
            1);
    }
    // One request per body shows that a decoding failure is not retried.
    EXPECT_EQ(server.requestCount(), int(std::size(bodies)));
}

TEST_F(ApiClientTest, RequestDataReturnsAnEmptyBodyAsIs)
{
    server.enqueue(Response::text(204, {}));
    EXPECT_TRUE(send(HTTPMethod::delete_, QStringLiteral("/api/x")).isEmpty());
}

TEST_F(ApiClientTest, OversizedBodyIsRefused)
{
    auto session = ApiClient::makeShortSession();
    // The limit is set on the session the client is about to use. The 5000-byte answer exceeds its
    // 1000 bytes, so the call fails despite status 200.
    session->setMaxBodyBytes(1000);
    ApiClient small(
        server.baseUrl(), injector, session, {}, [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
    server.setFallback(Response::json(200, QByteArray(5000, 'x')));
    const auto error
        = errorOf<NetworkError>([&] { (void)await(small.requestData(HTTPMethod::get, QStringLiteral("/x"))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::unknown);
}

TEST_F(ApiClientTest, ResponseThatIsNotHttpIsInvalidAndNotRetried)
{
    // A data: URL is answered without any HTTP head.
    ApiClient local(QUrl(QStringLiteral("data:text/plain,hello")), injector, ApiClient::makeShortSession(), {},
        [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            // A recorded wait would betray a retry, so the list must stay empty. The single header
            // injection checked below confirms that there was one attempt.
            waits.append(d);
            co_return;
        });
    const auto error
        = errorOf<NetworkError>([&] { (void)await(local.requestData(HTTPMethod::get, QStringLiteral("/api/data"))); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), NetworkError::Kind::invalidResponse);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(injector.forceRefreshFlags.size(), 1);
}

} // namespace
} // namespace lexo
