/*
 * Checks the feedback service against a loopback server: opening the user's thread, sending a
 * message and marking the thread read. Answers are queued first, then a call is awaited, and the
 * recorded request is compared by method, path and body. The remaining tests cover the metadata
 * sent when a thread is opened, the decoding of thread records, the errors for answers that do not
 * decode, and how a thread id is turned into a path segment.
 */
#include "LexoServices/api/ApiClientFixture.h"

#include "LexoServices/account/FeedbackService.h"
#include "LexoServices/config/LexoConfig.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/JsonCoding.h"

#include <QJsonDocument>

namespace lexo {
namespace {

using Request = test::LoopbackServer::Request;

const FeedbackThread thread { "thread-1", "open", "2024-05-01T08:00:00Z", "2024-05-02T08:00:00Z", std::nullopt };
// Chinese text and markup in the content show that a message comes back unchanged, neither escaped
// nor stripped.
const FeedbackMessage message { "m-1", "user", "你好 <b>hi</b>", "2024-05-01T08:01:00Z" };

QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject { { "success", true }, { "data", data } }).toJson();
}

QJsonObject bodyOf(const Request &request)
{
    // A body that is empty or not a JSON object gives an empty object, so a comparison with
    // expected fields fails instead of crashing.
    return QJsonDocument::fromJson(request.body).object();
}

class FeedbackTest : public test::ApiClientTest {
protected:
    const QString threadId = QStringLiteral("t");
    const QString text = QStringLiteral("x");

    // Built on the base fixture's client with fixed metadata, so the expected request body does
    // not depend on the machine running the test.
    FeedbackService feedback { client,
        FeedbackService::Metadata::make(QStringLiteral("1.4.2"), QStringLiteral("zh_CN"), LexoRegion::cn) };
};

TEST_F(FeedbackTest, OpensTheThreadTellingWhatRunsIt)
{
    const FeedbackThreadResponse response { thread, { message }, true };
    server.enqueue(Response::json(200, envelope(response.toJson())));
    EXPECT_EQ(test::await(feedback.openMyThread()), response);

    ASSERT_EQ(server.requestCount(), 1);
    const Request request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/feedback/threads/me");
    // The whole body is compared. The device model is not passed in by the test; the service's
    // metadata adds it by itself.
    EXPECT_EQ(bodyOf(request),
        (QJsonObject { { "metadata",
            QJsonObject {
                { "appVersion", "1.4.2" }, { "deviceModel", "Mac" }, { "locale", "zh_CN" }, { "region", "cn" } } } }));
}

TEST_F(FeedbackTest, MetadataWithoutVersionAndWithALongLocale)
{
    // The locale is cut to 16 characters: "zh-Hans_CN@calendar=chinese" becomes
    // "zh-Hans_CN@calen". A missing version is left out of the JSON, not sent as null.
    const auto metadata = FeedbackService::Metadata::make(
        std::nullopt, QStringLiteral("zh-Hans_CN@calendar=chinese"), LexoRegion::intl);
    EXPECT_EQ(metadata.toJson(),
        (QJsonObject { { "deviceModel", "Mac" }, { "locale", "zh-Hans_CN@calen" }, { "region", "intl" } }));

    // Takes a JSON value and not a string, so that a version of the wrong type can be tried too.
    const auto config = [](const QJsonValue &version) {
        return LexoConfig(ConfigSources({},
            QJsonObject {
                { "CFBundleShortVersionString", version }, { "LexoDefaultApiBaseURLIntl", "https://api.test" } }));
    };
    const auto current = FeedbackService::Metadata::current(config("2.0.1"));
    EXPECT_EQ(current.appVersion, QStringLiteral("2.0.1"));
    EXPECT_EQ(current.region, QStringLiteral("intl"));
    // The locale comes from the running system, so just its limits can be checked: not empty, at
    // most 16 characters.
    EXPECT_FALSE(current.locale.isEmpty());
    EXPECT_LE(current.locale.size(), 16);
    // A numeric version counts as no version and does not raise an error.
    EXPECT_EQ(FeedbackService::Metadata::current(config(2)).appVersion, std::nullopt);
}

