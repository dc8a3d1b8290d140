/*
 * Runs the capture timeline against fakes for the server, the local cache, the translation stream
 * and the clock. A restore reads the cache, shows its turns if the timeline is still empty,
 * fetches up to 50 turns, merges in the local ones the server has not acknowledged, and then
 * rewrites the cache and posts those again. The tests hold single reads, fetches, posts, patches
 * or cache writes to stop this path midway and let a new turn, a second restore or a sign-out come
 * in between. The later part covers live refresh, where library events and reconnections lead to a
 * fetch.
 */
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureLibraryHoldings.h"
#include "LexoPlatform/MonotonicClock.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include "domain/errors/SyncError.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using ms = std::chrono::milliseconds;

// Only the type is filled in, since the live refresh tests choose between reload and skip by it
// alone.
VocabularyEvent vocab(VocabularyEvent::EventType type)
{
    VocabularyEvent event;
    event.type = type;
    return event;
}

// Takes one text through the queue to a finished turn, which also starts its post to the server.
// The stream is picked up right after submit, so submit must have opened it by the time it
// returns. The turn's id is made on the way; callers read it from the timeline.
void finishTurn(CaptureRig &rig, const QString &text)
{
    rig.queue().setInputText(text);
    rig.queue().submit(CaptureEntryPoint::main);
    rig.translation.streams.last().push(Event::done(result(text)));
    settle();
}

TEST(CaptureTimelineTest, WithoutTheTimelineServiceARestoreDoesNothing)
{
    CaptureRig rig(CaptureRig::Options { .captureSync = false });
    rig.cache.rows = { wire(QStringLiteral("A"), 1) };
    QSignalSpy errors(&rig.timeline(), &CaptureTimeline::errorChanged);
    await(rig.timeline().restore());
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    // Not even the cache is read: the row put there above stays unseen, because without the
    // service there is nothing to restore against.
    EXPECT_TRUE(rig.cache.operations.isEmpty());
    EXPECT_EQ(errors.size(), 0);
}

TEST(CaptureTimelineTest, CachedTurnsShowWhileTheBackendIsDownAndTheFailureStaysSilent)
{
    CaptureRig rig;
    // Cached rows lie newest first (20, then 10), while the timeline runs oldest first, hence A
    // before B below.
    rig.cache.rows = { wire(QStringLiteral("B"), 20), wire(QStringLiteral("A"), 10) };
    rig.sync.fetchError = std::shared_ptr<const LexoError>(serverDown().clone());
    QSignalSpy loading(&rig.timeline(), &CaptureTimeline::isLoadingChanged);
    await(rig.timeline().restore());
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { "A", "B" }));
    EXPECT_FALSE(rig.timeline().isLoading());
    // With cached turns to show, the loading state is never entered; the spy would also catch a
    // short flip that the check above misses.
    EXPECT_EQ(loading.size(), 0);
    EXPECT_FALSE(rig.timeline().hasError());
    // The fetch was tried and failed, and the cache was only read: a failed fetch must not
    // overwrite the rows that are the user's only copy while offline.
    EXPECT_EQ(rig.sync.fetchLimits, QList<qint64> { 50 });
    EXPECT_EQ(rig.cache.operations, QStringList { QStringLiteral("read") });
}

TEST(CaptureTimelineTest, NothingToShowAndTheBackendDown)
{
    struct Case {
        bool foreign;
        QString code;
    };
    for (const Case &c : { Case { false, serverDown().code() }, Case { true, SyncError::unknown(QString()).code() } }) {
        CaptureRig rig;
        // Holding the fetch keeps the restore at the point where the cache has given nothing and
        // the server has not answered, the one case here in which loading shows.
        rig.sync.holdFetches = true;
        QCoro::Task<> restoring = rig.timeline().restore();
        settle();
        EXPECT_TRUE(rig.timeline().isLoading());
        if (c.foreign)
            rig.sync.heldFetches.first().fail(SyncError::unknown(QStringLiteral("broken pipe")));
        else
            rig.sync.heldFetches.first().fail(serverDown());
        await(std::move(restoring));
        EXPECT_FALSE(rig.timeline().isLoading());
        ASSERT_TRUE(rig.timeline().hasError());
        EXPECT_EQ(rig.timeline().errorState().code, c.code);
    }
    // A failure that is not an application error shows as an unknown sync error.
    CaptureRig rig;
    rig.sync.foreignFetchError = true;
    await(rig.timeline().restore());
    ASSERT_TRUE(rig.timeline().hasError());
    const ErrorState shown = rig.timeline().errorState();
    EXPECT_EQ(shown.code, SyncError::unknown(QString()).code());
    EXPECT_EQ(shown.message, SyncError::unknown(QString()).userMessage());
}

