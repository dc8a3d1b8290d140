/*
 * Drives SSEClient against a loopback server and checks its requests, the events it hands out, its
 * states and its waits between attempts. Most tests set the server's answers, start the client,
 * wait until it is connected or asleep, then move the manual clock to let the next attempt begin.
 * Network steps pass in real time and need waitFor, while reconnect delays pass only when the
 * clock is advanced, so their lengths can be checked exactly. Log lines and breadcrumbs show how
 * each attempt ended.
 */
#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoServices/sync/SSEParser.h"

#include "LexoServices/api/BackendReachability.h"

namespace lexo {
namespace {

using test::LiveSyncTest;
using test::settle;
using test::StreamRecorder;
using test::waitFor;
using State = SSEConnectionState;

// The type expected of an event whose text has no `event:` line.
const QString sseClientMessage = QStringLiteral("message");

TEST_F(LiveSyncTest, ConnectsWithTheSessionQueryAndTheIdentityHeaders)
{
    server.enqueue(Response::eventStream());
    auto client = makeClient();
    client->start();
    ASSERT_TRUE(waitFor([&] { return client->state() == State::connected; }));

    const auto request = server.requests().value(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/events/stream");
    EXPECT_EQ(request.rawQuery, "sessionId=SESSION-1");
    EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(request.header("X-Session-Id"), "SESSION-1");
    EXPECT_EQ(request.header("X-Lexo-Client-Platform"), "mac");
    EXPECT_FALSE(request.hasHeader("Accept"));
    // One flag per attempt: a first connection does not force a token refresh.
    EXPECT_EQ(injector.forceRefreshFlags, QList<bool> { false });
}

TEST_F(LiveSyncTest, EventsSplitAcrossWritesArriveWhole)
{
    // Each case's first write starts with a marker event; the second write goes out only once the
    // marker has arrived, so the client has read the first part on its own.
    struct Case {
        const char *name;
        QByteArray first;
        QByteArray second;
        SSEEvent expected;
    };
    // A CR that ends one write and the LF that starts the next are one line break; read as two,
    // they would make a blank line and end the event before its data. The bytes E4 B8 AD are one
    // character, cut here after the second. Data lines `a` and `b` are expected as `ab`, with
    // nothing between them. One space after the colon belongs to the syntax, so of two spaces one
    // stays in the value.
    const Case cases[] = {
        { "CR LF across writes", "event: vocab\r", "\ndata: {\"k\":1}\r\n\r\n", { "vocab", R"({"k":1})" } },
        { "a character across writes", "data: \xE4\xB8", "\xAD\xE6\x96\x87\n\n",
            { sseClientMessage, QStringLiteral("中文") } },
        { "data lines across writes", "data:a\n", "data:b\n\n", { sseClientMessage, "ab" } },
        { "two spaces after the colon", "data:  x", "\n\n", { sseClientMessage, " x" } },
    };
    auto [client, events] = startReading();
    QList<SSEEvent> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray marker = QByteArray("mark ") + c.name;
        server.write("data: " + marker + "\n\n" + c.first);
        expected.append({ sseClientMessage, QString::fromUtf8(marker) });
        ASSERT_TRUE(waitFor([&] { return events.values() == expected; }));
        server.write(c.second);
        expected.append(c.expected);
        // Waits for the number of events only, so that a wrong event fails in the comparison
        // below, which prints both lists, and not as a bare timeout.
        ASSERT_TRUE(waitFor([&] { return events.values().size() == expected.size(); }));
        EXPECT_EQ(events.values(), expected);
    }
}

TEST_F(LiveSyncTest, AnEventCutOffByTheEndOfTheBodyIsDropped)
{
    auto [client, events] = startReading();
    // Both lines are complete, but the blank line that would end the event never comes.
    server.write("event: vocab\ndata: lost\n");
    server.finish();
    ASSERT_TRUE(waitForBackoff(1));
    clock.advanceToNextSleeper();
    // Streams that have already ended still count, so the second connection makes two.
    ASSERT_TRUE(server.waitForHeldStreams(2));
    server.write("data: next\n\n");

    ASSERT_TRUE(waitFor([&] { return !events.values().isEmpty(); }));
    // The type matters as much as the data: `vocab` from the cut-off event must not carry over to
    // the first event of the new connection.
    EXPECT_EQ(events.values(), (QList<SSEEvent> { { sseClientMessage, "next" } }));
}

TEST_F(LiveSyncTest, FailuresBackOffByThePolicyAndTheSixthInARowIsDegraded)
{
    server.setFallback(Response::json(503, R"({"error":"busy"})"));
    auto client = makeClient();
    StreamRecorder<State> states(client->stateStream());
    client->start();

    for (int failure = 1; failure <= 7; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(waitForBackoff(failure));
        // Failures one to five leave the state at connecting; the sixth reaches the threshold.
        EXPECT_EQ(client->state(), failure < 6 ? State::connecting : State::degraded);
        // The upper bound doubles from 500 ms and stops at 30 s, and the lower bound is half of
        // it. Failure 1 gives 250 to 500 ms, failure 4 gives 2000 to 4000 ms, and failure 7 would
        // give 32 s but is capped, so 15000 to 30000 ms.
        const auto [low, high] = delayRange(failure);
        EXPECT_GE(clock.sleeps.last(), low);
        EXPECT_LE(clock.sleeps.last(), high);
        EXPECT_EQ(client->policy().attempt, failure);
        ASSERT_EQ(reporter.breadcrumbs.size(), failure);
        const auto &crumb = reporter.breadcrumbs.last();
        EXPECT_EQ(crumb.category, u"sync");
        EXPECT_EQ(crumb.message, u"SSE failed");
        EXPECT_EQ(crumb.level, CrashReporter::Level::warning);
        EXPECT_EQ(crumb.data, (QMap<QString, QString> { { "code", "network.http_503" } }));
        // The error line adds up over the failures, whereas the reconnect line names its attempt
        // and so appears once for each number.
        EXPECT_EQ(logCount("SSE stream error · network.http_503: "), failure);
        EXPECT_EQ(logCount(QStringLiteral("SSE reconnecting after delay (attempt %1)").arg(failure)), 1);
        clock.advanceToNextSleeper();
    }
    ASSERT_TRUE(server.waitForRequests(8));
    // The eighth attempt shows `connecting` again.
    ASSERT_TRUE(waitFor([&] { return states.values().size() >= 6; }));
    // Only changes are delivered, so the first five failures add nothing after the first
    // connecting. The sixth failure gives degraded, the seventh attempt connecting, its failure
    // degraded again, and the eighth attempt the last connecting. The list is cut at six because
    // that attempt may already have failed too.
    EXPECT_EQ(states.values().mid(0, 6),
        (QList<State> { State::disconnected, State::connecting, State::degraded, State::connecting, State::degraded,
            State::connecting }));
}

// Each attempt tells whether the backend is within reach: one cut off before any answer is not;
// any answer of the server, a refusal too, is.
TEST_F(LiveSyncTest, EachAttemptTellsWhetherItReachedTheServer)
{
    // Declared before the client, which is given its address, so that it is destroyed after it.
    BackendReachability reachability;
    SSEClient client(api, QStringLiteral("/api/events/stream"), std::nullopt, SSEClient::defaultDegradedThreshold,
        SSEClient::defaultPolicy(), reporter, clock, &reachability);
    Response unreachable;
    unreachable.dropBeforeHead = true;
    struct Attempt {
        const char *name;
        Response answer;
        bool unreachable;
    };
    // Reachable and unreachable answers alternate, so each attempt after the first has to flip the
    // flag; a value left over from the attempt before would fail.
    const Attempt attempts[] = {
        { "cut off before any answer", unreachable, true },
        { "refused", Response::json(503, R"({"error":"busy"})"), false },
        { "cut off again", unreachable, true },
        { "an event stream", Response::eventStream(), false },
    };
    int requests = 0;
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        // Every request is answered so, the transport's own second try at a dropped one too. The
        // answer is set before the attempt starts: the client's first request may reach the server
        // at once, from Qt's own network thread.
        server.setFallback(attempt.answer);
        if (requests == 0)
            client.start();
        else
            clock.advanceToNextSleeper();
        ASSERT_TRUE(waitFor([&] { return server.requestCount() > requests; }));
        // A held answer keeps the stream open and ends in connected. The others end with the
        // client asleep, and only then is the attempt over and the flag ready to be read.
        if (attempt.answer.hold) {
            ASSERT_TRUE(waitFor([&] { return client.state() == State::connected; }));
        } else {
            ASSERT_TRUE(waitFor([&] { return clock.sleeperCount() > 0; }));
        }
        EXPECT_EQ(reachability.isUnreachable(), attempt.unreachable);
        // Taken anew from the server instead of counted up by one, because a dropped request may
        // have been sent twice.
        requests = server.requestCount();
    }
    client.stop();
}

TEST_F(LiveSyncTest, A401ForcesATokenRefreshOnEveryAttemptUntilOneConnects)
{
    // One answer for each of the four attempts, in order: refused for its token, busy, connected,
    // connected again.
    server.enqueue(Response::json(401, R"({"code":"UNAUTHORIZED"})"));
    server.enqueue(Response::json(503, "busy"));
    server.enqueue(Response::eventStream());
    server.enqueue(Response::eventStream());
    auto client = makeClient();
    client->start();

    ASSERT_TRUE(waitForBackoff(1));
    EXPECT_TRUE(client->forceTokenRefreshOnNextConnect());
    EXPECT_EQ(logCount("SSE 401 · 下次重连强刷 token"), 1);
    EXPECT_EQ(reporter.breadcrumbs.value(0).data.value("code"), u"auth.token_expired");
    clock.advanceToNextSleeper();
    ASSERT_TRUE(waitForBackoff(2));
    // The 503 in between says nothing about the token, so the demand for a fresh one stays.
    EXPECT_TRUE(client->forceTokenRefreshOnNextConnect());
    clock.advanceToNextSleeper();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    ASSERT_TRUE(waitFor([&] { return client->state() == State::connected; }));
    EXPECT_FALSE(client->forceTokenRefreshOnNextConnect());

    server.finish();
    ASSERT_TRUE(waitForBackoff(3));
    clock.advanceToNextSleeper();
    ASSERT_TRUE(server.waitForHeldStreams(2));
    // The first attempt knows of no problem, the second follows the 401, the third follows the 503
    // with the demand still standing, and the fourth comes after a connection has cleared it.
    EXPECT_EQ(injector.forceRefreshFlags, (QList<bool> { false, true, true, false }));
    EXPECT_EQ(logCount("SSE 401"), 1);
}

TEST_F(LiveSyncTest, AClosedStreamReconnectsAfterAShortWaitAndStaysConnectedMeanwhile)
{
    server.setFallback(Response::eventStream());
    auto client = makeClient();
    client->start();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    ASSERT_TRUE(waitFor([&] { return client->state() == State::connected; }));

    // Ended properly, then cut: whether Qt reports the cut as an end or an error, the client waits
    // as after a fresh connection and tries again.
    for (const bool cut : { false, true }) {
        SCOPED_TRACE(cut ? "cut" : "ended");
        // Read before the stream is ended, so that the wait below needs a stream opened after this
        // point.
        const int streams = server.heldStreamCount();
        cut ? server.drop() : server.finish();
        // Qt may resend the request of a cut body on its own, so only the client's wait is counted.
        ASSERT_TRUE(waitFor([&] { return clock.sleeperCount() > 0; }));
        EXPECT_EQ(client->state(), State::connected);
        // The range of a first failure, in both rounds: the connection in between has set the
        // delays back to their start.
        EXPECT_GE(clock.sleeps.last(), ms(250));
        EXPECT_LE(clock.sleeps.last(), ms(500));
        clock.advanceToNextSleeper();
        ASSERT_TRUE(server.waitForHeldStreams(streams + 1));
        ASSERT_TRUE(waitFor([&] { return client->state() == State::connected; }));
    }
    // Each of the two endings leaves either the log line or a breadcrumb, whichever way the cut is
    // reported, so together they make two. The proper end must give the log line, hence at least
    // one.
    EXPECT_EQ(logCount("SSE stream closed by server · scheduling reconnect") + int(reporter.breadcrumbs.size()), 2);
    EXPECT_GE(logCount("SSE stream closed by server · scheduling reconnect"), 1);
}

TEST_F(LiveSyncTest, ResetBackoffCutsALongWaitShortAndRestartsTheDelays)
{
    server.setFallback(Response::json(503, "busy"));
    auto client = makeClient();
    client->start();
    // Six failures are slept through, so that the seventh wait, 15 to 30 s long, is the one to be
    // cut short.
    for (int failure = 1; failure < 7; ++failure) {
        ASSERT_TRUE(waitForBackoff(failure));
        clock.advanceToNextSleeper();
    }
    ASSERT_TRUE(waitForBackoff(7));
    EXPECT_GE(clock.sleeps.last(), ms(15000));
    const ms before = clock.now();

    client->resetBackoff();
    // Seven waits came before; an eighth means that the client woke, tried again and failed again.
    ASSERT_TRUE(waitFor([&] { return clock.sleeps.size() == 8; }));
    EXPECT_EQ(server.requestCount(), 8);
    // Nobody moved the clock, so the long wait was cut off and did not run out.
    EXPECT_EQ(clock.now(), before);
    EXPECT_GE(clock.sleeps.last(), ms(250));
    EXPECT_LE(clock.sleeps.last(), ms(500));
}

TEST_F(LiveSyncTest, StopEndsTheLoopInEveryPhaseAndStartBeginsAfresh)
{
    enum class Phase { awaitingHead, connected, backingOff };
    for (const Phase phase : { Phase::awaitingHead, Phase::connected, Phase::backingOff }) {
        SCOPED_TRACE(int(phase));
        // Each phase has its own server, so request counts start from zero, while the clock, the
        // log and the reporter are shared by all three.
        test::LoopbackServer local;
        ApiClient localApi(local.baseUrl(), injector, ApiClient::makeShortSession());
        SSEClient client(localApi, QStringLiteral("/api/events/stream"), std::nullopt,
            SSEClient::defaultDegradedThreshold, SSEClient::defaultPolicy(), reporter, clock);
        Response first = phase == Phase::backingOff ? Response::json(503, "busy") : Response::eventStream();
        // Holds back the answer for a minute, so that stop meets a request still waiting for its
        // head.
        if (phase == Phase::awaitingHead)
            first.delayMs = 60'000;
        local.enqueue(first);
        // The cancel line is expected exactly once below, so lines from the previous phase have to
        // go.
        log.clear();
        client.start();
        ASSERT_TRUE(local.waitForRequests(1));
        if (phase == Phase::connected) {
            ASSERT_TRUE(waitFor([&] { return client.state() == State::connected; }));
        }
        // A count of one shows that the 503 has been taken in as a failure, not merely that the
        // request was sent.
        if (phase == Phase::backingOff) {
            ASSERT_TRUE(waitFor([&] { return client.policy().attempt == 1; }));
        }

        client.stop();
        EXPECT_EQ(client.state(), State::disconnected);
        EXPECT_EQ(client.policy().attempt, 0);
        EXPECT_FALSE(client.isRunning());
        // While backing off there is no open request to cancel, so the closed connection and the
        // log line are expected in the other two phases only.
        if (phase != Phase::backingOff) {
            EXPECT_TRUE(local.waitForPeerClosed(1));
            EXPECT_EQ(logCount("SSE connection cancelled"), 1);
        }
        // Twice the longest delay of the default policy: a wait that outlived stop would end here
        // and send a second request.
        clock.advance(ms(60'000));
        settle();
        EXPECT_EQ(local.requestCount(), 1);
        EXPECT_EQ(client.state(), State::disconnected);

        local.setFallback(Response::eventStream());
        client.start();
        ASSERT_TRUE(local.waitForRequests(2));
        ASSERT_TRUE(waitFor([&] { return client.state() == State::connected; }));
        // This client was built without query items, so its query is empty. The wait for two
        // requests above matters, as value(1) would give an empty default for a missing entry.
        EXPECT_EQ(local.requests().value(1).rawQuery, "");
    }
}

TEST_F(LiveSyncTest, StateSubscribersGetTheCurrentStateFirstThenEachChangeUntilTheClientGoes)
{
    server.enqueue(Response::eventStream());
    auto client = makeClient();
    StreamRecorder<State> early(client->stateStream());
    client->start();
    ASSERT_TRUE(waitFor([&] { return client->state() == State::connected; }));
    // Subscribed after the connection, so it starts at connected and sees nothing of the earlier
    // states.
    StreamRecorder<State> late(client->stateStream());
    settle();
    EXPECT_EQ(late.values(), QList<State> { State::connected });
    EXPECT_EQ(early.values(), (QList<State> { State::disconnected, State::connecting, State::connected }));

    // The second stop changes nothing and must not deliver disconnected again.
    client->stop();
    client->stop();
    settle();
    EXPECT_EQ(late.values(), (QList<State> { State::connected, State::disconnected }));
    // Stopping left both streams open; destroying the client is what ends them.
    client.reset();
    ASSERT_TRUE(waitFor([&] { return early.finished() && late.finished(); }));
    // Disconnected, connecting, connected, and disconnected once more from the stop.
    EXPECT_EQ(early.values().size(), 4);
}

TEST_F(LiveSyncTest, TheEventStreamOutlivesStopAndStartAndEndsWithTheClient)
{
    auto [client, events] = startReading();
    server.write("data: one\n\n");
    ASSERT_TRUE(waitFor([&] { return events.values().size() == 1; }));
    // The subscription taken before the first start is kept, and no new one is made for the second
    // connection.
    client->stop();
    client->start();
    ASSERT_TRUE(server.waitForHeldStreams(2));
    server.write("data: two\n\n");
    ASSERT_TRUE(waitFor([&] { return events.values().size() == 2; }));
    EXPECT_EQ(events.values(), (QList<SSEEvent> { { sseClientMessage, "one" }, { sseClientMessage, "two" } }));
    EXPECT_FALSE(events.finished());

    client.reset();
    EXPECT_TRUE(waitFor([&] { return events.finished(); }));
}

TEST_F(LiveSyncTest, FiveMegabytesWithoutABlankLineAreDroppedWhileTheConnectionSurvives)
{
    const qsizetype limit = SSEParser::defaultMaxEventLength;
    QByteArray dataLines;
    // Each line is 1007 bytes with its prefix and line feed, so the loop stops at 1042 lines, or
    // 1049294 bytes. Five such blocks carry 5210000 characters of data.
    while (dataLines.size() < 1024 * 1024)
        dataLines += "data: " + QByteArray(1000, 'y') + "\n";
    struct Case {
        const char *name;
        QList<QByteArray> garbage;
        QString log;
    };
    // The two cases meet different limits: the first one the length of a single unfinished line in
    // bytes, the second one the data gathered from many short lines in characters.
    const Case cases[] = {
        { "one line without a terminator", QList<QByteArray>(5, QByteArray(1024 * 1024, 'x')),
            QStringLiteral("SSE event dropped · line longer than %1 bytes").arg(limit) },
        { "data lines without a blank line", QList<QByteArray>(5, dataLines),
            QStringLiteral("SSE event dropped · data longer than %1 characters").arg(limit) },
    };
    auto [client, events] = startReading();
    QList<SSEEvent> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opens an event with a type and some data before the flood, so that the drop has
        // something to discard; the event that follows must arrive as a plain message, without
        // `vocab`.
        server.write("event: vocab\ndata: {\n");
        for (const QByteArray &block : c.garbage)
            server.write(block);
        const QByteArray alive = QByteArray("alive after ") + c.name;
        // The first line feed ends the unfinished line and the second makes the blank line that
        // closes the dropped event, so the next data line starts clean.
        server.write("\n\ndata: " + alive + "\n\n");
        expected.append({ sseClientMessage, QString::fromUtf8(alive) });
        ASSERT_TRUE(waitFor([&] { return events.values().size() == expected.size(); }, 30'000));
        EXPECT_EQ(events.values(), expected);
        // One line for each dropped event, however many blocks arrive past the limit.
        EXPECT_EQ(log.count(c.log, QStringLiteral("lexo.sync")), 1);
    }
    // Still the first request after both floods, so the client dropped the events without
    // reconnecting.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(client->state(), State::connected);
}

} // namespace
} // namespace lexo