TEST_F(FeedbackTest, ThreadRecordsDecode)
{
    // One read time is null and the other is absent; both must decode to an unset value. The three
    // senders cover user, system and dev.
    const auto decoded = fromJsonData<FeedbackThreadResponse>(
        R"({"thread":{"id":"t","status":"open","createdAt":"c","userLastReadAt":null},)"
        R"("messages":[{"id":"1","sender":"user","content":"a","createdAt":"c"},)"
        R"({"id":"2","sender":"system","content":"b","createdAt":"c"},)"
        R"({"id":"3","sender":"dev","content":"c","createdAt":"c"}],"hasUnreadDevMessages":false})");
    EXPECT_EQ(decoded.thread.userLastReadAt, std::nullopt);
    EXPECT_EQ(decoded.thread.devLastReadAt, std::nullopt);
    // Pairs of isFromUser and isSystem. A dev message is neither, so code that treats "not from
    // the user" as "system" would fail on the third.
    const QList<std::pair<bool, bool>> flags = { { true, false }, { false, true }, { false, false } };
    ASSERT_EQ(decoded.messages.size(), flags.size());
    for (qsizetype i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(decoded.messages[i].isFromUser(), flags[i].first) << i;
        EXPECT_EQ(decoded.messages[i].isSystem(), flags[i].second) << i;
    }
}

TEST_F(FeedbackTest, UndecodableAnswersNameTheirEnvelope)
{
    QJsonObject noFlag = FeedbackThreadResponse { thread, {}, false }.toJson();
    noFlag.remove("hasUnreadDevMessages");
    struct Case {
        QByteArray body;
        // The lambdas are coroutines that drop the result, so calls with different return types
        // fit one function type. The request starts when the loop calls them, after its answer has
        // been queued.
        std::function<QCoro::Task<>()> call;
        QString prefix;
    };
    // The answers lack a required flag, hold a message with nothing but an id, and give an array
    // where markRead wants an object. The error names the type that the call tried to decode.
    const QList<Case> cases = {
        { envelope(noFlag), [&]() -> QCoro::Task<> { co_await feedback.openMyThread(); },
            "ApiEnvelope<FeedbackThreadResponse>: " },
        { envelope(QJsonObject { { "message", QJsonObject { { "id", "m" } } } }),
            [&]() -> QCoro::Task<> { co_await feedback.sendMessage(threadId, text); }, "ApiEnvelope<Response>: " },
        { envelope(QJsonArray()), [&]() -> QCoro::Task<> { co_await feedback.markRead(threadId); },
            "ApiEnvelope<Ack>: " },
    };
    for (const Case &c : cases) {
        server.enqueue(Response::json(200, c.body));
        const auto error = test::errorOf<NetworkError>([&] { test::await(c.call()); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
        EXPECT_TRUE(error->detail().startsWith(c.prefix)) << error->detail().toStdString();
    }
    EXPECT_EQ(log.count(QStringLiteral("Decode response failed · path=/api/feedback/threads/"), "lexo.network"), 3);
}

TEST_F(FeedbackTest, SendsAMessageAndMarksTheThreadRead)
{
    server.enqueue(Response::json(200, envelope(QJsonObject { { "message", message.toJson() } })));
    // The spaces in front and the newline at the end must arrive as typed: the service does not
    // trim.
    const QString content = QStringLiteral("  你好 <b>hi</b>\n");
    EXPECT_EQ(test::await(feedback.sendMessage(QStringLiteral("thread-1"), content)), message);

    server.enqueue(Response::json(200, envelope(QJsonObject { { "userLastReadAt", "2024-05-03T00:00:00Z" } })));
    test::await(feedback.markRead(QStringLiteral("thread-1")));
    // An empty data object is enough for markRead; the read time in the answer before it is
    // optional.
    server.enqueue(Response::json(200, envelope(QJsonObject {})));
    test::await(feedback.markRead(QStringLiteral("thread-1")));

    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/feedback/threads/thread-1/messages");
    EXPECT_EQ(bodyOf(requests[0]), (QJsonObject { { "content", content } }));
    EXPECT_EQ(requests[1].method, "PATCH");
    EXPECT_EQ(requests[1].path, "/api/feedback/threads/thread-1/read");
    EXPECT_TRUE(requests[1].body.isEmpty());
}

TEST_F(FeedbackTest, ThreadIdIsOneEncodedSegment)
{
    server.setFallback(Response::json(200, envelope(QJsonObject {})));
    // Slashes, the space, "?" and "#" are percent-encoded while dots stay, so the id cannot add
    // path segments or begin a query.
    test::await(feedback.markRead(QStringLiteral("a/../b c?#")));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().path, "/api/feedback/threads/a%2F..%2Fb%20c%3F%23/read");

    // Encoding cannot help with these ids: an empty one leaves no segment, and "." and ".." keep
    // their special meaning in a path. They are refused as an invalid URL before anything is sent,
    // by both calls that take an id.
    for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        const auto refused = test::errorOf<NetworkError>([&] { test::await(feedback.markRead(id)); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->kind(), NetworkError::Kind::invalidURL);
        EXPECT_TRUE(test::errorOf<NetworkError>([&] { test::await(feedback.sendMessage(id, QStringLiteral("x"))); }));
    }
    EXPECT_EQ(server.requestCount(), 1) << "a refused id sends nothing";
}

} // namespace
} // namespace lexo
