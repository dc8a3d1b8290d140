/*
 * Covers the preview service, which posts a word and hands back a stream of generated fields, and
 * which also fetches a stored detail for a saved word. The server plays back scripted
 * newline-separated JSON, the service turns readable lines into events, and the tests collect
 * these until a done event, an error event or the end of the reply. Failures that come before the
 * reply are thrown by the opening call, so they appear in open and not while reading. Dropping a
 * stream cancels its connection. The detail fetch is an ordinary request with strict decoding, and
 * no cache stands behind it.
 */
#include "LexoServices/capture/PreviewStreamService.h"

#include "LexoServices/capture/StreamServiceFixture.h"

#include "LexoPlatform/LexoLog.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"

#include <QJsonDocument>

namespace lexo {
namespace {

using test::await;
using test::collectEvents;
using test::errorOf;
using test::EventReader;
using Kind = PreviewStreamEvent::Kind;
using Field = PreviewFieldName::Kind;

class PreviewStreamServiceTest : public test::StreamServiceTest {
protected:
    // The client is a member of the base fixture, so it is built before the service and destroyed
    // after it.
    PreviewStreamService service { client };

    // Waits for the opening call alone, so whatever that call throws comes out here. The events
    // are still to be read from the returned stream.
    PreviewEventStream open(
        std::optional<QList<LibraryMeaning>> meanings = std::nullopt, std::optional<QString> unitId = std::nullopt)
    {
        return await(service.previewStream(
            QStringLiteral("run"), QStringLiteral("WORD"), std::move(meanings), std::move(unitId)));
    }
    std::optional<CachedDetailFetch> fetch(const QString &unitId) { return await(service.fetchDetail(unitId)); }
};

// Absent optionals are left out of the body and not written as null. This holds inside a meaning
// too: the second one has no part of speech and no order index, so just its translation is sent,
// while an order index of 0 is a real value and is kept.
TEST_F(PreviewStreamServiceTest, PostsTheBodyWithOptionalsLeftOut)
{
    // A lone done line without a newline is enough to end the stream, so collecting it returns at
    // once.
    server.setFallback(Response::stream({ R"({"type":"done"})" }));
    struct Case {
        std::optional<QList<LibraryMeaning>> meanings;
        std::optional<QString> unitId;
        QJsonObject body;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt, QJsonObject { { "content", "run" }, { "contentType", "WORD" } } },
        { QList<LibraryMeaning> { { QStringLiteral("v."), QStringLiteral("跑"), 0 },
              { std::nullopt, QStringLiteral("经营"), std::nullopt } },
            QStringLiteral("u-1"),
            QJsonObject { { "content", "run" }, { "contentType", "WORD" },
                { "meanings",
                    QJsonArray { QJsonObject { { "partOfSpeech", "v." }, { "translation", "跑" }, { "orderIndex", 0 } },
                        QJsonObject { { "translation", "经营" } } } },
                { "unitId", "u-1" } } },
    };
    for (const Case &c : cases) {
        (void)collectEvents(open(c.meanings, c.unitId));
        const auto request = server.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/vocabulary/preview/stream");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
        // The token number grows with the number of requests: the first case carries token-1 and
        // the second token-2. A token kept from the earlier request would fail here.
        EXPECT_EQ(request.header("Authorization"), "Bearer token-" + QByteArray::number(server.requestCount()));
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), c.body);
    }
}

