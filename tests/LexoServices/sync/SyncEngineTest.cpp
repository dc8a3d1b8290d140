/*
 * Runs SyncEngine against a loopback HTTP server that holds event streams open, and checks what
 * reaches its subscribers. Tests queue the server's answer, subscribe, start the engine, wait
 * until the stream is held and then write event blocks into it. Covered are the session id in the
 * request, dropping of own echoes, undecodable payloads, subscriber lifetime, start, stop and
 * reconnect, and the presentation stream. Tests about waiting times use the hand-driven `clock`,
 * the others `automaticClock`.
 */
#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoServices/sync/SyncEngine.h"

namespace lexo {

namespace {

using test::LiveSyncTest;
using test::settle;
using test::StreamRecorder;
using test::waitFor;
using Type = VocabularyEvent::EventType;

// The blank line at the end completes the event; without it the parser would hold the data back.
QByteArray vocabBlock(const QByteArray &json)
{
    return "event: vocab\ndata: " + json + "\n\n";
}

// No `sender` leaves the field out, while an empty one writes `"senderSessionId":""`; the tests
// need both. The arguments go in unescaped, so they must not contain quotes or backslashes.
QByteArray vocabJson(const QByteArray &type, const std::optional<QByteArray> &sender, const QByteArray &wordId = "w1")
{
    QByteArray json
        = R"({"type":")" + type + R"(","userId":"u1","wordId":")" + wordId + R"(","timestamp":1700000000.5)";
    if (sender)
        json += R"(,"senderSessionId":")" + *sender + '"';
    return json + "}";
}

class SyncEngineTest : public LiveSyncTest {
protected:
    test::ManualClock automaticClock { true };
    // On the heap, so that a test can destroy the engine early with `reset` and watch what its
    // streams do.
    std::unique_ptr<SyncEngine> makeEngine(std::optional<QString> sessionID = QStringLiteral("SESSION-1"))
    {
        return std::make_unique<SyncEngine>(api, std::move(sessionID), reporter, automaticClock);
    }
};

TEST_F(SyncEngineTest, TheSessionIdGoesIntoTheQueryOnlyWhenThereIsOne)
{
    // A space, plus and slash have to be percent-encoded: `S-1 +/` becomes `S-1%20%2B%2F`. An
    // empty id counts as none, so the parameter is left out altogether rather than sent empty.
    const std::pair<std::optional<QString>, QByteArray> cases[] = {
        { QStringLiteral("S-1 +/"), "sessionId=S-1%20%2B%2F" },
        { QString(), "" },
        { std::nullopt, "" },
    };
    for (const auto &[sessionID, query] : cases) {
        // A server per case, so request 0 is the one made by this case's engine.
        test::LoopbackServer local;
        ApiClient localApi(local.baseUrl(), injector, ApiClient::makeShortSession());
        SyncEngine engine(localApi, sessionID, reporter, automaticClock);
        local.enqueue(Response::eventStream());
        engine.start();
        ASSERT_TRUE(local.waitForRequests(1));
        EXPECT_EQ(local.requests().value(0).path, "/api/events/stream");
        EXPECT_EQ(local.requests().value(0).rawQuery, query);
    }
}

TEST_F(SyncEngineTest, OwnEchoesAreDroppedAndEverythingElseReachesEverySubscriber)
{
    server.enqueue(Response::eventStream());
    auto engine = makeEngine();
    StreamRecorder<VocabularyEvent> first(engine->events());
    StreamRecorder<VocabularyEvent> second(engine->events());
    engine->start();
    ASSERT_TRUE(server.waitForHeldStreams(1));

    // Eight blocks go out and five may arrive. The two sent by exactly `SESSION-1` are echoes, and
    // the block without an `event` line has type `message` and is ignored. A sender that is
    // missing, empty or differs only in case is not an echo.
    server.write(vocabBlock(vocabJson("word.created", QByteArray("SESSION-1"), "echo")));
    server.write(vocabBlock(vocabJson("word.updated", QByteArray("PHONE-7"), "other")));
    server.write(vocabBlock(vocabJson("library.changed", std::nullopt, "none")));
    server.write(vocabBlock(vocabJson("word.deleted", QByteArray(""), "empty")));
    server.write(vocabBlock(vocabJson("settings.changed", QByteArray("session-1"), "case")));
    server.write(vocabBlock(vocabJson("listening.archive_changed", QByteArray("SESSION-1"), "echo")));
    server.write("data: " + vocabJson("word.created", std::nullopt, "message type") + "\n\n");
    // Blocks are handled in order, so once this one has arrived the fate of those before it is
    // settled.
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "last")));

    ASSERT_TRUE(waitFor([&] { return first.values().size() == 5 && second.values().size() == 5; }));
    QStringList words;
    for (const VocabularyEvent &event : first.values())
        words.append(event.wordId.value_or(QString()));
    EXPECT_EQ(words, (QStringList { "other", "none", "empty", "case", "last" }));
    EXPECT_EQ(second.values(), first.values());
    EXPECT_EQ(first.values().value(0),
        (VocabularyEvent { Type::wordUpdated, "u1", std::nullopt, QString("other"), std::nullopt, std::nullopt,
            QString("PHONE-7"), 1700000000.5 }));
    // One log line per echo although there are two subscribers: the event is dropped before it is
    // handed out.
    EXPECT_EQ(logCount("SyncEngine · echo suppressed (self write) · type=word.created"), 1);
    EXPECT_EQ(logCount("SyncEngine · echo suppressed (self write) · type=listening.archive_changed"), 1);
    // The `message` event was skipped without an attempt to decode it that failed.
    EXPECT_EQ(logCount("VocabularyEvent decode failed"), 0);
}

