/*
 * Checks the sync status bar from end to end. A connection state set on the fake engine passes
 * through the real reducer, timed by a manual clock, into a view model, and the tests read the
 * outcome from the loaded QML by object name. Since the waits run on that clock, the thresholds
 * can be met exactly without real waiting. Two view models share the same reducing engine; the
 * second also hears how backend requests end, which changes the wording of a late sync. The tests
 * change state through `step`, which keeps the order the reducer depends on.
 */
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Shell/SyncStatusBarViewModel.h"
#include "LexoServices/api/BackendReachability.h"
#include "LexoServices/sync/SyncPresentationReducer.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/ManualClock.h"
#include "support/QmlLoader.h"
#include "support/Settle.h"
#include "support/fakes/FakeSyncEngine.h"

#include "domain/errors/NetworkError.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

using namespace test;
using ms = std::chrono::milliseconds;

// The fake engine's connection states through the real reducer on a manual clock.
class ReducingSyncEngine final : public SyncEngining {
public:
    ReducingSyncEngine(FakeSyncEngine &engine, ManualClock &clock)
        : m_engine(engine)
        , m_clock(clock)
    {
    }
    // Counts the calls, not the live streams: it never goes down, so a second stream would show as
    // 2 even if the first had ended.
    int presentationStreams = 0;
    [[nodiscard]] AsyncStream<VocabularyEvent> events() override { return m_engine.events(); }
    [[nodiscard]] SSEConnectionState connectionState() const override { return m_engine.connectionState(); }
    [[nodiscard]] AsyncStream<SSEConnectionState> connectionStates() override { return m_engine.connectionStates(); }
    [[nodiscard]] AsyncStream<SyncPresentation> presentationStream() override
    {
        // Each call builds its own reducer over a new connection stream. The two delays are the
        // limits the tests aim at: 2000 ms for a first connection and 8000 ms for being offline.
        ++presentationStreams;
        return SyncPresentationReducer { m_engine.connectionStates(), ms(2000), ms(8000), &m_clock }.stream();
    }
    void start() override { m_engine.start(); }
    void stop() override { m_engine.stop(); }
    void reconnectNow() override { m_engine.reconnectNow(); }

private:
    // Both are borrowed, so whoever builds this wrapper must keep the engine and the clock alive
    // longer than it.
    FakeSyncEngine &m_engine;
    ManualClock &m_clock;
};

class SyncStatusBarTest : public ::testing::Test {
protected:
    SyncStatusBarTest()
    {
        accessibility.setReduceMotion(true); // no transitions to wait for
        LexoIcon::installProvider(loader.engine());
        LexoFonts::install();
    }

    QQuickItem *showBar(bool hasSession)
    {
        QQuickItem *bar = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/SyncStatusBar.qml")),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&model) },
                { QStringLiteral("hasSession"), hasSession } },
            420, 80);
        settle();
        return bar;
    }
    // Sets the state, then lets `after` pass. The first settle lets the state reach the reducer,
    // so that its wait begins before the clock moves; advancing first would use up the time with
    // no wait pending. The second settle carries the outcome on to the QML.
    void step(SSEConnectionState state, ms after = ms(0))
    {
        engine.setConnectionState(state);
        settle();
        clock.advance(after);
        settle();
    }
    // Reads the opacity because the capsule item is found whether it is shown or not; with reduced
    // motion there is no fade to catch halfway.
    [[nodiscard]] bool capsuleShown() const
    {
        return loader.find<QQuickItem>(QStringLiteral("syncCapsule"))->opacity() > 0;
    }
    [[nodiscard]] QString text() const
    {
        return loader.find<QQuickItem>(QStringLiteral("syncText"))->property("text").toString();
    }
    [[nodiscard]] bool retryShown() const { return loader.find<QQuickItem>(QStringLiteral("syncRetry"))->isVisible(); }

    // The order of these members matters: each takes references to ones above it. Destruction runs
    // the other way, so the loader and its QML go first, while the view models they are bound to
    // still exist.
    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    ManualClock clock;
    FakeSyncEngine engine;
    ReducingSyncEngine reducing { engine, clock };
    SyncStatusBarViewModel model { reducing };
    BackendReachability reachability;
    SyncStatusBarViewModel withReachability { reducing, &reachability };
    QmlLoader loader;
};

TEST_F(SyncStatusBarTest, AFirstConnectionWithinTwoSecondsNeverShowsTheCapsule)
{
    ASSERT_TRUE(showBar(true));
    // 1900 ms is 100 ms short of the limit. The 5000 ms that follow, once connected, show that the
    // abandoned wait does not bring the capsule up later.
    step(SSEConnectionState::connecting, ms(1900));
    step(SSEConnectionState::connected, ms(5000));
    EXPECT_FALSE(capsuleShown());
    EXPECT_EQ(model.presentation(), SyncPresentation::silent);
}

