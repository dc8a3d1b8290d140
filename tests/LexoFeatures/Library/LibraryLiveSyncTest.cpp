/*
 * Feeds vocabulary events and connection states into the sync engine's fake and checks what the
 * library fetches from the server as a result. An event is logged as it arrives, then a pass
 * rereads the groups, the shown group's words and those of other loaded groups the events named,
 * and tells the content observers once. Events that arrive during a pass wait for the next one. A
 * reconnection after an interruption refreshes in the same way but drops the words of groups that
 * are not shown. The fixture clears the call log last, so the tests see only their own fetches.
 */
#include "LexoFeatures/Library/LibraryFakes.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

const LibraryGroupResponse liveShown = libGroup(QStringLiteral("g-shown"), QStringLiteral("Shown"));
const LibraryGroupResponse liveLoaded = libGroup(QStringLiteral("g-loaded"), QStringLiteral("Loaded"));
const LibraryGroupResponse liveOther = libGroup(QStringLiteral("g-other"), QStringLiteral("Other"));

// Leaving out the library id makes an event that names no group.
VocabularyEvent libEvent(VocabularyEvent::EventType type, std::optional<QString> libraryId = std::nullopt)
{
    VocabularyEvent event;
    event.type = type;
    event.userId = QStringLiteral("u1");
    event.libraryId = std::move(libraryId);
    return event;
}

// Shown selected, Loaded loaded but not shown, Other never loaded; live sync started.
struct LiveFixture {
    LiveFixture()
    {
        // The three groups stand for the three situations an event can meet; the order of the
        // steps below puts each one in its place.
        h.api.groups = { liveShown, liveLoaded, liveOther };
        await(h.model.refreshGroups());
        // Loaded without being selected, so its words are in memory while another group is on
        // screen.
        await(h.model.store()->refreshWords(liveLoaded.id));
        h.model.selectGroup(liveShown.id);
        EXPECT_TRUE(settle());
        // Added once the first loads are over, so those do not count as notifications.
        h.model.store()->addContentObserver([this] { ++notified; });
        h.model.startLiveSync();
        EXPECT_TRUE(settle());
        // Forgets the fetches of the setup; the expected call lists start from here.
        h.api.calls.clear();
    }
    LibraryHarness h;
    int notified = 0;
};

// The fixture has already started live sync, so this second call must add neither a subscription
// nor another start of the engine.
TEST(LibraryLiveSync, StartsOnceAndStartsTheEngine)
{
    LiveFixture f;
    f.h.model.startLiveSync();
    EXPECT_EQ(f.h.sync.subscriberCount(), 1);
    EXPECT_EQ(f.h.sync.starts, 1);
}

// The groups and the shown words are read again whichever library an event names. A named group
// that is loaded but not shown is added, giving three fetches; one that was not loaded stays so. A
// settings change starts nothing and is not logged.
TEST(LibraryLiveSync, EachEventRefreshesWhatItTouches)
{
    using T = VocabularyEvent::EventType;
    struct Case {
        const char *name;
        VocabularyEvent event;
        QStringList calls;
        int notified;
        std::optional<QString> logLine;
    };
    const QList<Case> cases = {
        { "settings change: nothing", libEvent(T::settingsChanged, liveShown.id), {}, 0, std::nullopt },
        { "the liveShown group: once", libEvent(T::wordCreated, liveShown.id), { "fetchGroups", "fetchWords:g-shown" },
            1, QStringLiteral("LibraryViewModel · received vocab event word.created · libraryId=g-shown") },
        { "a liveLoaded group: it too", libEvent(T::wordDeleted, liveLoaded.id),
            { "fetchGroups", "fetchWords:g-shown", "fetchWords:g-loaded" }, 1, std::nullopt },
        { "a never liveLoaded group: not fetched", libEvent(T::wordUpdated, liveOther.id),
            { "fetchGroups", "fetchWords:g-shown" }, 1, std::nullopt },
        { "no library id", libEvent(T::libraryChanged), { "fetchGroups", "fetchWords:g-shown" }, 1,
            QStringLiteral("LibraryViewModel · received vocab event library.changed · libraryId=-") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no words loaded or notifications counted in one row carry
        // over.
        LiveFixture f;
        LogCapture log;
        f.h.sync.deliver(c.event);
        ASSERT_TRUE(settle());
        EXPECT_EQ(f.h.api.calls, c.calls);
        EXPECT_EQ(f.notified, c.notified);
        // One number serves for both counts: a handled event gives one log line and one
        // notification, and a settings change gives neither.
        EXPECT_EQ(log.count(QStringLiteral("received vocab event"), QStringLiteral("lexo.sync")), c.notified);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(*c.logLine, QStringLiteral("lexo.sync"))) << log.allText().toStdString();
        }
    }
}