TEST_F(SyncEngineTest, AnEngineWithoutASessionIdSuppressesNothing)
{
    // An empty id must behave like a missing one. The first event carries an empty sender, which
    // would equal the empty session id if the two were simply compared, yet it has to be
    // delivered.
    for (const std::optional<QString> &sessionID : { std::optional<QString>(QString()), std::optional<QString>() }) {
        test::LoopbackServer local;
        ApiClient localApi(local.baseUrl(), injector, ApiClient::makeShortSession());
        SyncEngine engine(localApi, sessionID, reporter, automaticClock);
        StreamRecorder<VocabularyEvent> events(engine.events());
        local.enqueue(Response::eventStream());
        engine.start();
        ASSERT_TRUE(local.waitForHeldStreams(1));
        local.write(vocabBlock(vocabJson("word.created", QByteArray(""))));
        local.write(vocabBlock(vocabJson("word.created", QByteArray("SESSION-1"))));
        EXPECT_TRUE(waitFor([&] { return events.values().size() == 2; }));
    }
}

TEST_F(SyncEngineTest, UndecodableVocabEventsAreLoggedWithAShortPayloadAndSkipped)
{
    const QByteArray padding(300, 'p');
    // In turn: an unknown type, a missing `userId` in a long payload, a missing `timestamp`, a
    // `userId` that is a number, and text that is not JSON.
    const QByteArray bad[] = {
        R"({"type":"word.renamed","userId":"u1","timestamp":1})",
        R"({"type":"word.created","timestamp":1,"padding":")" + padding + R"("})",
        R"({"type":"word.created","userId":"u1"})",
        R"({"type":"word.created","userId":7,"timestamp":1})",
        "not json",
    };
    server.enqueue(Response::eventStream());
    auto engine = makeEngine();
    StreamRecorder<VocabularyEvent> events(engine->events());
    engine->start();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    for (const QByteArray &json : bad)
        server.write(vocabBlock(json));
    // A valid event after the bad ones shows that they neither ended the stream nor blocked it,
    // and that all five have been handled by the time it arrives.
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "fine")));

    ASSERT_TRUE(waitFor([&] { return events.values().size() == 1; }));
    EXPECT_EQ(events.values().value(0).wordId, u"fine");
    EXPECT_EQ(logCount("VocabularyEvent decode failed · "), 5);
    // At most 120 characters of the payload are logged.
    const QString longPayload = QString::fromUtf8(bad[1]);
    // Only the second payload contains `pppp`. Its text before the padding is 48 characters, so
    // the logged 120 end in 72 of the 300 p's, with nothing after the cut.
    QString line;
    for (const auto &entry : log.entries(QStringLiteral("lexo.sync"))) {
        if (entry.message.contains(u"pppp"))
            line = entry.message;
    }
    EXPECT_TRUE(line.endsWith(u" · payload=" + longPayload.left(120))) << line.toStdString();
}