TEST(CaptureTimelineTest, TheServerListReplacesTheTimelineAndTheCacheInTheServerOrder)
{
    CaptureRig rig;
    // Sorted by time with ties kept in the server's order: 30, 20, 20 becomes tie-1, tie-2, late.
    // Simply reversing the list would swap the two ties.
    rig.sync.timeline
        = { wire(QStringLiteral("late"), 30), wire(QStringLiteral("tie-1"), 20), wire(QStringLiteral("tie-2"), 20) };
    await(rig.timeline().restore());
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { "tie-1", "tie-2", "late" }));
    // The restore may end before its cache write does, so the rows are waited for. They keep the
    // server's order, with the newest first.
    ASSERT_TRUE(waitFor([&] { return rig.cache.rows.size() == 3; }));
    EXPECT_EQ(rig.cache.rows.first().clientId, QStringLiteral("late"));

    // An empty list is an answer, not a failure: it empties the timeline and is written to the
    // cache as a replacement by no rows.
    rig.sync.timeline.clear();
    await(rig.timeline().restore());
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    EXPECT_TRUE(waitFor([&] { return rig.cache.rows.isEmpty(); }));
    EXPECT_EQ(rig.cache.operations.last(), QStringLiteral("replace:0"));
}

TEST(CaptureTimelineTest, AnEqualTimelineCountsARevisionWithoutRowSignals)
{
    CaptureRig rig;
    rig.sync.timeline = { wire(QStringLiteral("A"), 1), wire(QStringLiteral("B"), 2) };
    await(rig.timeline().restore());
    const qint64 revision = rig.timeline().revision();
    QAbstractItemModelTester tester(rig.timeline().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&rig.timeline(), &CaptureTimeline::changed);
    QSignalSpy rowsChanged(rig.timeline().model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(rig.timeline().model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rig.timeline().model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(rig.timeline().model(), &QAbstractItemModel::modelReset);
    await(rig.timeline().restore());
    // The revision counts restores that landed, changed or not, so it can tell that an answer
    // arrived when no signal does.
    EXPECT_EQ(rig.timeline().revision(), revision + 1);
    EXPECT_EQ(changed.size() + rowsChanged.size() + inserted.size() + removed.size() + reset.size(), 0);

    // Only a saved state changes: one row reports it.
    rig.sync.timeline[1].savedGroupName = QStringLiteral("收集箱");
    await(rig.timeline().restore());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(rowsChanged.size(), 1);
    // The first argument of dataChanged is the top left index; B, with time 2, is the second turn
    // and so row 1.
    EXPECT_EQ(rowsChanged.first().first().value<QModelIndex>().row(), 1);
    EXPECT_EQ(inserted.size() + removed.size() + reset.size(), 0);
}

TEST(CaptureTimelineTest, ATurnFinishedWhileTheCacheIsReadStaysAndIsMergedIntoTheServerList)
{
    CaptureRig rig;
    rig.cache.rows = { wire(QStringLiteral("cached"), 1) };
    // With reads, posts and fetches all held, the new turn lands before the cache has answered and
    // stays unposted to the end of the test.
    rig.cache.holdReads = true;
    rig.sync.holdUpserts = true;
    rig.sync.holdFetches = true;
    QCoro::Task<> restoring = rig.timeline().restore();
    settle();
    finishTurn(rig, QStringLiteral("fresh"));
    const QString fresh = rig.timeline().items().first().id;
    rig.cache.heldReads.first().succeed(true);
    settle();
    // The cached row is not put in once the timeline has a turn of its own; it comes back with the
    // server's list below. Placing it now would replace or reorder what the user just got.
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { fresh });
    EXPECT_FALSE(rig.timeline().isLoading());

    // The server has not seen the new turn yet: it stays, after the older server turns.
    rig.sync.heldFetches.first().succeed({ wire(QStringLiteral("cached"), 1) });
    await(std::move(restoring));
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { QStringLiteral("cached"), fresh }));
    ASSERT_TRUE(waitFor([&] { return rig.cache.rows.size() == 2; }));
    // The local turn follows the server's rows in the cache and is still marked unsynced. That
    // mark is all a later session has to tell a turn that was never posted from one deleted on
    // another device.
    EXPECT_FALSE(rig.cache.rows.last().synced);
}

TEST(CaptureTimelineTest, NothingIsLostWhenAPostFails)
{
    CaptureRig rig;
    // The turn takes its creation time from this clock, so 1500 places it between the server's
    // turns of 1000 and 2000 when it is merged back.
    rig.clock.setWallNow(QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));
    rig.sync.upsertError = std::shared_ptr<const LexoError>(serverDown().clone());
    finishTurn(rig, QStringLiteral("offline"));
    const QString id = rig.timeline().items().first().id;
    // The fake counts the attempt although it failed, so the second post further down brings the
    // count to 2.
    ASSERT_EQ(rig.sync.upserts.size(), 1);

    // The next restore: the server lacks it, so it is merged back by its time and posted again.
    rig.sync.upsertError.reset();
    rig.sync.timeline = { wire(QStringLiteral("older"), 1000), wire(QStringLiteral("newer"), 2000) };
    await(rig.timeline().restore());
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { QStringLiteral("older"), id, QStringLiteral("newer") }));
    settle();
    ASSERT_EQ(rig.sync.upserts.size(), 2);
    EXPECT_EQ(rig.sync.upserts.last().clientId, id);
    // The payload is marked synced even for a turn whose first post failed; the local copy gets
    // that state only when a post succeeds.
    EXPECT_TRUE(rig.sync.upserts.last().synced);

    // Once the server lists it, it is an ordinary turn.
    rig.sync.timeline.insert(1, wire(id, 1500));
    // The second of these restores starts from a timeline in which the server already lists the
    // turn. Neither may post it again, so the count stays at 2.
    await(rig.timeline().restore());
    await(rig.timeline().restore());
    EXPECT_EQ(rig.sync.upserts.size(), 2);
}

