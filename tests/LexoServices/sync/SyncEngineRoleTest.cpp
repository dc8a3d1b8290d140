/*
 * Checks that the real SyncEngine and the FakeSyncEngine behave alike behind the SyncEngining
 * role. `expectSyncEngineContract` holds the shared expectations and is handed a `deliver`
 * function: for the real engine it writes an event to the loopback server's open stream, for the
 * fake it hands the event over directly. The other tests cover reconnecting through the role and
 * the fake's own bookkeeping.
 */
#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoServices/sync/SyncEngine.h"

#include "support/fakes/FakeSyncEngine.h"

namespace lexo {
namespace {

using test::StreamRecorder;
using test::waitFor;

// What a screen relies on, through the role: the connection-state stream starts with the state of
// the moment and the presentation stream with `silent`; an event reaches every subscriber of the
// moment of its delivery and no later one. `deliver` makes the engine receive a word's event.
void expectSyncEngineContract(SyncEngining &engine, const std::function<void(const QString &wordId)> &deliver)
{
    // Read before subscribing, because the stream's first value is compared with it. The limit of
    // 1 lets each recorder finish on that first value, whatever follows. A failed ASSERT leaves
    // this function but not the test that called it.
    const SSEConnectionState current = engine.connectionState();
    StreamRecorder<SSEConnectionState> states(engine.connectionStates(), 1);
    StreamRecorder<SyncPresentation> presentation(engine.presentationStream(), 1);
    ASSERT_TRUE(waitFor([&] { return states.finished() && presentation.finished(); }));
    EXPECT_EQ(states.values(), QList<SSEConnectionState> { current });
    EXPECT_EQ(presentation.values(), QList<SyncPresentation> { SyncPresentation::silent });

    StreamRecorder<VocabularyEvent> first(engine.events());
    StreamRecorder<VocabularyEvent> second(engine.events());
    deliver(QStringLiteral("one"));
    // Both recorders must have the first event before `late` subscribes; otherwise "one" could
    // still be on its way and the check on later subscribers would prove nothing.
    ASSERT_TRUE(waitFor([&] { return first.values().size() == 1 && second.values().size() == 1; }));
    StreamRecorder<VocabularyEvent> late(engine.events());
    deliver(QStringLiteral("two"));
    ASSERT_TRUE(waitFor([&] { return first.values().size() == 2 && late.values().size() == 1; }));
    EXPECT_EQ(first.values().value(1).wordId, u"two");
    EXPECT_EQ(second.values(), first.values());
    // The first value `late` holds is "two": an event delivered before the subscription is not
    // replayed.
    EXPECT_EQ(late.values().value(0).wordId, u"two");
}

class SyncEngineRoleTest : public test::LiveSyncTest {
protected:
    // A fixture member, so it outlives the engines, which are locals of the test bodies.
    test::ManualClock automaticClock { true };
};

TEST_F(SyncEngineRoleTest, TheEngineKeepsTheRoleContract)
{
    server.setFallback(Response::eventStream());
    SyncEngine engine(api, QStringLiteral("SESSION-1"), reporter, automaticClock);
    engine.start();
    // `deliver` writes to an open stream, so the connection has to stand before the contract runs.
    ASSERT_TRUE(server.waitForHeldStreams(1));
    expectSyncEngineContract(engine, [this](const QString &wordId) {
        // The JSON has no `senderSessionId`, so the engine cannot take the event for an echo of
        // its own session and drop it.
        const QByteArray json = QByteArray(
            R"({"type":"word.created","userId":"u1","wordId":")" + wordId.toUtf8() + R"(","timestamp":1700000000.5})");
        server.write(QByteArray("event: vocab\ndata: " + json + "\n\n"));
    });
}

TEST_F(SyncEngineRoleTest, ReconnectNowThroughTheRoleConnectsAnIdleEngine)
{
    server.setFallback(Response::eventStream());
    SyncEngine engine(api, QStringLiteral("SESSION-1"), reporter, automaticClock);
    SyncEngining &role = engine;
    StreamRecorder<SSEConnectionState> states(role.connectionStates());
    // No `start` came before: the reconnect alone has to bring up the connection.
    role.reconnectNow();
    ASSERT_TRUE(server.waitForHeldStreams(1));
    ASSERT_TRUE(waitFor([&] { return role.connectionState() == SSEConnectionState::connected; }));
    // The recorder reads in the background, so the state getter may be ahead of it; the stream is
    // awaited separately.
    ASSERT_TRUE(waitFor([&] { return states.values().last() == SSEConnectionState::connected; }));
    EXPECT_EQ(states.values().first(), SSEConnectionState::disconnected);
    EXPECT_TRUE(states.values().contains(SSEConnectionState::connecting));
}

TEST(FakeSyncEngine, KeepsTheRoleContract)
{
    test::FakeSyncEngine engine;
    // Set before the contract runs, so the first value of the state stream has to be what the fake
    // holds at that moment.
    engine.setConnectionState(SSEConnectionState::degraded);
    expectSyncEngineContract(engine, [&](const QString &wordId) {
        engine.deliver(VocabularyEvent { VocabularyEvent::EventType::wordCreated, "u1", std::nullopt, wordId,
            std::nullopt, std::nullopt, std::nullopt, 1700000000.5 });
    });
}

TEST(FakeSyncEngine, ChangesReachTheirStreamsAndDroppedSubscribersAreForgotten)
{
    test::FakeSyncEngine engine;
    StreamRecorder<SyncPresentation> shown(engine.presentationStream());
    StreamRecorder<SSEConnectionState> states(engine.connectionStates());
    engine.setConnectionState(SSEConnectionState::connecting);
    engine.setPresentation(SyncPresentation::offline);
    // Two values each: the one a new stream starts with and the one change.
    ASSERT_TRUE(waitFor([&] { return shown.values().size() == 2 && states.values().size() == 2; }));
    EXPECT_EQ(shown.values().last(), SyncPresentation::offline);
    EXPECT_EQ(states.values().last(), SSEConnectionState::connecting);

    {
        // Calling `events()` is enough to be counted; nothing has been read from the stream.
        // Destroying it at the end of the block takes the subscriber off again.
        auto dropped = engine.events();
        EXPECT_EQ(engine.subscriberCount(), 1);
    }
    EXPECT_EQ(engine.subscriberCount(), 0);
    engine.reconnectNow();
    EXPECT_EQ(engine.reconnects, 1);
}

} // namespace
} // namespace lexo