// Ten lines give six events. Three are skipped, namely the unknown type, the blank line and the
// broken JSON, and the last field is not delivered because the error event before it ends the
// stream. An error line is an event like the others and is not thrown, so collected.error stays
// empty.
TEST_F(PreviewStreamServiceTest, DeliversFieldsUntilDoneOrErrorAndSkipsBadLines)
{
    const QList<QByteArray> lines = {
        R"({"type":"field","field":"etymology","value":"From Old English"})"
        "\n",
        R"({"type":"field","field":"collocations","value":true})"
        "\n",
        R"({"type":"partial"})"
        "\n",
        "  \t \n",
        R"({"type":"field","field":"synonyms","value":1})"
        "\n",
        "{broken json\n",
        R"({"type":"field","field":"tone","value":"1"})"
        "\n",
        R"({"type":"field","field":"variations","value":null})"
        "\n",
        R"({"type":"error","message":"生成失败"})"
        "\n",
        R"({"type":"field","field":"etymology","value":"never read"})"
        "\n",
    };
    server.enqueue(Response::stream(lines));
    const auto collected = collectEvents(open());
    EXPECT_FALSE(collected.error);
    // A field name that is not known, here tone, is passed on with its name instead of being
    // skipped. Values keep their JSON type, so the number 1 and the string 1 stay distinct.
    const QList<PreviewStreamEvent> expected = {
        PreviewStreamEvent::field(Field::etymology, QStringLiteral("From Old English")),
        PreviewStreamEvent::field(Field::collocations, true),
        PreviewStreamEvent::field(Field::synonyms, 1.0),
        PreviewStreamEvent::field(PreviewFieldName::unknown(QStringLiteral("tone")), QStringLiteral("1")),
        PreviewStreamEvent::field(Field::variations, JSONValue(QJsonValue::Null)),
        PreviewStreamEvent::error(QStringLiteral("生成失败")),
    };
    EXPECT_EQ(collected.events, expected);
    // The types are checked apart from the equality above: the number must not turn into a
    // boolean, and an explicit null must arrive as Null and not as an undefined value.
    EXPECT_EQ(collected.events[2].value().type(), QJsonValue::Double);
    EXPECT_EQ(collected.events[4].value().type(), QJsonValue::Null);
    EXPECT_EQ(collected.events.last().code(), std::nullopt);
    EXPECT_EQ(
        log.count(QStringLiteral("Preview NDJSON malformed · skipping · <private>"), QStringLiteral("lexo.sync")), 3);

    // A first line of done ends a stream at once, normally; a reply without one also ends normally.
    server.enqueue(Response::stream({ R"({"type":"done"})"
                                      "\n",
        lines[0] }));
    const auto done = collectEvents(open());
    EXPECT_FALSE(done.error);
    EXPECT_EQ(done.events, QList<PreviewStreamEvent> { PreviewStreamEvent::done() });
    server.enqueue(Response::stream({ lines[0] }));
    const auto unfinished = collectEvents(open());
    EXPECT_FALSE(unfinished.error);
    EXPECT_EQ(unfinished.events.size(), 1);
}

// The excerpt is cut at 80 characters, while the logged length is that of the whole line, 200. The
// line has no newline at its end, so the unterminated rest of a reply is examined as a line too.
TEST_F(PreviewStreamServiceTest, BadLinesAreLoggedWithTheirFirst80Characters)
{
    const QString line = QString(200, u'z');
    server.setFallback(Response::stream({ line.toUtf8() }));
    // This switch is static and outlives the test. It is turned back off before the check, so that
    // later tests see private text hidden again.
    LexoLog::setRevealPrivate(true);
    (void)collectEvents(open());
    LexoLog::setRevealPrivate(false);
    EXPECT_EQ(log.count(QString(u"skipping · " % QString(80, u'z') % u" · type=PreviewStreamEvent · length=200")), 1)
        << log.allText().toStdString();
}

// A rejected token and a refused consent both throw from the opening call, before there is a
// stream to read.
TEST_F(PreviewStreamServiceTest, FailuresBeforeTheReplyAreThrownByTheCall)
{
    injector.refreshFails = true; // the session is over
    server.enqueue(Response::json(401, "{}"));
    const auto expired = errorOf<AuthError>([&] { (void)open(); });
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->kind(), AuthError::Kind::tokenExpired);
    // With the refresh failing, the request is not repeated after the 401.
    EXPECT_EQ(server.requestCount(), 1);

    consent = false;
    const auto refused = errorOf<DomainError>([&] { (void)open(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), DomainError::Kind::aiConsentRequired);
    // The count is still one, so the consent check stops the call before anything is sent.
    EXPECT_EQ(server.requestCount(), 1);
}