TEST(CaptureTimelineTest, AnUnsyncedTurnInTheCacheIsPostedAfterTheNextRestoreOfANewSession)
{
    CaptureRig rig;
    CaptureTurnWire unsynced = wire(QStringLiteral("LOCAL"), 5);
    // A fresh rig remembers no failed post, so this flag in the cached row is the only sign that
    // the turn still has to go out.
    unsynced.synced = false;
    unsynced.entryPoint = QStringLiteral("selection");
    rig.cache.rows = { wire(QStringLiteral("S"), 1), unsynced };
    rig.sync.timeline = { wire(QStringLiteral("S"), 1) };
    await(rig.timeline().restore());
    settle();
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { "S", "LOCAL" }));
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    EXPECT_EQ(rig.sync.upserts.first().clientId, QStringLiteral("LOCAL"));
    // The cache stores the entry point as text; posting from a new session has to turn it back
    // into the enum value, not fall back to the main entry.
    EXPECT_EQ(rig.sync.upserts.first().entryPoint, CaptureEntryPoint::selection);
}

// The counterpart of a failed post: the server's list lacks the turn in both cases, and only the
// successful post decides that it is dropped here instead of being merged back and sent again.
TEST(CaptureTimelineTest, APostedTurnThatALaterFetchLacksWasDeletedElsewhere)
{
    CaptureRig rig;
    finishTurn(rig, QStringLiteral("gone"));
    ASSERT_EQ(rig.sync.upserts.size(), 1);
    await(rig.timeline().restore());
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    EXPECT_EQ(rig.sync.upserts.size(), 1);
}

TEST(CaptureTimelineTest, SignOutDuringARestoreLeavesTheTimelineEmptyAndWritesNoCacheAfterTheClear)
{
    CaptureRig rig;
    rig.sync.holdFetches = true;
    QCoro::Task<> restoring = rig.timeline().restore();
    settle();
    ASSERT_TRUE(rig.timeline().isLoading());
    // The reset completes while the fetch is still held, so signing out does not hang on a slow
    // server, and the loading state ends at once.
    await(rig.vm().resetForSignOut());
    EXPECT_FALSE(rig.timeline().isLoading());
    // This answer belongs to the account that has left. It must be thrown away when it comes in:
    // no turn shown, and no cache write after the clear, which would leave the old account's words
    // on disk.
    rig.sync.heldFetches.first().succeed({ wire(QStringLiteral("old-account"), 1) });
    await(std::move(restoring));
    settle();
    EXPECT_TRUE(rig.timeline().items().isEmpty());
    EXPECT_EQ(rig.cache.operations, (QStringList { "read", "clear" }));
}

// The launch and the screen both restore at start: one fetch serves both. What may find newer
// turns (a restore after the first has ended, a live-sync reload, another account) fetches again.
TEST(CaptureTimelineTest, ARestoreAskedForWhileOneRunsWaitsForItsFetch)
{
    enum class Second { whileFirstRuns, afterFirstEnded, liveReloadWhileFirstRuns, afterSignOutWhileFirstRuns };
    struct Case {
        Second second;
        // Fetches started in total, the first restore's included; 1 means that the second caller
        // shared the running fetch.
        qsizetype fetches;
    };
    const QList<Case> cases { { Second::whileFirstRuns, 1 }, { Second::afterFirstEnded, 2 },
        { Second::liveReloadWhileFirstRuns, 2 }, { Second::afterSignOutWhileFirstRuns, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.second));
        CaptureRig rig;
        rig.sync.holdFetches = true;
        QCoro::Task<> first = rig.timeline().restore();
        settle();
        ASSERT_EQ(rig.sync.heldFetches.size(), 1);
        // Here the first restore is finished before the second is asked for; in the other cases
        // its fetch stays held, so the two overlap.
        if (c.second == Second::afterFirstEnded) {
            rig.sync.heldFetches.takeFirst().succeed({ wire(QStringLiteral("A"), 1) });
            await(std::move(first));
        }
        if (c.second == Second::afterSignOutWhileFirstRuns)
            await(rig.vm().resetForSignOut());
        // Stays empty in the live reload case: that fetch is started by the timeline itself and
        // leaves no task to wait for.
        std::optional<QCoro::Task<>> second;
        if (c.second == Second::liveReloadWhileFirstRuns) {
            rig.vm().startSyncObservers();
            rig.syncEngine.deliver(vocab(VocabularyEvent::EventType::wordCreated));
            settle();
            // The reload waits 600 ms after the last event, so the clock has to pass that before
            // its fetch can be counted.
            rig.clock.advance(ms(600));
        } else {
            second.emplace(rig.timeline().restore());
        }
        settle();
        EXPECT_EQ(rig.sync.fetchLimits.size(), c.fetches);
        if (c.second == Second::whileFirstRuns) {
            EXPECT_FALSE(second->isReady()); // it waits for the first one's answer
        }
        // Each held fetch is taken out before it is answered, so the loop ends once all are
        // served, including one that an answer might set off.
        while (!rig.sync.heldFetches.isEmpty())
            rig.sync.heldFetches.takeFirst().succeed({ wire(QStringLiteral("A"), 1) });
        // In the case left out, the task was already moved into the earlier await and may not be
        // awaited twice.
        if (c.second != Second::afterFirstEnded)
            await(std::move(first));
        if (second)
            await(std::move(*second));
        settle();
        // Counted again now that everything has been answered: a waiting caller that fetched on
        // its own after all would show only here.
        EXPECT_EQ(rig.sync.fetchLimits.size(), c.fetches);
        EXPECT_EQ(ids(rig.timeline().items()), QStringList { QStringLiteral("A") });
        EXPECT_FALSE(rig.timeline().isLoading());
    }
}