TEST_F(SyncStatusBarTest, ShowsEachStateWithItsTextIconAndRetry)
{
    ASSERT_TRUE(showBar(true));
    // Exactly 2000 ms: reaching the limit is enough, it need not be exceeded.
    step(SSEConnectionState::connecting, ms(2000));
    EXPECT_TRUE(capsuleShown());
    EXPECT_EQ(text(), QStringLiteral("连接中…"));
    EXPECT_TRUE(loader.find<QQuickItem>(QStringLiteral("syncConnectingIndicator"))->isVisible());
    EXPECT_FALSE(retryShown());
    loader.capture(QStringLiteral("connecting"));

    step(SSEConnectionState::connected);
    EXPECT_FALSE(capsuleShown());
    step(SSEConnectionState::connecting, ms(5000)); // after a connection: nothing
    EXPECT_FALSE(capsuleShown());

    // No time passes in this step: a degraded connection is presented at once, unlike connecting
    // and disconnected.
    step(SSEConnectionState::degraded);
    EXPECT_TRUE(capsuleShown());
    EXPECT_EQ(text(), QStringLiteral("同步延迟 · 翻译仍可用"));
    EXPECT_TRUE(retryShown());
    loader.capture(QStringLiteral("degraded"));
    loader.click(loader.find<QQuickItem>(QStringLiteral("syncRetry")));
    loader.click(loader.find<QQuickItem>(QStringLiteral("syncRetry")));
    // Each click reaches the engine: two quick clicks are neither merged nor held back.
    EXPECT_EQ(engine.reconnects, 2);

    // 100 ms short of the offline limit. The degraded capsule has already gone, so nothing is
    // shown in between.
    step(SSEConnectionState::disconnected, ms(7900));
    EXPECT_FALSE(capsuleShown());
    // The clock now stands 7900 + 8000 = 15900 ms after the first disconnect, so the check holds
    // whether or not a repeated state starts the wait anew.
    step(SSEConnectionState::disconnected, ms(8000));
    EXPECT_TRUE(capsuleShown());
    EXPECT_EQ(text(), QStringLiteral("离线 · 暂不跨设备同步"));
    loader.capture(QStringLiteral("offline"));
}

// A late sync says that translation still works only while requests reach the backend: while they
// reach no server, translation fails too, and the capsule says only that sync is late.
TEST_F(SyncStatusBarTest, ALateSyncClaimsNothingOfTranslationWhileTheBackendIsOutOfReach)
{
    // Loaded here by hand because `showBar` binds the view model that knows nothing of
    // reachability.
    QQuickItem *bar = loader.loadItem(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/SyncStatusBar.qml")),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&withReachability) },
            { QStringLiteral("hasSession"), true } },
        420, 80);
    ASSERT_TRUE(bar);
    settle();
    step(SSEConnectionState::degraded);
    ASSERT_TRUE(capsuleShown());
    EXPECT_EQ(text(), QStringLiteral("同步延迟 · 翻译仍可用"));

    struct Outcome {
        const char *name;
        std::function<void()> tell;
        QString shown;
    };
    // The rows run in order on one `reachability`, so each starts from what the last one left.
    // "answered" must bring the longer text back after two failures, and the 503 must do so after
    // a timeout: a refusal still proves that the server was reached. "given up on" follows a
    // failure with the same text, so it shows only that cancelling does not restore the claim.
    const Outcome outcomes[] = {
        { "no connection", [&] { reachability.failed(std::make_exception_ptr(NetworkError::noConnection())); },
            QStringLiteral("同步延迟") },
        { "given up on", [&] { reachability.failed(std::make_exception_ptr(NetworkError::cancelled())); },
            QStringLiteral("同步延迟") },
        { "answered", [&] { reachability.answered(); }, QStringLiteral("同步延迟 · 翻译仍可用") },
        { "timed out", [&] { reachability.failed(std::make_exception_ptr(NetworkError::timeout())); },
            QStringLiteral("同步延迟") },
        { "refused by the server", [&] { reachability.failed(std::make_exception_ptr(NetworkError::httpStatus(503))); },
            QStringLiteral("同步延迟 · 翻译仍可用") },
        { "host not reached",
            [&] { reachability.failed(std::make_exception_ptr(NetworkError::unknown(QStringLiteral("refused")))); },
            QStringLiteral("同步延迟") },
    };
    for (const Outcome &outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        outcome.tell();
        settle();
        // The connection stays degraded through the whole loop, so a change of text can come only
        // from `reachability`.
        EXPECT_EQ(text(), outcome.shown);
        EXPECT_TRUE(retryShown());
    }
    loader.capture(QStringLiteral("degradedBackendOutOfReach"));
    // The offline text claims nothing of translation either way.
    step(SSEConnectionState::disconnected, ms(8000));
    // The last row left the backend out of reach, and the offline text is still the same as in the
    // test without reachability.
    EXPECT_EQ(text(), QStringLiteral("离线 · 暂不跨设备同步"));
}

TEST_F(SyncStatusBarTest, WithoutASessionNoCapsuleWhateverThePresentation)
{
    ASSERT_TRUE(showBar(false));
    step(SSEConnectionState::degraded);
    // The view model does reach degraded, so it is the bar that holds the capsule back, not a
    // missing state.
    EXPECT_EQ(model.presentation(), SyncPresentation::degraded);
    EXPECT_FALSE(capsuleShown());
    // The hidden capsule keeps its parts as they were: a changed label would have the window draw
    // a frame for every reconnect attempt.
    EXPECT_EQ(text(), QString());
    step(SSEConnectionState::disconnected, ms(8000));
    EXPECT_EQ(text(), QString());
}

TEST_F(SyncStatusBarTest, StartingTwiceOpensOneStream)
{
    // No bar is loaded in this test, so these two calls are the only ones that ask the model to
    // start.
    model.start();
    model.start();
    settle();
    EXPECT_EQ(reducing.presentationStreams, 1);
}

} // namespace
} // namespace lexo
