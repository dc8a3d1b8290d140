/*
 * Checks how turns finished on this device are held until the server is known to have them. A turn
 * enters through add, or from the cache through seed; posted and failed record how its post ended;
 * merge then compares what is held with a fetched list and says what to show, what is still
 * unconfirmed and what to post again. merge also changes the object: it forgets turns that are
 * confirmed or gone and takes a reposted one as on its way.
 */
#include "LexoFeatures/Capture/CaptureUnsyncedTurns.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

// The default, unsynced, is what seed takes as never confirmed; rows standing for the server's
// copy pass true.
CaptureTurnWire localTurn(const QString &id, bool synced = false)
{
    CaptureTurnWire turn;
    turn.clientId = id;
    turn.clientCreatedAt = 1;
    turn.word = QStringLiteral("word-") + id;
    turn.synced = synced;
    return turn;
}

QStringList clientIDs(const QList<CaptureTurnWire> &turns)
{
    QStringList out;
    for (const CaptureTurnWire &turn : turns)
        out.append(turn.clientId);
    return out;
}

QStringList payloadIDs(const QList<CaptureTurnUpsertPayload> &payloads)
{
    QStringList out;
    for (const CaptureTurnUpsertPayload &payload : payloads)
        out.append(payload.clientId);
    return out;
}

// The turns still held, as a restore finding none of them on the server keeps them unconfirmed.
QStringList heldIDs(const CaptureUnsyncedTurns &turns)
{
    // The copy matters: merging the original here would use up a pending repost. Serial 0 lies
    // below the 1 the cases give to posted, so a turn posted at 1 still counts as held.
    CaptureUnsyncedTurns restored = turns;
    return clientIDs(restored.merge({}, 0).unconfirmed);
}

