/*
 * Drives ChatStreamService over a loopback HTTP connection and checks how newline-delimited JSON
 * replies become events. A test scripts the server's reply first, since open() sends one turn and
 * waits for the answer; collectEvents then reads the stream to its end and returns the events with
 * the error that ended it, if there was one. Failures before the reply leave open() as exceptions,
 * while a reply that breaks off reports its error through the stream.
 */
#include "LexoServices/chat/ChatStreamService.h"

#include "LexoServices/capture/StreamServiceFixture.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <QJsonDocument>

namespace lexo {
namespace {

using test::await;
using test::collectEvents;
using test::errorOf;
using test::EventReader;
using ChatStreamServiceKind = ChatStreamEvent::Kind;

// Each constant carries its own newline because the reply is read line by line. The "\n" stands
// outside the raw string, where it would be a backslash and an n.
const QByteArray chatStartLine = R"({"type":"start","conversationId":"conv-1"})"
                                 "\n";
const QByteArray chatTextLine = R"({"type":"text","delta":"Hel"})"
                                "\n";
const QByteArray chatDoneLine = R"({"type":"done"})"
                                "\n";

// The chat's own client (no AI-consent gate) against a loopback server.
class ChatStreamServiceTest : public ::testing::Test {
protected:
    using Response = test::LoopbackServer::Response;

    // Declaration order matters: client is built from the server's address and the injector, and
    // service from client. Destruction runs in reverse, so the service goes first.
    test::LoopbackServer server;
    test::FakeHeaderInjector injector;
    test::LogCapture log;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeSession() };
    ChatStreamService service { client };

    ChatEventStream open(std::optional<QString> conversationId = std::nullopt)
    {
        return await(service.stream(std::move(conversationId), QStringLiteral("What does run mean?")));
    }
    static QList<ChatStreamServiceKind> kindsOf(const QList<ChatStreamEvent> &events)
    {
        QList<ChatStreamServiceKind> kinds;
        for (const ChatStreamEvent &event : events)
            kinds.append(event.kind());
        return kinds;
    }
};

TEST_F(ChatStreamServiceTest, PostsTheTurnAndSendsTheConversationIdOnlyWhenThereIsOne)
{
    server.setFallback(Response::stream({ chatStartLine, chatDoneLine }));
    (void)collectEvents(open());
    (void)collectEvents(open(QStringLiteral("conv-1")));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const auto &request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/chat/mobile-stream");
        EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
        EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));
    }
    // Comparing whole objects shows that the first body has no conversationId key at all, not even
    // a null one.
    EXPECT_EQ(QJsonDocument::fromJson(requests[0].body).object(),
        (QJsonObject { { QStringLiteral("message"), QStringLiteral("What does run mean?") } }));
    EXPECT_EQ(QJsonDocument::fromJson(requests[1].body).object(),
        (QJsonObject { { QStringLiteral("conversationId"), QStringLiteral("conv-1") },
            { QStringLiteral("message"), QStringLiteral("What does run mean?") } }));
}

TEST_F(ChatStreamServiceTest, EventsEndAtTheFirstDoneOrErrorAndBadLinesAreSkipped)
{
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        QList<ChatStreamServiceKind> events;
        int badLines;
    };
    // Valid JSON with an unrecognised type gives an unknown event and no log line, "Done"
    // included, since types are case-sensitive. A line lacking a required field is logged and
    // skipped; a blank one gives neither. In the first case five lines give four events, as
    // reading stops at done.
    const Case cases[] = {
        { "start, text, text, done, text", { chatStartLine, chatTextLine, chatTextLine, chatDoneLine, chatTextLine },
            { ChatStreamServiceKind::start, ChatStreamServiceKind::text, ChatStreamServiceKind::text,
                ChatStreamServiceKind::done },
            0 },
        { "error without code, then text",
            { chatTextLine,
                R"({"type":"error","message":"忙"})"
                "\n",
                chatTextLine },
            { ChatStreamServiceKind::text, ChatStreamServiceKind::error }, 0 },
        { "error without message",
            { R"({"type":"error","code":"X"})"
              "\n",
                chatTextLine, chatDoneLine },
            { ChatStreamServiceKind::text, ChatStreamServiceKind::done }, 1 },
        { "unknown types",
            { R"({"type":"ping"})"
              "\n",
                R"({"type":"Done"})"
                "\n",
                chatTextLine },
            { ChatStreamServiceKind::unknown, ChatStreamServiceKind::unknown, ChatStreamServiceKind::text }, 0 },
        { "tool without name",
            { R"({"type":"tool","phase":"started"})"
              "\n",
                chatDoneLine },
            { ChatStreamServiceKind::done }, 1 },
        { "lines of white space", { "   \n", "\t \t\n", " \t" + chatTextLine.trimmed() + "\t \n" },
            { ChatStreamServiceKind::text }, 0 },
        { "ends without done", { chatStartLine, chatTextLine },
            { ChatStreamServiceKind::start, ChatStreamServiceKind::text }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a bad line from one case would be counted again in the next.
        log.clear();
        server.enqueue(Response::stream(c.lines));
        const auto collected = collectEvents(open());
        // Ending without done is no error either, unlike the cut reply in the last test, which
        // stops short of its announced length.
        EXPECT_FALSE(collected.error);
        EXPECT_EQ(kindsOf(collected.events), c.events);
        EXPECT_EQ(
            log.count(QStringLiteral("Bad chat NDJSON line · skipping"), QStringLiteral("lexo.sync")), c.badLines);
    }
}

