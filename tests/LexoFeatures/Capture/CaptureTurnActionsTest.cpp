/*
 * Checks how deleting, moving and unsaving captured turns plays out between the timeline list, the
 * timeline service and the word library. A typical test loads turns into a rig of fakes, runs an
 * action, then reads the list, the calls the fakes recorded, the toasts, the reports and the log.
 * Time moves only when a test advances the rig's clock, so the undo window can be checked to the
 * millisecond. Group changes and unsaves alter the list first and send their patch separately from
 * the awaited task, so tests call settle() before they look at patches.
 */
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// Builds a turn as the server would send it. The three saved fields are independent optionals, so
// a test can leave out just the group name or just the group id to reach the fallback paths.
CaptureTurnWire savedWire(const QString &id, double at, std::optional<QString> groupID,
    std::optional<QString> groupName, std::optional<QString> unitID)
{
    // The word is derived from the id, so turn "A" carries "word-A", the text the deletion toast
    // is expected to quote.
    CaptureTurnWire turn = wire(id, at, QStringLiteral("word-") + id);
    turn.savedGroupId = std::move(groupID);
    turn.savedGroupName = std::move(groupName);
    turn.savedUnitId = std::move(unitID);
    return turn;
}

LibraryGroupResponse group(const QString &id, const QString &name)
{
    LibraryGroupResponse value;
    value.id = id;
    value.name = name;
    return value;
}

class CaptureTurnActionsTest : public ::testing::Test {
protected:
    CaptureRig rig;

    // Replaces the fake server's timeline and loads it. settle() then drains leftover work, so
    // that later checks see only what the tested action causes.
    void restore(QList<CaptureTurnWire> turns)
    {
        rig.sync.timeline = std::move(turns);
        await(rig.timeline().restore());
        settle();
    }
    // Gives a reference into the live list, looked up by position at the time of the call. After a
    // deletion the same index means the next turn, and a test that needs the old value must copy
    // the item first.
    const CaptureTimelineItem &turn(int index) { return rig.timeline().items().at(index); }
};

TEST_F(CaptureTurnActionsTest, ADeletionWaitsSixSecondsWithAnUndoToastThenDeletesTheTurnAndItsWord)
{
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")),
        wire(QStringLiteral("B"), 2) });
    // Taken before the deletion to show that hiding the turn counts as exactly one change of the
    // list.
    const qint64 revision = rig.timeline().revision();
    rig.actions().deleteTurn(turn(0));
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { "B" });
    EXPECT_EQ(rig.timeline().revision(), revision + 1);
    ASSERT_TRUE(rig.actions().hasPendingUndo());
    ASSERT_EQ(rig.feedback.active().size(), 1);
    const Feedback &toast = rig.feedback.active().first();
    EXPECT_EQ(toast.message, QStringLiteral("已删除「word-A」"));
    ASSERT_TRUE(toast.action);
    EXPECT_EQ(toast.action->label, QStringLiteral("撤销"));
    EXPECT_TRUE(toast.sticky);

    // 5999 ms plus 1 ms pins the edge of the window: nothing is sent before 6000 ms, and the
    // commit happens exactly then.
    rig.clock.advance(std::chrono::milliseconds(5999));
    EXPECT_TRUE(rig.sync.deletes.isEmpty());
    rig.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.sync.deletes, QStringList { "A" });
    // The group and unit come from the turn's saved state, although the turn left the list six
    // seconds earlier.
    EXPECT_EQ(rig.library.calls,
        (QList<FakeLibrary::Call> { { QStringLiteral("delete"), QStringLiteral("g1"), QStringLiteral("u1") } }));
    EXPECT_FALSE(rig.actions().hasPendingUndo());
    EXPECT_EQ(rig.feedback.count(), 0);
}

