/*
 * Covers the quick translation service, from the text a user typed to the events read from the
 * reply. The text is normalised and checked for blankness first, then consent, then the request is
 * sent; a breadcrumb is left when the call succeeds, and a signpost interval spans the call and
 * its stream. Once the stream is open, readable lines become events until the first done or error,
 * and bad lines are logged and skipped. A connection lost on the way is reported through the
 * stream, while earlier failures are thrown by the opening call. The shared fixture supplies the
 * server, the consent switch, the recorded breadcrumbs and the log.
 */
#include "LexoServices/capture/TranslationStreamService.h"

#include "LexoServices/capture/StreamServiceFixture.h"

#include "LexoPlatform/LexoLog.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

namespace lexo {
namespace {

using test::await;
using test::collectEvents;
using test::errorOf;
using test::EventReader;
using TranslationStreamServiceKind = QuickTranslateStreamEvent::Kind;

// The newline is part of the constant, so lines can be joined into one chunk, and size() counts it
// when a test works out where to cut a reply.
const QByteArray partialLine = R"({"type":"partial","partial":{"translation":"跑"}})"
                               "\n";
// Holds the full set of result fields, with an empty pronunciation, which is accepted. A done line
// with fields missing is not a done event, as a later test shows.
const QByteArray doneLine
    = R"({"type":"done","result":{"content":"run","partOfSpeech":"v.","pronunciation":"","source":"ai","translation":"跑","word":"run"}})"
      "\n";

class TranslationStreamServiceTest : public test::StreamServiceTest {
protected:
    TranslationStreamService service { client, reporter };

    // Returns once the stream is open. Errors before that point are thrown from here, later ones
    // while reading.
    QuickTranslateEventStream open(const QString &query) { return await(service.quickTranslate(query)); }
};

// Events must be handed over while the reply is still running, not gathered until its end. The
// sent text is trimmed and inner runs of whitespace become one space.
TEST_F(TranslationStreamServiceTest, SendsTheNormalisedTextAndDeliversEventsAsTheyArrive)
{
    // Holding the reply keeps the connection open after the first line, which lets the test add
    // the second one by hand.
    Response held = Response::stream({ partialLine });
    held.hold = true;
    server.enqueue(held);
    EventReader<QuickTranslateEventStream> reader(open(QStringLiteral("  hello \t world ")));

    // The first event is in while the reply is still open.
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind(), TranslationStreamServiceKind::partial);
    EXPECT_EQ(first->partialValue().translation, QStringLiteral("跑"));
    // The late line is written once the server reports a held reply, so that there is an open
    // reply for it to go into.
    ASSERT_TRUE(server.waitForHeldStreams(1));
    server.write(doneLine);
    const auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind(), TranslationStreamServiceKind::done);
    EXPECT_EQ(second->result().word, QStringLiteral("run"));
    // Done is the last event even though the server has not ended its reply; the connection goes.
    EXPECT_EQ(reader.next(), std::nullopt);
    EXPECT_TRUE(server.waitForPeerClosed(1));

    // Asking for value(0) gives a default request if none was recorded, so the checks below would
    // fail rather than index out of range.
    const auto request = server.requests().value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/vocabulary/quick-translate/stream");
    EXPECT_EQ(request.queryValue(QStringLiteral("q")), u"hello world");
    EXPECT_EQ(request.header("Accept"), "application/x-ndjson, application/json");
    EXPECT_EQ(request.header("X-Session-Id"), "SESSION-1");
    // One begin and one end: the interval is closed once for the whole stream, not once per event.
    EXPECT_EQ(logCount(QStringLiteral("signpost begin · quickTranslate")), 1);
    EXPECT_EQ(logCount(QStringLiteral("signpost end · quickTranslate")), 1);
}