// Twenty-one further events come in while the first pass is held at the server, and they must cost
// one more pass, not twenty-one.
TEST(LibraryLiveSync, EventsQueuedDuringAPassRunAsOnePass)
{
    using T = VocabularyEvent::EventType;
    LiveFixture f;
    LibFakeApi &api = f.h.api;
    LogCapture log;
    api.gates.insert(QStringLiteral("fetchGroups"), LibraryGate {});
    f.h.sync.deliver(libEvent(T::wordCreated, liveShown.id));
    ASSERT_TRUE(settle());
    ASSERT_EQ(api.count(QStringLiteral("fetchGroups")), 1); // the first pass waits for the server
    // Odd numbers name the loaded group and even ones the group that is not loaded, ten events
    // each.
    for (int i = 0; i < 20; ++i)
        f.h.sync.deliver(libEvent(T::wordCreated, i % 2 ? liveLoaded.id : liveOther.id));
    f.h.sync.deliver(libEvent(T::settingsChanged));
    ASSERT_TRUE(settle());

    // One release per group refresh: the first pass, then one pass for everything queued.
    api.gates[QStringLiteral("fetchGroups")].release();
    api.gates[QStringLiteral("fetchGroups")].release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(api.count(QStringLiteral("fetchGroups")), 2);
    EXPECT_EQ(api.count(QStringLiteral("fetchWords:g-shown")), 2);
    // Only the second pass was told of this group, and its ten events become one fetch; the group
    // that is not loaded gets none at all.
    EXPECT_EQ(api.count(QStringLiteral("fetchWords:g-loaded")), 1);
    EXPECT_EQ(api.count(QStringLiteral("fetchWords:g-other")), 0);
    // Observers are told once per pass, not once per event.
    EXPECT_EQ(f.notified, 2);
    // Logging follows the events and not the passes: the first one plus the twenty queued, while
    // the settings change adds no line.
    EXPECT_EQ(log.count(QStringLiteral("received vocab event"), QStringLiteral("lexo.sync")), 21);
}

TEST(LibraryLiveSync, OneForcedRefreshAfterAnInterruptionKeepingOnlyTheShownWords)
{
    LiveFixture f;
    LibraryHarness &h = f.h;
    LogCapture log;
    using S = SSEConnectionState;
    // States before the first connection are no interruption.
    for (const S state : { S::degraded, S::connected })
        h.sync.setConnectionState(state);
    ASSERT_TRUE(settle());
    // Being degraded before any connection does not make the first "connected" a reconnection.
    EXPECT_TRUE(h.api.calls.isEmpty());

    // Three states without a connection in a row are one interruption, so the final "connected"
    // brings one refresh.
    for (const S state : { S::degraded, S::disconnected, S::connecting, S::connected })
        h.sync.setConnectionState(state);
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.api.calls, (QStringList { "fetchGroups", "fetchWords:g-shown" }));
    EXPECT_EQ(log.count(QStringLiteral("LibraryViewModel · SSE reconnected after interruption · force refresh"),
                  QStringLiteral("lexo.sync")),
        1);
    // The loaded group is dropped and not fetched: its words may be out of date, and they are
    // loaded again when they are needed.
    EXPECT_EQ(h.model.store()->wordsByGroup().keys(), QStringList { liveShown.id });
    EXPECT_EQ(f.notified, 1);
}

} // namespace
} // namespace lexo::test