// Letting go of the stream is a normal way to stop, so it must close the connection without a log
// entry in the sync category.
TEST_F(PreviewStreamServiceTest, DroppingTheStreamClosesTheConnectionQuietly)
{
    Response held = Response::stream({ R"({"type":"field","field":"etymology","value":"x"})"
                                       "\n" });
    // The server keeps the reply open after its line, so a closed connection can only come from
    // the client's side.
    held.hold = true;
    server.enqueue(held);
    {
        // The inner scope destroys the reader, and with it the stream it owns, after one event.
        EventReader<PreviewEventStream> reader(open());
        ASSERT_TRUE(reader.next());
    }
    EXPECT_TRUE(server.waitForPeerClosed(1));
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.sync")).isEmpty());
}

// A detail that is not ready and one that is ready but null give the same result: no detail and no
// extensions. A caller cannot tell these two apart from the fetched value.
TEST_F(PreviewStreamServiceTest, FetchDetailReadsTheStoredDetailWhateverItsReadiness)
{
    const auto extension
        = V3Extension { QStringLiteral("k"), QStringLiteral("标签"), V3ExtensionSource::user, QStringLiteral("v") };
    CachedDetailBag bag;
    bag.etymology = QStringLiteral("From Latin");
    bag.synonyms = QJsonArray { QStringLiteral("sprint") };
    struct Case {
        QByteArray data;
        CachedDetailFetch fetch;
    };
    // The third case fills both parts. The source USER on the wire becomes the user enum value,
    // and synonyms stay a JSON array.
    const Case cases[] = {
        { R"({"detailReady":false})", { std::nullopt, {} } },
        { R"({"detailReady":true,"detail":null,"extensions":null})", { std::nullopt, {} } },
        { R"({"detailReady":true,"detail":{"etymology":"From Latin","synonyms":["sprint"]},)"
          R"("extensions":[{"key":"k","label":"标签","source":"USER","value":"v"}]})",
            { bag, { extension } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        server.enqueue(Response::json(200, R"({"success":true,"data":)" + c.data + '}'));
        EXPECT_EQ(fetch(QStringLiteral("u-1")), c.fetch);
        const auto request = server.requests().last();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/api/vocabulary/words/u-1/detail");
        EXPECT_TRUE(request.body.isEmpty());
    }
}

// The first answer lacks detailReady and the second has a number for usageNotes. Neither is
// treated as a missing detail: both throw a decoding error.
TEST_F(PreviewStreamServiceTest, FetchDetailFailsOnBadAnswersAndUnsafeIds)
{
    for (const QByteArray &data :
        { QByteArray(R"({"detail":{}})"), QByteArray(R"({"detailReady":true,"detail":{"usageNotes":3}})") }) {
        server.enqueue(Response::json(200, R"({"success":true,"data":)" + data + '}'));
        const auto error = errorOf<NetworkError>([&] { (void)fetch(QStringLiteral("u-1")); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::decodingFailed);
    }

    // An id is one path segment: it can neither leave the words path nor point elsewhere.
    server.enqueue(Response::json(200, R"({"success":true,"data":{"detailReady":false}})"));
    (void)fetch(QStringLiteral("a/../../admin"));
    EXPECT_EQ(server.requests().last().path, "/api/vocabulary/words/a%2F..%2F..%2Fadmin/detail");
    // Remembered because earlier calls in this test did reach the server. The three ids that
    // follow, empty, one dot and two dots, must leave the count unchanged.
    const int sent = server.requestCount();
    for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        const auto error = errorOf<NetworkError>([&] { (void)fetch(id); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), NetworkError::Kind::invalidURL);
    }
    EXPECT_EQ(server.requestCount(), sent);
}

// Looking up a cached detail finds nothing, and priming with ids neither fetches nor stores. A
// caller that needs the detail has to call fetchDetail.
TEST_F(PreviewStreamServiceTest, HasNoCache)
{
    EXPECT_EQ(await(service.cachedDetail(QStringLiteral("u-1"))), std::nullopt);
    service.prime({ QStringLiteral("u-1"), QStringLiteral("u-2") });
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
} // namespace lexo