// The launch's restore after the screen's own has landed: no second fetch for the same account;
// after a failed restore or a sign-out it fetches.
TEST(CaptureTimelineTest, TheLaunchRestoreFetchesOnlyWhatTheScreensRestoreDidNot)
{
    enum class Before { screenRestored, screenRestoreFailed, signedOutAfterRestore, screenRestoreRunning };
    for (const auto &[before, fetches] :
        { std::pair { Before::screenRestored, 1 }, std::pair { Before::screenRestoreFailed, 2 },
            std::pair { Before::signedOutAfterRestore, 2 }, std::pair { Before::screenRestoreRunning, 1 } }) {
        SCOPED_TRACE(int(before));
        CaptureRig rig;
        rig.sync.timeline = { wire(QStringLiteral("A"), 1) };
        if (before == Before::screenRestoreFailed)
            rig.sync.fetchError = std::shared_ptr<const LexoError>(serverDown().clone());
        if (before == Before::screenRestoreRunning)
            rig.sync.holdFetches = true;
        QCoro::Task<> screen = rig.timeline().restore();
        // A restore whose fetch is held cannot end, so awaiting it here would block the test; it
        // is awaited further down, after its answer.
        if (before != Before::screenRestoreRunning)
            await(std::move(screen));
        // Only the screen's restore is to fail. With the error gone, the launch's fetch can bring
        // the turn in.
        rig.sync.fetchError.reset();
        if (before == Before::signedOutAfterRestore)
            await(rig.vm().resetForSignOut());
        // Unlike a plain restore, which fetches anew once the earlier one has ended, this call is
        // satisfied by a restore that already landed for the account. A failed restore does not
        // count, and a sign-out forgets the one that did.
        QCoro::Task<> launch = rig.vm().ensureTimelineRestored();
        settle();
        if (before == Before::screenRestoreRunning) {
            EXPECT_FALSE(launch.isReady()); // it waits for the screen's answer
            rig.sync.heldFetches.takeFirst().succeed({ wire(QStringLiteral("A"), 1) });
            await(std::move(screen));
        }
        await(std::move(launch));
        EXPECT_EQ(rig.sync.fetchLimits.size(), fetches);
        EXPECT_EQ(ids(rig.timeline().items()), QStringList { QStringLiteral("A") });
    }
}

// A renamed group's turns show its new name, also when a later restore brings the old one.
TEST(CaptureTimelineTest, SavedTurnsShowTheLibrarysCurrentGroupNames)
{
    CaptureRig rig;
    CaptureTurnWire saved = wire(QStringLiteral("A"), 1);
    saved.savedGroupId = QStringLiteral("g1");
    saved.savedGroupName = QStringLiteral("出国旅行");
    rig.sync.timeline = { saved, wire(QStringLiteral("B"), 2) };
    await(rig.timeline().restore());
    ASSERT_EQ(rig.timeline().items().first().savedGroupName, QStringLiteral("出国旅行"));
    LibraryGroupResponse renamed;
    renamed.id = QStringLiteral("g1");
    renamed.name = QStringLiteral("旅行英语");
    // Names are matched by group id, so the turn without a group keeps having none.
    rig.timeline().followGroupNames({ renamed });
    EXPECT_EQ(rig.timeline().items().first().savedGroupName, QStringLiteral("旅行英语"));
    EXPECT_EQ(rig.timeline().items().last().savedGroupName, std::nullopt);
    // The fake server still answers with the old name, so the timeline has to remember the
    // library's names and apply them again to each fetched list.
    await(rig.timeline().restore());
    EXPECT_EQ(rig.timeline().items().first().savedGroupName, QStringLiteral("旅行英语"));
}