TEST_F(ChatStreamServiceTest, ABadLineIsLoggedAsItsFirstHundredCharactersPrivately)
{
    // The prefix has 23 characters, so 277 x's bring the line to 300. Standing unquoted, they make
    // it invalid JSON.
    const QString line = QStringLiteral("{\"type\":\"text\",\"delta\":") + QString(300 - 23, u'x');
    ASSERT_EQ(line.size(), 300);
    server.setFallback(Response::stream({ line.toUtf8() + '\n', chatDoneLine }));

    const auto hidden = collectEvents(open());
    EXPECT_EQ(kindsOf(hidden.events), QList<ChatStreamServiceKind> { ChatStreamServiceKind::done });
    EXPECT_EQ(
        log.count(QStringLiteral("Bad chat NDJSON line · skipping · <private> · type=ChatStreamEvent · length=300"),
            QStringLiteral("lexo.sync")),
        1);
    // The prefix has no run of x's, so four in a row could come only from the hidden content.
    EXPECT_FALSE(log.allText().contains(u"xxxx"));

    log.clear();
    // The switch belongs to no fixture object, so it is turned off right after the read; left on,
    // it would reveal private text in later tests too.
    LexoLog::setRevealPrivate(true);
    (void)collectEvents(open());
    LexoLog::setRevealPrivate(false);
    QString revealed;
    for (const auto &entry : log.entries(QStringLiteral("lexo.sync"))) {
        if (entry.message.contains(u"Bad chat NDJSON line"))
            revealed = entry.message;
    }
    // The first 100 characters are the 23 of the prefix and 77 x's. The two checks together fix
    // the cut exactly, since 101 would need a 78th x.
    EXPECT_TRUE(revealed.contains(line.left(100))) << revealed.toStdString();
    EXPECT_FALSE(revealed.contains(line.left(101)));
}

TEST_F(ChatStreamServiceTest, AReaderThatStopsClosesTheConnectionWithoutAnError)
{
    Response held = Response::stream({ chatStartLine, chatTextLine });
    held.hold = true;
    server.enqueue(held);
    {
        // Leaving this block destroys the reader, which is the stop being tested. The held reply
        // stays open after its two lines, so the close must come from the client, and the third
        // line is written without being asked for.
        EventReader<ChatEventStream> reader(open());
        ASSERT_TRUE(reader.next());
        ASSERT_TRUE(reader.next());
        server.write(chatTextLine);
    }
    EXPECT_TRUE(server.waitForPeerClosed(1));
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

TEST_F(ChatStreamServiceTest, FailuresBeforeTheReplyAreThrownAndACutReplyEndsTheStreamWithAnError)
{
    struct Case {
        const char *name;
        Response reply;
        QString code;
    };
    const Case cases[] = {
        { "401, token refreshed", Response::json(401, "{}"), QStringLiteral("network.unknown") },
        { "5xx", Response::json(503, "busy"), QStringLiteral("network.http_503") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int sent = server.requestCount();
        server.enqueue(c.reply);
        const auto error = test::lexoErrorOf([&] { (void)open(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        // One request per case shows that neither status makes the client send the turn again.
        EXPECT_EQ(server.requestCount(), sent + 1);
    }

    Response cut = Response::stream({ chatStartLine, chatTextLine, chatDoneLine });
    cut.framing = test::LoopbackServer::Framing::ContentLength;
    // Three bytes of the done line, {"t, are sent before the drop. Content-Length has announced
    // the full size, so the client can tell this from a normal end. The fragment yields no event,
    // and the two whole lines before it are kept.
    cut.dropAfterBodyBytes = chatStartLine.size() + chatTextLine.size() + 3;
    server.enqueue(cut);
    const auto collected = collectEvents(open());
    EXPECT_EQ(kindsOf(collected.events),
        (QList<ChatStreamServiceKind> { ChatStreamServiceKind::start, ChatStreamServiceKind::text }));
    const auto aborted = errorOf<SyncError>(collected.error);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->kind(), SyncError::Kind::streamAborted);
}

} // namespace
} // namespace lexo