TEST_F(CaptureTurnActionsTest, TheUndoToastPutsTheTurnBackWithItsSavedState)
{
    restore({ wire(QStringLiteral("A"), 1),
        savedWire(QStringLiteral("B"), 2, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")) });
    // A copy, not a reference, because the deletion takes the item out of the list. The later
    // comparison covers the whole item, saved fields included.
    const CaptureTimelineItem before = turn(1);
    rig.actions().deleteTurn(before);
    // Goes through the toast's own action instead of calling undoDelete(), so the link between
    // button and undo is tested too.
    rig.feedback.runAction(rig.feedback.active().first().id.toString());
    EXPECT_EQ(rig.timeline().items().at(1), before);
    EXPECT_EQ(rig.feedback.count(), 0);
    // Letting the full window pass after the undo shows that the old timer no longer deletes
    // anything.
    rig.clock.advance(CaptureTurnActions::undoWindow);
    EXPECT_TRUE(rig.sync.deletes.isEmpty());
    EXPECT_TRUE(rig.library.calls.isEmpty());
}

TEST_F(CaptureTurnActionsTest, DeletingBWithinTheWindowCommitsAAtOnce)
{
    restore({ wire(QStringLiteral("A"), 1), wire(QStringLiteral("B"), 2), wire(QStringLiteral("C"), 3) });
    rig.actions().deleteTurn(turn(0));
    const QUuid toastA = rig.feedback.active().first().id;
    rig.clock.advance(std::chrono::milliseconds(3000));
    // Index 0 is B now, since A has already left the list.
    rig.actions().deleteTurn(turn(0));
    settle();
    EXPECT_EQ(rig.sync.deletes, QStringList { "A" });
    ASSERT_EQ(rig.feedback.active().size(), 1);
    EXPECT_NE(rig.feedback.active().first().id, toastA);
    // B waits for its window: out of the list, not deleted yet.
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { "C" });
    // A's timer no longer counts; B gets a whole window of its own.
    rig.clock.advance(std::chrono::milliseconds(5999));
    // This is 8999 ms after A's deletion, well past A's own 6000 ms. A still appears once, so its
    // early commit is not repeated, and B is due 1 ms later.
    EXPECT_EQ(rig.sync.deletes, QStringList { "A" });
    rig.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.sync.deletes, (QStringList { "A", "B" }));
}

TEST_F(CaptureTurnActionsTest, DeletingAnUnknownTurnKeepsThePendingOne)
{
    restore({ wire(QStringLiteral("A"), 1) });
    rig.actions().deleteTurn(turn(0));
    // An id that the timeline doesn't hold. Unlike a second real deletion, it must neither commit
    // A early nor replace it as the one to undo.
    CaptureTimelineItem stranger;
    stranger.id = QStringLiteral("nowhere");
    rig.actions().deleteTurn(stranger);
    EXPECT_TRUE(rig.sync.deletes.isEmpty());
    rig.actions().undoDelete();
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { "A" }) << "A is still the deletion to undo";
}

TEST_F(CaptureTurnActionsTest, UndoAfterTheListShrankPutsTheTurnAtTheEnd)
{
    restore({ wire(QStringLiteral("A"), 1), wire(QStringLiteral("B"), 2), wire(QStringLiteral("C"), 3) });
    rig.actions().deleteTurn(turn(2));
    // The server has lost B but still lists C, because C's deletion has not been sent yet.
    rig.sync.timeline = { wire(QStringLiteral("A"), 1), wire(QStringLiteral("C"), 3) };
    await(rig.timeline().restore());
    // The pending deletion keeps C hidden even though the reload returned it.
    EXPECT_EQ(ids(rig.timeline().items()), QStringList { "A" });
    rig.actions().undoDelete();
    // C stood at index 2, but only one turn is left, so it goes to the end at index 1.
    EXPECT_EQ(ids(rig.timeline().items()), (QStringList { "A", "C" }));
}

TEST(CaptureTurnActionsWithoutServicesTest, WithoutAToastCentreTheDeletionStillCommitsAfterTheWindow)
{
    CaptureRig rig(CaptureRig::Options { .feedback = false });
    rig.sync.timeline = { wire(QStringLiteral("A"), 1) };
    await(rig.timeline().restore());
    rig.actions().deleteTurn(rig.timeline().items().first());
    // The pending undo and its timer don't depend on a toast being shown.
    EXPECT_TRUE(rig.actions().hasPendingUndo());
    EXPECT_TRUE(rig.sync.deletes.isEmpty());
    rig.clock.advance(CaptureTurnActions::undoWindow);
    EXPECT_EQ(rig.sync.deletes, QStringList { "A" });
}