TEST_F(SyncEngineTest, ASubscriberThatEndsItsStreamIsForgotten)
{
    server.enqueue(Response::eventStream());
    auto engine = makeEngine();
    StreamRecorder<VocabularyEvent> once(engine->events(), 1);
    StreamRecorder<VocabularyEvent> always(engine->events());
    {
        auto unread = engine->events();
    }
    // `once` and `always` are counted before the engine runs; `unread` left with its block
    // although it was never read.
    EXPECT_EQ(engine->subscriberCount(), 2);
    engine->start();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "1")));
    ASSERT_TRUE(waitFor([&] { return once.finished(); }));
    // At its limit of 1 the recorder lets go of its stream, and that alone unsubscribes it.
    EXPECT_EQ(engine->subscriberCount(), 1);
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "2")));
    ASSERT_TRUE(waitFor([&] { return always.values().size() == 2; }));
    EXPECT_EQ(once.values().size(), 1);
}

TEST_F(SyncEngineTest, StartTwiceMakesOneConnectionAndStopStartKeepsSubscribersDelivering)
{
    server.setFallback(Response::eventStream());
    auto engine = makeEngine();
    StreamRecorder<VocabularyEvent> events(engine->events());
    engine->start();
    // The second call must change nothing; the connection count below would otherwise be 2.
    engine->start();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "before")));
    ASSERT_TRUE(waitFor([&] { return events.values().size() == 1; }));
    EXPECT_EQ(server.connectionCount(), 1);

    engine->stop();
    // Checked without waiting: the state has changed by the time `stop` returns. The closing of
    // the socket is seen by the server later and is awaited.
    EXPECT_EQ(engine->connectionState(), SSEConnectionState::disconnected);
    EXPECT_TRUE(server.waitForPeerClosed(1));
    engine->start();
    ASSERT_TRUE(server.waitForHeldStreams(2));
    server.write(vocabBlock(vocabJson("word.created", std::nullopt, "after")));
    ASSERT_TRUE(waitFor([&] { return events.values().size() == 2; }));
    EXPECT_EQ(events.values().value(1).wordId, u"after");
    // Stopping does not end the subscribers' streams, which is why the same recorder received
    // "after". Destroying the engine does end them.
    EXPECT_FALSE(events.finished());

    engine.reset();
    EXPECT_TRUE(waitFor([&] { return events.finished(); }));
}

TEST_F(SyncEngineTest, ReconnectNowStartsAnIdleEngineAndCutsABackoffWaitShort)
{
    server.enqueue(Response::json(503, "busy"));
    server.setFallback(Response::eventStream());
    // This clock is not advanced anywhere in the test, so a backoff wait cannot run out by itself.
    SyncEngine engine(api, QStringLiteral("SESSION-1"), reporter, clock);
    engine.reconnectNow();
    // The 503 has sent the engine into its first backoff. The second `reconnectNow` must come
    // during that wait, or it would not test cutting it short.
    ASSERT_TRUE(waitForBackoff(1));
    EXPECT_TRUE(engine.isRunning());

    engine.reconnectNow();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    // Still at 0, so the new connection came from the call and not from time passing. The two
    // connections are the 503 and the held stream.
    EXPECT_EQ(clock.now(), ms(0));
    EXPECT_TRUE(waitFor([&] { return engine.connectionState() == SSEConnectionState::connected; }));
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(SyncEngineTest, ThePresentationStaysSilentForAQuickConnectionAndGoesOfflineAfterStop)
{
    server.setFallback(Response::eventStream());
    SyncEngine engine(api, QStringLiteral("SESSION-1"), reporter, clock);
    StreamRecorder<SyncPresentation> shown(engine.presentationStream());
    engine.start();
    ASSERT_TRUE(waitFor([&] { return engine.connectionState() == SSEConnectionState::connected; }));
    clock.advance(ms(10'000));
    // One opening value plus one for each of disconnected, connecting and connected. The 10 s
    // would have brought up a warning if a grace timer had survived the connection.
    EXPECT_EQ(shown.values(), QList<SyncPresentation>(4, SyncPresentation::silent));

    engine.stop();
    // Lets the disconnected state reach the presentation logic, so that its grace starts before
    // the clock moves on. The fifth value is the silent one for that state; offline follows at
    // exactly 8000 ms.
    settle();
    clock.advance(ms(7'999));
    EXPECT_EQ(shown.values().size(), 5);
    clock.advance(ms(1));
    EXPECT_EQ(shown.values().size(), 6);
    EXPECT_EQ(shown.values().last(), SyncPresentation::offline);
}

} // namespace
} // namespace lexo