// The breadcrumb carries the length of the normalised text and not the text itself, so what the
// user typed stays out of the crash report.
TEST_F(TranslationStreamServiceTest, LeavesABreadcrumbWithTheLengthInCharacters)
{
    server.setFallback(Response::stream({ doneLine }));
    struct Case {
        QString query;
        QString sent;
        QString length;
    };
    // Curly quotes become straight ones and the ellipsis becomes three dots, which makes the
    // second text 20 characters long. The third counts what a reader sees: an e with its combining
    // accent, a space, and a thumb with its skin tone make 3, although QString stores them as 7
    // UTF-16 units. The second text also shows that the plus, ampersand and hash survive the trip
    // through the query.
    const Case cases[] = {
        { QStringLiteral("  hello \t world "), QStringLiteral("hello world"), QStringLiteral("11") },
        { QStringLiteral("“C++” & A=B #1 中文…"), QStringLiteral("\"C++\" & A=B #1 中文..."), QStringLiteral("20") },
        { QStringLiteral("e\u0301 👍🏽"), QStringLiteral("e\u0301 👍🏽"), QStringLiteral("3") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // Cleared for each case, because exactly one breadcrumb is expected per call.
        reporter.breadcrumbs.clear();
        (void)collectEvents(open(c.query));
        EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("q")), c.sent);
        ASSERT_EQ(reporter.breadcrumbs.size(), 1);
        const auto &crumb = reporter.breadcrumbs[0];
        EXPECT_EQ(crumb.category, u"translation");
        EXPECT_EQ(crumb.message, u"quickTranslate started");
        EXPECT_EQ(crumb.level, CrashReporter::Level::info);
        EXPECT_EQ(crumb.data, (QMap<QString, QString> { { QStringLiteral("query_len"), c.length } }));
    }
}