// What a translation said of the library ("already in 雅思") stays on its turn across the restores that
// follow, though the server's record of the turn does not hold it, until a save of the turn speaks
// for the word: after an unsave the library no longer holds it.
TEST(CaptureTimelineTest, WhatATranslationSaidOfTheLibraryOutlivesARestoreUntilTheTurnIsSaved)
{
    CaptureRig rig;
    await(rig.timeline().restore());
    rig.queue().setInputText(QStringLiteral("apple"));
    rig.queue().submit(CaptureEntryPoint::main);
    TranslateResult found = result(QStringLiteral("apple"));
    found.alreadyInLibraryGroupName = QStringLiteral("雅思");
    rig.translation.streams.last().push(Event::done(found));
    settle();
    ASSERT_EQ(rig.timeline().items().size(), 1);
    const CaptureTimelineItem turn = rig.timeline().items().constFirst();
    ASSERT_EQ(turn.alreadyInLibraryGroupName, QStringLiteral("雅思"));
    // Same id, time and word, but nothing about the library. The turn has to be listed, since a
    // posted turn missing from the server's list is taken for deleted and would vanish along with
    // what is tested.
    rig.sync.timeline = { wire(turn.id, double(turn.createdAtMs), QStringLiteral("apple")) };

    // Restored twice because the second merge starts from the result of the first; a claim carried
    // over only from the original turn would be lost in round 2.
    for (int restore = 1; restore <= 2; ++restore) {
        await(rig.timeline().restore());
        ASSERT_EQ(ids(rig.timeline().items()), QStringList { turn.id });
        EXPECT_EQ(rig.timeline().items().constFirst().alreadyInLibraryGroupName, QStringLiteral("雅思")) << restore;
    }

    // Saving the turn and unsaving it again: the save ends the claim for good, so clearing the
    // saved state must not bring it back, and neither must the restore after it.
    rig.timeline().updateSavedState(turn.id, QStringLiteral("g"), QStringLiteral("雅思"), QStringLiteral("u"));
    rig.timeline().updateSavedState(turn.id, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(rig.timeline().items().constFirst().alreadyInLibraryGroupName, std::nullopt);
    await(rig.timeline().restore());
    EXPECT_EQ(rig.timeline().items().constFirst().alreadyInLibraryGroupName, std::nullopt);
}

// What a translation said of the library survives a restart in the local cache (the server's record
// of the turn lacks it), and the turn shows it only while the library does not say otherwise: the
// group gone, or its words known without the turn's word, hide it; the word back shows it again.
TEST(CaptureTimelineTest, WhatATranslationSaidOfTheLibraryOutlivesARestartAndFollowsTheLibrary)
{
    CaptureRig before;
    await(before.timeline().restore());
    before.queue().setInputText(QStringLiteral("apple"));
    before.queue().submit(CaptureEntryPoint::main);
    TranslateResult found = result(QStringLiteral("apple"));
    found.alreadyInLibraryGroupName = QStringLiteral("雅思");
    before.translation.streams.last().push(Event::done(found));
    settle();
    ASSERT_EQ(before.timeline().items().size(), 1);
    const CaptureTimelineItem turn = before.timeline().items().constFirst();
    ASSERT_EQ(turn.alreadyInLibraryGroupName, QStringLiteral("雅思"));
    // Kept once posted, and by the restores that follow.
    const auto cachedClaim = [&] {
        // Looks at the cached row, not at the turn on the screen, because the row is all that a
        // restart leaves.
        return before.cache.rows.size() == 1
            && before.cache.rows.constFirst().alreadyInLibraryGroupName == QStringLiteral("雅思");
    };
    ASSERT_TRUE(waitFor(cachedClaim));
    before.sync.timeline = { wire(turn.id, double(turn.createdAtMs), QStringLiteral("apple")) };
    await(before.timeline().restore());
    // The row held the claim before this restore too. Waiting for the replacement makes sure that
    // the check below sees the rewritten row and not the old one.
    ASSERT_TRUE(waitFor([&] { return before.cache.operations.endsWith(QStringLiteral("replace:1")); }));
    ASSERT_TRUE(cachedClaim());

    // The next run over the same cache and server.
    CaptureRig after;
    // The new rig takes over only the cache rows and the server's list, so a claim that shows up
    // in it can have come only from the cache.
    after.cache.rows = before.cache.rows;
    after.sync.timeline = before.sync.timeline;
    for (int restore = 1; restore <= 2; ++restore) {
        await(after.timeline().restore());
        ASSERT_EQ(ids(after.timeline().items()), QStringList { turn.id });
        EXPECT_EQ(after.timeline().items().constFirst().alreadyInLibraryGroupName, QStringLiteral("雅思")) << restore;
    }

    struct Case {
        const char *library;
        CaptureLibraryHoldings holdings;
        bool tagged;
    };
    const QString group = QStringLiteral("g-ielts");
    const QList<std::pair<QString, QString>> listed { { group, QStringLiteral("雅思") } };
    // The cases run in this order on one timeline. What is not known hides nothing: groups not
    // loaded, or a listed group without an entry for its words. Hiding does not erase either,
    // which is why "word back" follows "word deleted" and the last case follows "group deleted".
    // In that last case " APPLE " is folded to match the turn's "apple".
    const Case cases[] = {
        { "groups not loaded", CaptureLibraryHoldings {}, true },
        { "words not held yet", CaptureLibraryHoldings { true, listed, {} }, true },
        { "word deleted", CaptureLibraryHoldings { true, listed, { { group, { QStringLiteral("pear") } } } }, false },
        { "word back", CaptureLibraryHoldings { true, listed, { { group, { QStringLiteral("apple") } } } }, true },
        { "group deleted", CaptureLibraryHoldings { true, {}, {} }, false },
        { "group back, word held in another case",
            CaptureLibraryHoldings {
                true, listed, { { group, { CaptureLibraryHoldings::folded(QStringLiteral(" APPLE ")) } } } },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        after.timeline().followLibrary(c.holdings);
        EXPECT_EQ(after.timeline().items().constFirst().alreadyInLibraryGroupName.has_value(), c.tagged);
        // A restore keeps what the library says.
        await(after.timeline().restore());
        // Checked again after a restore, which reads the claim back from the cache and must not
        // show it against what the library said last.
        EXPECT_EQ(after.timeline().items().constFirst().alreadyInLibraryGroupName.has_value(), c.tagged);
    }
}

TEST(CaptureTimelineTest, SignOutWaitsForEarlierCacheWritesAndItsOwnClear)
{
    CaptureRig rig;
    rig.sync.timeline = { wire(QStringLiteral("A"), 1) };
    rig.cache.holdWrites = true;
    // The restore ends although its cache write is held, so that write is still under way when the
    // sign-out begins.
    await(rig.timeline().restore());
    bool done = false;
    // The coroutine reads its captures from this closure after each suspension, so the closure
    // needs a name and must live until the coroutine has finished; a temporary lambda would leave
    // it with dangling references.
    const auto reset = [&]() -> QCoro::Task<> {
        QCoro::Task<> resetting = rig.vm().resetForSignOut();
        co_await std::move(resetting);
        done = true;
    };
    QCoro::Task<> running = reset();
    settle();
    // Only the restore's replacement has started; the clear waits behind it. If the clear overtook
    // it, the old account's turns would be written back into an emptied cache.
    ASSERT_EQ(rig.cache.heldWrites.size(), 1);
    EXPECT_FALSE(done);
    rig.cache.heldWrites[0].succeed(true);
    settle();
    EXPECT_FALSE(done);
    // The second write is the clear itself, and the sign-out waits for that too, so the cache is
    // empty by the time it reports that it is done.
    ASSERT_EQ(rig.cache.heldWrites.size(), 2);
    rig.cache.heldWrites[1].succeed(true);
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(rig.cache.operations, (QStringList { "read", "replace:1", "clear" }));
}

TEST(CaptureTimelineTest, SignOutEndsTheUndoWindowAndItsToast)
{
    CaptureRig rig;
    rig.sync.timeline = { wire(QStringLiteral("A"), 1) };
    await(rig.timeline().restore());
    rig.actions().deleteTurn(rig.timeline().items().first());
    ASSERT_EQ(rig.feedback.count(), 1);
    await(rig.vm().resetForSignOut());
    EXPECT_EQ(rig.feedback.count(), 0);
    EXPECT_FALSE(rig.actions().hasPendingUndo());
    // Let the whole undo window pass: the pending deletion ended with the sign-out, so nothing may
    // be sent for a turn of the account that has left.
    rig.clock.advance(CaptureTurnActions::undoWindow);
    EXPECT_TRUE(rig.sync.deletes.isEmpty());
}

TEST(CaptureTimelineTest, ARestoreLeavesOutTheTurnPendingDeletionAndUndoNeverDoublesIt)
{
    CaptureRig rig;
    rig.sync.timeline = { wire(QStringLiteral("A"), 1), wire(QStringLiteral("B"), 2) };
    await(rig.timeline().restore());
    rig.actions().deleteTurn(rig.timeline().items().first());
    // The server still lists A, since its deletion waits for the undo window to pass. The restore
    // has to leave it out, or the turn would reappear under its own undo toast.
    await(rig.timeline().restore());
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { "B" });
    // Undo puts A back in its place by time, once, although the restore in between also brought A
    // from the server.
    rig.actions().undoDelete();
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { "A", "B" }));
}