// What one restore does with a turn "A" finished here, after what happened to its post.
TEST(CaptureUnsyncedTurnsTest, ARestoreConfirmsDropsKeepsOrPostsAgain)
{
    struct Case {
        const char *name;
        // Runs after "A" was added, so an empty function leaves its post on its way, neither
        // posted nor failed.
        std::function<void(CaptureUnsyncedTurns &)> before;
        QStringList fetched;
        quint64 fetchSerial;
        QStringList unconfirmed;
        QStringList reposts;
    };
    const QList<Case> cases {
        { "post on its way, server without it", [](CaptureUnsyncedTurns &) {}, {}, 1, { "A" }, {} },
        { "server shows it", [](CaptureUnsyncedTurns &) {}, { "A" }, 1, {}, {} },
        // The fetch began before the post ended (both count 1): the server may not show it yet.
        { "posted during this fetch", [](CaptureUnsyncedTurns &turns) { turns.posted(QStringLiteral("A"), 1); }, {}, 1,
            { "A" }, {} },
        // A fetch begun after the post and without the turn: another device deleted it.
        { "posted before this fetch", [](CaptureUnsyncedTurns &turns) { turns.posted(QStringLiteral("A"), 1); }, {}, 2,
            {}, {} },
        { "post failed", [](CaptureUnsyncedTurns &turns) { turns.failed(QStringLiteral("A")); }, { "B" }, 1, { "A" },
            { "A" } },
        { "post failed, server shows it", [](CaptureUnsyncedTurns &turns) { turns.failed(QStringLiteral("A")); },
            { "A" }, 1, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CaptureUnsyncedTurns turns;
        turns.add(localTurn(QStringLiteral("A")));
        c.before(turns);
        QList<CaptureTurnWire> fetched;
        for (const QString &id : c.fetched)
            fetched.append(localTurn(id, true));
        const CaptureUnsyncedTurns::Merge merge = turns.merge(fetched, c.fetchSerial);
        // Order counts: the server's turns come first and the unconfirmed ones follow, so the
        // failed case with "B" fetched gives B, A.
        EXPECT_EQ(clientIDs(merge.turns), c.fetched + c.unconfirmed);
        EXPECT_EQ(clientIDs(merge.unconfirmed), c.unconfirmed);
        EXPECT_EQ(payloadIDs(merge.reposts), c.reposts);
        // Asks the object again after the merge, which shows that a confirmed or dropped turn was
        // forgotten and not just left out of one result.
        EXPECT_EQ(heldIDs(turns), c.unconfirmed);
    }
}

TEST(CaptureUnsyncedTurnsTest, ATurnPostedAgainIsPostedOnceUntilItFailsAgain)
{
    CaptureUnsyncedTurns turns;
    turns.add(localTurn(QStringLiteral("A")));
    ASSERT_TRUE(turns.failed(QStringLiteral("A")));
    // Handing out the payload puts the turn back on its way, so the next merge, with the same
    // empty fetch, must not post it twice. The later serial does not drop it, as posted was never
    // called.
    EXPECT_EQ(payloadIDs(turns.merge({}, 1).reposts), QStringList { QStringLiteral("A") });
    EXPECT_TRUE(turns.merge({}, 2).reposts.isEmpty());
    ASSERT_TRUE(turns.failed(QStringLiteral("A")));
    EXPECT_EQ(payloadIDs(turns.merge({}, 3).reposts), QStringList { QStringLiteral("A") });
}

TEST(CaptureUnsyncedTurnsTest, CachedTurnsNeverConfirmedArePostedAgainAndHeldOnesKeepTheirState)
{
    CaptureUnsyncedTurns turns;
    CaptureTurnWire held = localTurn(QStringLiteral("held"));
    held.word = QStringLiteral("here");
    turns.add(held);
    CaptureTurnWire cachedHeld = localTurn(QStringLiteral("held"));
    cachedHeld.word = QStringLiteral("cached");
    // Of the three rows, "old" is taken in, "synced" is skipped as confirmed, and the cached
    // "held" loses to the turn already held, whose word stays "here".
    turns.seed({ localTurn(QStringLiteral("old")), localTurn(QStringLiteral("synced"), true), cachedHeld });
    EXPECT_EQ(heldIDs(turns), (QStringList { QStringLiteral("held"), QStringLiteral("old") }));
    EXPECT_EQ(turns.wire(QStringLiteral("held"))->word, QStringLiteral("here"));
    // The held turn's post is still on its way: only the cached one goes again.
    EXPECT_EQ(payloadIDs(turns.merge({}, 1).reposts), QStringList { QStringLiteral("old") });
}

TEST(CaptureUnsyncedTurnsTest, ASavedStateTravelsWithTheTurnAndUnknownTurnsAreLeftAlone)
{
    CaptureUnsyncedTurns turns;
    turns.add(localTurn(QStringLiteral("A")));
    turns.setSaved(QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("收集箱"), QStringLiteral("u1"));
    // "B" was never added, and saving it must not create a turn.
    turns.setSaved(QStringLiteral("B"), QStringLiteral("g2"), QStringLiteral("其他"), QStringLiteral("u2"));
    const std::optional<CaptureTurnWire> wire = turns.wire(QStringLiteral("A"));
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->savedGroupId, QStringLiteral("g1"));
    EXPECT_EQ(wire->savedGroupName, QStringLiteral("收集箱"));
    EXPECT_EQ(wire->savedUnitId, QStringLiteral("u1"));
    EXPECT_FALSE(turns.wire(QStringLiteral("B")));
    EXPECT_FALSE(turns.posted(QStringLiteral("B"), 1));
    EXPECT_FALSE(turns.failed(QStringLiteral("B")));
    turns.failed(QStringLiteral("A"));
    const CaptureUnsyncedTurns::Merge merge = turns.merge({}, 1);
    ASSERT_EQ(merge.reposts.size(), 1);
    EXPECT_EQ(merge.reposts.first().savedUnitId, QStringLiteral("u1"));
    turns.remove(QStringLiteral("A"));
    EXPECT_TRUE(heldIDs(turns).isEmpty());
}

} // namespace
} // namespace lexo