// The blank check comes before the consent check: with consent off, a blank text still gives
// invalidInput and the prompt to enter something.
TEST_F(TranslationStreamServiceTest, ABlankTextFailsAtOnceEvenWithoutConsent)
{
    consent = false;
    // The last text holds a zero-width space and a byte order mark. Neither is visible, so a text
    // of nothing else counts as blank too.
    for (const QString &blank : { QString(), QStringLiteral("   \n\t "), QStringLiteral("\u200B\uFEFF") }) {
        const auto error = errorOf<DomainError>([&] { (void)open(blank); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DomainError::Kind::invalidInput);
        EXPECT_EQ(error->field(), u"query");
        EXPECT_EQ(error->reason(), u"请输入要翻译的内容");
    }
    // A blank text leaves no trace: no request, no signpost and no breadcrumb.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(logCount(QStringLiteral("signpost")), 0);
    EXPECT_TRUE(reporter.breadcrumbs.isEmpty());

    // The same call with real text gets past the blank check and stops at consent, again without a
    // request or a breadcrumb.
    const auto refused = errorOf<DomainError>([&] { (void)open(QStringLiteral("run")); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), DomainError::Kind::aiConsentRequired);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(reporter.breadcrumbs.isEmpty());
}

// A bad line costs just itself: reading goes on with the next one. The end of the reply is also a
// normal end, so a stream may finish without a done event.
TEST_F(TranslationStreamServiceTest, EventsEndAtTheFirstDoneOrErrorAndBadLinesAreSkipped)
{
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        QList<TranslationStreamServiceKind> events;
        int badLines;
        int undecodable; // bad lines that reach the JSON decoder (a blank one does not)
    };
    // An error needs its message but not its code. Without the message the line is bad, so it does
    // not end the stream and the partial and done after it are still delivered. Whitespace around
    // a good line is trimmed away. A done line lacking fields is skipped, and that stream ends
    // with the reply.
    const Case cases[] = {
        { "partial, partial, done, partial", { partialLine, partialLine, doneLine, partialLine },
            { TranslationStreamServiceKind::partial, TranslationStreamServiceKind::partial,
                TranslationStreamServiceKind::done },
            0, 0 },
        { "error without code",
            { partialLine,
                R"({"type":"error","message":"忙"})"
                "\n",
                partialLine },
            { TranslationStreamServiceKind::partial, TranslationStreamServiceKind::error }, 0, 0 },
        { "error without message",
            { R"({"type":"error","code":"X"})"
              "\n",
                partialLine, doneLine },
            { TranslationStreamServiceKind::partial, TranslationStreamServiceKind::done }, 1, 1 },
        { "unknown type and blank line",
            { R"({"type":"delta"})"
              "\n",
                "   \n", " \t" + partialLine.trimmed() + "\t \n" },
            { TranslationStreamServiceKind::partial }, 2, 1 },
        { "done lacking a field",
            { partialLine,
                R"({"type":"done","result":{"word":"run"}})"
                "\n" },
            { TranslationStreamServiceKind::partial }, 1, 1 },
        { "no lines", {}, {}, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are per case, so entries from the case before must go.
        log.clear();
        server.enqueue(Response::stream(c.lines));
        const auto collected = collectEvents(open(QStringLiteral("run")));
        EXPECT_FALSE(collected.error);
        QList<TranslationStreamServiceKind> kinds;
        for (const auto &event : collected.events)
            kinds.append(event.kind());
        EXPECT_EQ(kinds, c.events);
        EXPECT_EQ(log.count(QStringLiteral("Bad NDJSON line · skipping"), QStringLiteral("lexo.sync")), c.badLines);
        // One error line per bad line, saying why; the lines that reach the JSON decoder say what
        // it found wrong.
        int errorLines = 0;
        for (const auto &entry : log.entries(QStringLiteral("lexo.sync")))
            errorLines += entry.type == QtCriticalMsg ? 1 : 0;
        EXPECT_EQ(errorLines, c.badLines);
        EXPECT_EQ(log.count(QStringLiteral("NDJSON decode failed")), 0);
        // Blank lines are logged with their own reason and subtracted here. In the case with the
        // unknown type and the blank line, two errors less one blank leave 1 line that reached the
        // decoder.
        EXPECT_EQ(
            log.count(QStringLiteral(" · error=")) - log.count(QStringLiteral(" · error=blank line")), c.undecodable);
    }
}

// A bad line may contain the user's text, so the log shows a placeholder for it along with the
// type and the length.
TEST_F(TranslationStreamServiceTest, ABadLineIsLoggedWithoutItsText)
{
    // The private part is 6 Chinese characters and 120 letters, 126 in all. With the 29 characters
    // of JSON before it, the line is 155 long, which is the logged length: it counts characters,
    // not UTF-8 bytes, and leaves out the newline.
    const QString secret = QStringLiteral("我的秘密句子") + QString(120, u'x');
    // The string in this line is never closed, which makes it undecodable. It is set as the
    // fallback because the test opens the stream twice.
    server.setFallback(
        Response::stream({ QString(u"{\"type\":\"partial\",\"partial\":\"" % secret % u"\n").toUtf8() }));
    (void)collectEvents(open(QStringLiteral("run")));
    const auto lines = log.entries(QStringLiteral("lexo.sync"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(log.allText().contains(u"我的秘密"));
    EXPECT_TRUE(lines[0].message.startsWith(u"Bad NDJSON line · skipping · <private> · type=QuickTranslateStreamEvent"
                                            u" · length=155"))
        << lines[0].message.toStdString();

    // Revealed for debugging, the excerpt is the line's first 100 characters.
    LexoLog::setRevealPrivate(true);
    log.clear();
    (void)collectEvents(open(QStringLiteral("run")));
    // The switch is static, so it is turned off before the check and later tests find private text
    // hidden.
    LexoLog::setRevealPrivate(false);
    // Of these 100 characters, 29 are JSON, 6 are the Chinese text and 65 are letters from the
    // filler.
    const QString excerpt = QString(u"{\"type\":\"partial\",\"partial\":\"" % secret).left(100);
    EXPECT_EQ(log.count(QString(u"skipping · " % excerpt % u" · type=")), 1) << log.allText().toStdString();
}

// Three failures at different stages, a rejected token, a rejected input and no connection, all
// come out of the opening call as typed errors.
TEST_F(TranslationStreamServiceTest, FailuresBeforeTheReplyAreThrownByTheCall)
{
    injector.refreshFails = true; // the session is over
    server.enqueue(Response::json(401, R"({"code":"TOKEN_EXPIRED"})"));
    const auto expired = errorOf<AuthError>([&] { (void)open(QStringLiteral("run")); });
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->kind(), AuthError::Kind::tokenExpired);
    // Not sent again, but a fresh token is minted for the user's next try.
    EXPECT_EQ(server.requestCount(), 1);
    // The first flag is the ordinary token for the request, the second the forced refresh that
    // follows the 401.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, true }));
    // The interval is closed on failure as well, or the failed call would look as if it were still
    // running.
    EXPECT_EQ(logCount(QStringLiteral("signpost end · quickTranslate")), 1);

    // This refusal is translated into a domain error about the input, so the caller does not
    // receive a bare 422 status.
    server.enqueue(Response::json(422, R"({"code":"INPUT_TOO_LONG","message":"太长了"})"));
    const auto tooLong = errorOf<DomainError>([&] { (void)open(QStringLiteral("run")); });
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->kind(), DomainError::Kind::invalidInput);

    // No server at all: the transport failure arrives as the network error it stands for.
    ApiClient offline(unreachableUrl(), injector, ApiClient::makeShortSession());
    TranslationStreamService unreachable(offline, reporter);
    const auto refused = errorOf<NetworkError>([&] { (void)await(unreachable.quickTranslate(QStringLiteral("run"))); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), NetworkError::Kind::unknown);
    // None of the three calls left a breadcrumb, so it marks a stream that really opened and not
    // an attempt.
    EXPECT_TRUE(reporter.breadcrumbs.isEmpty());
}

// A broken connection must not look like a normal end, or a caller could take half a translation
// for the whole. The event that arrived intact is still delivered before the error.
TEST_F(TranslationStreamServiceTest, ADroppedConnectionEndsTheStreamWithStreamAborted)
{
    Response dropping = Response::stream({ partialLine, partialLine, doneLine });
    // With the full length announced up front, the client can tell that the reply stopped short.
    dropping.framing = test::LoopbackServer::Framing::ContentLength;
    // The cut falls 10 bytes into the second line, so one whole event arrives and a fragment is
    // left that must not become an event.
    dropping.dropAfterBodyBytes = partialLine.size() + 10;
    server.enqueue(dropping);
    const auto collected = collectEvents(open(QStringLiteral("run")));
    ASSERT_EQ(collected.events.size(), 1);
    const auto error = errorOf<SyncError>(collected.error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), SyncError::Kind::streamAborted);
    EXPECT_EQ(logCount(QStringLiteral("signpost end · quickTranslate")), 1);
}