TEST(CaptureTimelineTest, SavedStateIsChangedLocallyAndMirroredInOrderPerTurn)
{
    CaptureRig rig;
    rig.sync.timeline = { wire(QStringLiteral("A"), 1) };
    await(rig.timeline().restore());
    const qint64 revision = rig.timeline().revision();
    rig.timeline().updateSavedState(
        QStringLiteral("nowhere"), QStringLiteral("g"), QStringLiteral("n"), QStringLiteral("u"));
    // An id the timeline does not hold changes nothing, so not even the revision moves.
    EXPECT_EQ(rig.timeline().revision(), revision);

    rig.sync.holdPatches = true;
    // Three patches are asked for: save A, unsave A, save B. B is not in this timeline and is
    // mirrored all the same, so the mirror does not depend on the turn being shown.
    rig.timeline().mirrorSavedState(
        QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("一"), QStringLiteral("u"));
    rig.timeline().mirrorSavedState(QStringLiteral("A"), std::nullopt, std::nullopt, std::nullopt);
    rig.timeline().mirrorSavedState(
        QStringLiteral("B"), QStringLiteral("g2"), QStringLiteral("二"), QStringLiteral("v"));
    settle();
    // One patch per turn in flight.
    ASSERT_EQ(rig.sync.patchesStarted.size(), 2);
    EXPECT_EQ(rig.sync.patchesStarted[0].id, QStringLiteral("A"));
    EXPECT_EQ(rig.sync.patchesStarted[1].id, QStringLiteral("B"));
    // A failed patch must not block the turn's queue: the unsave starts next, and as the last
    // state asked for it is the one the server has to end with.
    rig.sync.heldPatches[0].fail(serverDown());
    settle();
    ASSERT_EQ(rig.sync.patchesStarted.size(), 3);
    EXPECT_EQ(rig.sync.patchesStarted[2], (FakeCaptureSync::Patch { QStringLiteral("A"), {}, {}, {} }));
    // Held patches are numbered in the order they started, so index 2 is A's unsave and index 1 is
    // B's save; the failed one is not among those done.
    rig.sync.heldPatches[2].succeed(true);
    rig.sync.heldPatches[1].succeed(true);
    settle();
    EXPECT_EQ(rig.sync.patchesDone.size(), 2);
}