TEST_F(CaptureTurnActionsTest, AFailedTurnDeletionStillDeletesTheLibraryWord)
{
    LogCapture log;
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")) });
    rig.sync.deleteError = std::shared_ptr<const LexoError>(serverDown().clone());
    // Calls the commit directly, which skips the undo window and the toast.
    await(rig.actions().commitDelete(QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("u1")));
    EXPECT_EQ(log.count(QStringLiteral("Capture timeline delete failed")), 1);
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    // A failed timeline deletion is reported without a hint; the hint is kept for a failed library
    // removal.
    EXPECT_FALSE(rig.reporter.captures.first().hint);
    EXPECT_EQ(rig.library.calls.size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Capture delete cascade · removed library unit=<private>")), 1);
}

TEST_F(CaptureTurnActionsTest, AFailedLibraryRemovalShowsAnErrorToastAndReportsTheCascade)
{
    // The list can be empty because commitDelete() works from the ids it is given, not from a turn
    // in the timeline.
    restore({});
    rig.library.deleteError = std::shared_ptr<const LexoError>(serverDown().clone());
    await(rig.actions().commitDelete(QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("u1")));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("capture-delete-cascade"));
    ASSERT_EQ(rig.feedback.active().size(), 1);
    EXPECT_EQ(rig.feedback.active().first().message, QStringLiteral("词库中的单词未能删除，请稍后重试"));
    EXPECT_EQ(rig.feedback.active().first().tone, FeedbackTone::error);
}

TEST_F(CaptureTurnActionsTest, ATurnWithoutAUnitOrWithoutTheTimelineServiceRemovesOnlyWhatItCan)
{
    restore({});
    // Without a unit id there is no word to name in the library, so the group id alone causes no
    // call there.
    await(rig.actions().commitDelete(QStringLiteral("A"), QStringLiteral("g1"), std::nullopt));
    EXPECT_EQ(rig.sync.deletes, QStringList { "A" });
    EXPECT_TRUE(rig.library.calls.isEmpty());

    // The reverse case: with no timeline service the turn's deletion is skipped, but the library
    // word is still removed.
    CaptureRig local(CaptureRig::Options { .captureSync = false });
    await(local.actions().commitDelete(QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("u1")));
    EXPECT_TRUE(local.sync.deletes.isEmpty());
    EXPECT_EQ(local.library.calls.size(), 1);
}

TEST_F(CaptureTurnActionsTest, ChangingToTheSameGroupOrForAnUnsavedTurnDoesNothing)
{
    LogCapture log;
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")),
        wire(QStringLiteral("B"), 2) });
    await(rig.actions().changeGroup(turn(0), group(QStringLiteral("g1"), QStringLiteral("雅思"))));
    // B has no saved unit, so there is nothing to move, even though the target group is a new one.
    await(rig.actions().changeGroup(turn(1), group(QStringLiteral("g2"), QStringLiteral("托福"))));
    settle();
    EXPECT_TRUE(rig.library.calls.isEmpty());
    EXPECT_TRUE(rig.sync.patchesStarted.isEmpty());
    EXPECT_EQ(log.entries(QStringLiteral("lexo.network")).size(), 0);
}