// Many events in one chunk are handed over one by one without the stack growing with their number.
TEST_F(TranslationStreamServiceTest, AHugeReplyInOneChunkIsDeliveredWhole)
{
    // Large enough that handling each event by a nested call would be likely to exhaust the stack.
    constexpr int count = 30'000;
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += partialLine;
    server.enqueue(Response::stream({ body + doneLine }));
    const auto collected = collectEvents(open(QStringLiteral("run")));
    EXPECT_FALSE(collected.error);
    // All partial events plus the done event, 30001 in all. The assert also guards the call to
    // last() below, which needs a list that is not empty.
    ASSERT_EQ(collected.events.size(), count + 1);
    EXPECT_EQ(collected.events.last().kind(), TranslationStreamServiceKind::done);
}

// Dropping the reader ends the work that the stream stands for: the connection closes and the
// signpost interval ends.
TEST_F(TranslationStreamServiceTest, DroppingTheStreamClosesTheConnection)
{
    Response held = Response::stream({ partialLine });
    held.hold = true;
    server.enqueue(held);
    {
        EventReader<QuickTranslateEventStream> reader(open(QStringLiteral("run")));
        ASSERT_TRUE(reader.next());
        // Still open at this point, since one event has been read and the stream is alive. The end
        // is logged after the scope closes, which ties it to the stream's destruction.
        EXPECT_EQ(logCount(QStringLiteral("signpost end · quickTranslate")), 0);
    }
    EXPECT_TRUE(server.waitForPeerClosed(1));
    EXPECT_EQ(logCount(QStringLiteral("signpost end · quickTranslate")), 1);
    // Cancelling is not an error, so nothing is written to the sync category.
    EXPECT_EQ(log.entries(QStringLiteral("lexo.sync")).size(), 0);
}

} // namespace
} // namespace lexo