// Live refresh, with the clock moved by hand.
class CaptureLiveRefreshTest : public ::testing::Test {
protected:
    CaptureRig rig;

    // Moves the clock far past the 600 ms wait and returns the fetches counted since the rig was
    // made, not just those caused by the last step.
    int fetchesAfterSettling()
    {
        rig.clock.advance(ms(5000));
        return int(rig.sync.fetchLimits.size());
    }
};

TEST_F(CaptureLiveRefreshTest, ConnectionStatesReloadOnlyAfterAReturnToConnected)
{
    using S = SSEConnectionState;
    struct Case {
        QList<S> states;
        int reloads;
    };
    // What counts is a connected state after an earlier one was lost. Connecting and then
    // connected is a first connection and reloads nothing; in the last case the connection is lost
    // and regained twice, through disconnected and through degraded, which gives 2.
    const QList<Case> cases {
        { { S::connected, S::degraded, S::connected }, 1 },
        { { S::connecting, S::connected }, 0 },
        { { S::connected, S::disconnected, S::connecting, S::connected }, 1 },
        { { S::connected, S::disconnected, S::connected, S::degraded, S::connected }, 2 },
    };
    for (const Case &c : cases) {
        // A rig of its own per case, so that the fetch count starts at 0 and the state before the
        // first connection is not carried over.
        CaptureRig local;
        local.syncEngine.setConnectionState(c.states.first());
        local.vm().startSyncObservers();
        settle();
        for (qsizetype i = 1; i < c.states.size(); ++i) {
            local.syncEngine.setConnectionState(c.states[i]);
            settle();
            // A full second after each state keeps the reloads of two returns apart, so they are
            // counted one by one.
            local.clock.advance(ms(1000));
        }
        local.clock.advance(ms(5000));
        EXPECT_EQ(local.sync.fetchLimits.size(), c.reloads);
    }
}