TEST_F(CaptureTurnActionsTest, AMoveAddsToTheNewGroupThenRemovesFromTheOld)
{
    LogCapture log;
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")),
        savedWire(QStringLiteral("B"), 2, std::nullopt, std::nullopt, QStringLiteral("u2")) });
    await(rig.actions().changeGroup(turn(0), group(QStringLiteral("g2"), QStringLiteral("托福词汇"))));
    settle();
    // The order matters: adding first means that a failed add leaves the word in its old group
    // instead of in none.
    EXPECT_EQ(rig.library.calls,
        (QList<FakeLibrary::Call> { { QStringLiteral("add"), QStringLiteral("g2"), QStringLiteral("u1") },
            { QStringLiteral("delete"), QStringLiteral("g1"), QStringLiteral("u1") } }));
    EXPECT_EQ(turn(0).savedGroupName, QStringLiteral("托福词汇"));
    EXPECT_EQ(rig.sync.patchesDone,
        (QList<FakeCaptureSync::Patch> {
            { QStringLiteral("A"), QStringLiteral("g2"), QStringLiteral("托福词汇"), QStringLiteral("u1") } }));
    // Group names stay out of the log.
    EXPECT_EQ(log.count(QStringLiteral("Capture changeGroup OK · → <private>")), 1);
    // Searches for the first part of the group name, so a shortened name in the log would fail as
    // well.
    EXPECT_FALSE(log.allText().contains(QStringLiteral("托福")));

    // Saved without a group id: only the add.
    rig.library.calls.clear();
    // B has a unit but no old group id, so there is no group to remove it from.
    await(rig.actions().changeGroup(turn(1), group(QStringLiteral("g3"), QStringLiteral("三"))));
    EXPECT_EQ(rig.library.calls,
        (QList<FakeLibrary::Call> { { QStringLiteral("add"), QStringLiteral("g3"), QStringLiteral("u2") } }));
}

TEST_F(CaptureTurnActionsTest, AFailedAddRollsBackToTheInboxNameAndPatchesTheServerNewThenOld)
{
    // The group name is missing on purpose, so the rollback has to fall back to the inbox name.
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), std::nullopt, QStringLiteral("u1")) });
    rig.library.addError = std::shared_ptr<const LexoError>(serverDown().clone());
    // Patches stay open until the test releases them, which makes their order visible.
    rig.sync.holdPatches = true;
    QSignalSpy changes(&rig.timeline(), &CaptureTimeline::changed);
    bool threw = false;
    try {
        await(rig.actions().changeGroup(turn(0), group(QStringLiteral("g2"), QStringLiteral("托福"))));
    } catch (const NetworkError &) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    // One change for the move shown at once and one for the rollback.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(turn(0).savedGroupID, QStringLiteral("g1"));
    EXPECT_EQ(turn(0).savedGroupName, QStringLiteral("收集箱"));
    EXPECT_EQ(turn(0).savedUnitID, QStringLiteral("u1"));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("capture-change-group-add"));
    // The error reaches the caller as an exception, so no toast is raised here.
    EXPECT_EQ(rig.feedback.count(), 0);
    // The rollback's patch waits for the move's, whatever the network does.
    for (int i = 0; i < 2; ++i) {
        settle();
        // In the first round only the move's patch is held, although the rollback has already
        // happened in the list. The second appears only after the first succeeds.
        ASSERT_EQ(rig.sync.heldPatches.size(), i + 1);
        rig.sync.heldPatches[i].succeed(true);
    }
    settle();
    // The old group must arrive last. In the other order the server would end up with g2 while the
    // list shows g1.
    EXPECT_EQ(rig.sync.patchesDone,
        (QList<FakeCaptureSync::Patch> {
            { QStringLiteral("A"), QStringLiteral("g2"), QStringLiteral("托福"), QStringLiteral("u1") },
            { QStringLiteral("A"), QStringLiteral("g1"), QStringLiteral("收集箱"), QStringLiteral("u1") } }));
}

TEST_F(CaptureTurnActionsTest, AFailedOldGroupRemovalKeepsTheMoveAndSaysSo)
{
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")) });
    rig.library.deleteError = std::shared_ptr<const LexoError>(serverDown().clone());
    // Unlike a failed add, this failure isn't thrown: the word is already in g2, so the move
    // stands and only the leftover in g1 is reported.
    await(rig.actions().changeGroup(turn(0), group(QStringLiteral("g2"), QStringLiteral("托福"))));
    EXPECT_EQ(turn(0).savedGroupID, QStringLiteral("g2"));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("capture-change-group-delete"));
    ASSERT_EQ(rig.feedback.active().size(), 1);
    EXPECT_EQ(rig.feedback.active().first().message, QStringLiteral("已移到「托福」，但原词库中的单词未能移除"));
    EXPECT_EQ(rig.feedback.active().first().level, FeedbackLevel::inline_);
}