TEST_F(CaptureLiveRefreshTest, EventsOutsideTheLibraryReloadNothingAndLogTheSkip)
{
    LogCapture log;
    // The skip is logged at debug level, which needs this rule. Filter rules hold for the whole
    // process, hence the second call at the end of the test.
    QLoggingCategory::setFilterRules(QStringLiteral("lexo.sync.debug=true"));
    rig.vm().startSyncObservers();
    rig.syncEngine.deliver(vocab(VocabularyEvent::EventType::settingsChanged));
    settle();
    EXPECT_EQ(fetchesAfterSettling(), 0);
    const QList<LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.sync"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().type, QtDebugMsg);
    EXPECT_TRUE(lines.first().message.contains(
        QStringLiteral("vocab event settings.changed · unrelated to timeline · skip reload")));
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(CaptureLiveRefreshTest, ABurstOfLibraryEventsReloadsOnceAfterTheLast)
{
    LogCapture log;
    rig.vm().startSyncObservers();
    rig.vm().startSyncObservers(); // the second start is ignored
    EXPECT_EQ(rig.syncEngine.subscriberCount(), 1);
    for (int i = 0; i < 5; ++i) {
        rig.syncEngine.deliver(vocab(VocabularyEvent::EventType::wordUpdated));
        settle();
        // Events come at 0, 100, 200, 300 and 400 ms, and the loop ends at 500, 100 ms after the
        // fifth.
        rig.clock.advance(ms(100));
    }
    // Now 599 ms after the fifth event and 999 ms after the first. A wait that did not start over
    // with each event would have fetched by now; the next millisecond completes the 600.
    rig.clock.advance(ms(499));
    EXPECT_EQ(rig.sync.fetchLimits.size(), 0);
    rig.clock.advance(ms(1));
    EXPECT_EQ(rig.sync.fetchLimits, QList<qint64> { 50 });
    // The line is written per event and not per fetch, so five of them stand beside a single
    // fetch.
    EXPECT_EQ(log.count(QStringLiteral("vocab event word.updated · reload timeline")), 5);
    rig.timeline().stopSyncObservers();
    rig.syncEngine.deliver(vocab(VocabularyEvent::EventType::libraryChanged));
    // Still the one fetch from the burst: after the stop, a library event that would otherwise
    // reload finds no listener.
    EXPECT_EQ(fetchesAfterSettling(), 1);
}

// One run on the real clock: the debounce as the user sees it.
TEST(CaptureLiveRefreshRealTimeTest, FiveWordUpdatesATenthApartFetchOnce600msAfterTheFifth)
{
    FakeTranslation translation;
    FakeCaptureSync sync;
    FakeSyncEngine engine;
    FakeCrashReporter reporter;
    MonotonicClock clock;
    // Built by hand because the rig brings its own hand-moved clock. The fakes and the clock are
    // declared first, so they outlive the model that uses them.
    CaptureViewModel model(
        translation, &sync, nullptr, nullptr, nullptr, nullptr, &engine, nullptr, nullptr, reporter, clock);
    model.startSyncObservers();
    settle();
    QElapsedTimer sinceFifth;
    int delivered = 0;
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        engine.deliver(vocab(VocabularyEvent::EventType::wordUpdated));
        if (++delivered == 5) {
            // Timing starts at the fifth event. The ticker stops here, since a sixth event would
            // start the wait over.
            sinceFifth.start();
            ticker.stop();
        }
    });
    ticker.start();
    ASSERT_TRUE(waitFor([&] { return !sync.fetchLimits.isEmpty(); }, 5000));
    const qint64 elapsed = sinceFifth.elapsed();
    EXPECT_EQ(delivered, 5);
    // The stopwatch starts just after the event was delivered and timers are not exact, so a
    // little under 600 is allowed. A wait counted from the first event would end about 200 ms
    // after the fifth and fail here.
    EXPECT_GE(elapsed, 590);
    EXPECT_LT(elapsed, 1000);
    EXPECT_EQ(sync.fetchLimits, QList<qint64> { 50 });
}

TEST(CaptureTimelineTest, AFailedPostIsLoggedReportedAndKeptUnsyncedInTheCache)
{
    CaptureRig rig;
    LogCapture log;
    rig.sync.upsertError = std::shared_ptr<const LexoError>(serverDown().clone());
    rig.queue().setInputText(QStringLiteral("secret words"));
    rig.queue().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("secret words"))));
    settle();
    ASSERT_EQ(rig.timeline().items().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Capture timeline sync failed"), QStringLiteral("lexo.network")), 1);
    // The user's text must not reach the log through the failure message either, so all captured
    // output is searched and not just the one line.
    EXPECT_FALSE(log.allText().contains(QStringLiteral("secret words")));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_FALSE(rig.reporter.captures.first().hint);
    // No restore has run in this test, so the failed post itself puts the turn into the cache.
    // Without that, closing the application now would lose it.
    ASSERT_EQ(rig.cache.rows.size(), 1);
    EXPECT_EQ(rig.cache.rows.first().clientId, rig.timeline().items().first().id);
    EXPECT_FALSE(rig.cache.rows.first().synced);
    // It is posted again once the server's list lacks it.
    const QString id = rig.timeline().items().first().id;
    rig.sync.upsertError.reset();
    await(rig.timeline().restore());
    settle();
    ASSERT_EQ(rig.sync.upserts.size(), 2);
    EXPECT_EQ(rig.sync.upserts.last().clientId, id);
}

TEST(CaptureTimelineTest, ASuccessfulPostLogsTheQueryPrivately)
{
    CaptureRig rig;
    LogCapture log;
    rig.queue().setInputText(QStringLiteral("secret words"));
    rig.queue().submit(CaptureEntryPoint::main);
    rig.translation.streams.first().push(Event::done(result(QStringLiteral("secret words"))));
    settle();
    // The line is matched with a placeholder where the query would be, so the success path keeps
    // the user's text out of the log as well.
    EXPECT_EQ(
        log.count(QStringLiteral("Capture timeline turn synced · query=<private>"), QStringLiteral("lexo.network")), 1);
    const CaptureTurnUpsertPayload &payload = rig.sync.upserts.first();
    EXPECT_EQ(payload.clientId, rig.timeline().items().first().id);
    // The payload's time, the turn's time and the clock agree to the millisecond; later merges
    // sort by this value, so a difference could move the turn once the server lists it.
    EXPECT_EQ(payload.clientCreatedAt, double(rig.timeline().items().first().createdAtMs));
    EXPECT_EQ(rig.timeline().items().first().createdAtMs, rig.clock.wallNow().toMSecsSinceEpoch());
    // In contrast to the failed post, nothing is left in the cache here: the server has the turn,
    // and the next restore brings it back from there.
    EXPECT_TRUE(rig.cache.rows.isEmpty());
}

} // namespace
} // namespace lexo