TEST_F(CaptureTurnActionsTest, UnsaveClearsAtOnceAndAFailureRestoresTheInboxName)
{
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), std::nullopt, QStringLiteral("u1")),
        wire(QStringLiteral("B"), 2) });
    rig.library.deleteError = std::shared_ptr<const LexoError>(serverDown().clone());
    QList<bool> savedSeen;
    // Records the saved state at each change: false when the turn is cleared, then true when the
    // failed removal restores it.
    QObject::connect(&rig.timeline(), &CaptureTimeline::changed, [&] { savedSeen.append(turn(0).isSaved()); });
    await(rig.actions().unsave(turn(0)));
    EXPECT_EQ(savedSeen, (QList<bool> { false, true }));
    EXPECT_EQ(turn(0).savedGroupName, QStringLiteral("收集箱"));
    ASSERT_EQ(rig.reporter.captures.size(), 1);
    EXPECT_EQ(rig.reporter.captures.first().hint, QStringLiteral("capture-unsave"));
    ASSERT_EQ(rig.feedback.active().size(), 1);
    EXPECT_EQ(rig.feedback.active().first().message, QStringLiteral("取消保存失败，请重试"));

    rig.library.calls.clear();
    // B was never saved, so unsaving it makes no library call.
    await(rig.actions().unsave(turn(1)));
    EXPECT_TRUE(rig.library.calls.isEmpty());
}

TEST_F(CaptureTurnActionsTest, ASuccessfulUnsaveLogsTheUnitPrivately)
{
    LogCapture log;
    restore({ savedWire(QStringLiteral("A"), 1, QStringLiteral("g1"), QStringLiteral("雅思"), QStringLiteral("u1")) });
    await(rig.actions().unsave(turn(0)));
    settle();
    EXPECT_FALSE(turn(0).isSaved());
    EXPECT_EQ(log.count(QStringLiteral("Capture unsave OK · unit=<private>")), 1);
    // The three empty values after the id clear the saved group, name and unit on the server.
    EXPECT_EQ(rig.sync.patchesDone, (QList<FakeCaptureSync::Patch> { { QStringLiteral("A"), {}, {}, {} } }));
}

TEST_F(CaptureTurnActionsTest, ClaimsAndSavesAreOncePerTurn)
{
    EXPECT_TRUE(rig.actions().claimFinalize(QStringLiteral("A")));
    EXPECT_FALSE(rig.actions().claimFinalize(QStringLiteral("A")));
    (void)await(rig.vm().resetForSignOut());
    // The claim outlives a sign-out reset, so the same turn can't be finalized a second time
    // afterwards.
    EXPECT_FALSE(rig.actions().claimFinalize(QStringLiteral("A")));

    rig.sync.timeline = { wire(QStringLiteral("S"), 1) };
    rig.sync.timeline.first().savedGroupName = QStringLiteral("收集箱");
    (void)await(rig.timeline().restore());
    // A saved group name alone, without group or unit id, is enough for the turn to count as saved
    // and be refused.
    EXPECT_FALSE(rig.actions().beginSaving(QStringLiteral("S")));
    QSignalSpy saving(&rig.actions(), &CaptureTurnActions::savingItemIDsChanged);
    EXPECT_TRUE(rig.actions().beginSaving(QStringLiteral("nowhere")));
    EXPECT_FALSE(rig.actions().beginSaving(QStringLiteral("nowhere")));
    rig.actions().endSaving(QStringLiteral("nowhere"));
    EXPECT_TRUE(rig.actions().beginSaving(QStringLiteral("nowhere")));
    // Begin, end and begin again each emit once; the refused second begin emits nothing, which
    // gives 3.
    EXPECT_EQ(saving.size(), 3);
}

} // namespace
} // namespace lexo
