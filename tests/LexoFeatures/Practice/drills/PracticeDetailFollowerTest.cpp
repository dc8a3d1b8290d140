/*
 * Tests the object that keeps a word detail model for the item a practice shows and decides when
 * its content is loaded. show() picks or makes the model, and loadSoon() then starts the load: at
 * once for a stored detail, after 800 ms for one that has to be generated. Showing something else,
 * hiding or destroying the follower drops a waiting load. Time comes from a manual clock, so the
 * tests step right up to the limit without sleeping.
 */
#include "LexoFeatures/Practice/drills/PracticeDetailFollower.h"

#include "LexoFeatures/Practice/SpellingFakes.h"
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "support/ManualClock.h"
#include "support/Settle.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using test::spellingWord;

const LibraryWordResponse kFollowedStored
    = spellingWord(QStringLiteral("s"), QStringLiteral("stored"), QStringLiteral("WORD"), true);
const LibraryWordResponse kFollowedMade = spellingWord(QStringLiteral("m"), QStringLiteral("made"));

struct FollowerHarness {
    test::ManualClock clock;
    test::SpellingRecordingPreview preview;
    PracticeDetailFollower follower { &preview, clock };
    QSignalSpy changed { &follower, &PracticeDetailFollower::currentChanged };
    QSignalSpy assigned { &follower, &PracticeDetailFollower::currentAssigned };
    QSignalSpy pending { &follower, &PracticeDetailFollower::kickoffPendingChanged };

    // The destructor body runs before the members are destroyed, so work still queued for the
    // follower finishes while the clock and the preview exist.
    ~FollowerHarness() { test::settle(); }
};

TEST(PracticeDetailFollowerTest, AStoredDetailLoadsAtOnceAGeneratedOneOnlyAfterItStayedShown)
{
    const struct {
        const char *name;
        LibraryWordResponse word;
        // What the preview service saw at once, after 799 ms and after 800 ms.
        QStringList atOnce, before, after;
        bool pending;
    } cases[] = {
        { "stored", kFollowedStored, { "fetch:s" }, { "fetch:s" }, { "fetch:s" }, false },
        { "generated", kFollowedMade, {}, {}, { "cached:m", "stream:made" }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FollowerHarness h;
        WordDetailViewModel *model = h.follower.show(c.word.id, c.word);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(h.follower.current(), model);
        h.follower.loadSoon();
        EXPECT_EQ(h.preview.loads(), c.atOnce);
        EXPECT_EQ(h.follower.kickoffPending(), c.pending);
        h.clock.advance(799ms);
        EXPECT_EQ(h.preview.loads(), c.before);
        h.clock.advance(1ms);
        EXPECT_EQ(h.preview.loads(), c.after);
        EXPECT_FALSE(h.follower.kickoffPending());
        // A generated detail switches the flag on in loadSoon() and off when the load starts,
        // which makes two signals. A stored one does not wait and sends none.
        EXPECT_EQ(h.pending.count(), c.pending ? 2 : 0) << "on and off";
    }
}

TEST(PracticeDetailFollowerTest, ShowingAnotherItemOrNothingDropsTheWaitingLoad)
{
    for (const bool another : { true, false }) {
        SCOPED_TRACE(another ? "another item" : "nothing");
        FollowerHarness h;
        h.follower.show(kFollowedMade.id, kFollowedMade);
        h.follower.loadSoon();
        h.clock.advance(500ms);
        if (another)
            h.follower.show(kFollowedStored.id, kFollowedStored);
        else
            h.follower.hide();
        EXPECT_FALSE(h.follower.kickoffPending());
        // 500 ms and 1 s pass the 800 ms limit, so a wait that survived would load now. The stored
        // item stays unloaded too: show() alone starts nothing, and loadSoon() was not called
        // again for it.
        h.clock.advance(1s);
        EXPECT_TRUE(h.preview.loads().isEmpty());
    }
}

TEST(PracticeDetailFollowerTest, EachItemHasOneModelUntilClearedAndEveryAssignmentIsAnnounced)
{
    FollowerHarness h;
    WordDetailViewModel *made = h.follower.show(kFollowedMade.id, kFollowedMade);
    WordDetailViewModel *stored = h.follower.show(kFollowedStored.id, kFollowedStored);
    EXPECT_NE(made, stored);
    EXPECT_EQ(h.follower.show(kFollowedMade.id, kFollowedMade), made) << "coming back reuses the model";
    EXPECT_EQ(h.follower.show(kFollowedMade.id, kFollowedMade), made);
    EXPECT_EQ(h.follower.models().size(), 2);
    EXPECT_EQ(h.changed.count(), 3) << "made, stored, made";
    // Four calls to show() give four assignments, but the last one puts the same model in place
    // again, so there are only three changes.
    EXPECT_EQ(h.assigned.count(), 4) << "also the same model again";
    EXPECT_EQ(made->parent(), &h.follower);

    const QPointer<WordDetailViewModel> gone(made);
    h.follower.clear();
    EXPECT_EQ(h.follower.current(), nullptr);
    EXPECT_TRUE(h.follower.models().isEmpty());
    EXPECT_EQ(h.changed.count(), 4);
    // The models are not yet gone when clear() returns; their deletion runs with the event loop,
    // and the QPointer turns null once it has.
    test::settle();
    EXPECT_TRUE(gone.isNull()) << "dropped models are deleted";
    const QPointer<WordDetailViewModel> again(h.follower.show(kFollowedMade.id, kFollowedMade));
    // The new model is not compared with `made`, because a new object may get the address of the
    // deleted one.
    EXPECT_FALSE(again.isNull()) << "a cleared item gets a new model";
    EXPECT_EQ(h.follower.models().size(), 1);
}

TEST(PracticeDetailFollowerTest, WithoutAPreviewServiceNothingIsMadeOrShown)
{
    test::ManualClock clock;
    PracticeDetailFollower follower(nullptr, clock);
    QSignalSpy assigned(&follower, &PracticeDetailFollower::currentAssigned);
    // Without a preview service there is nothing to load from, so show() returns null and
    // announces no assignment. The loadSoon() after it must cope with having no current model.
    EXPECT_EQ(follower.show(kFollowedStored.id, kFollowedStored), nullptr);
    follower.loadSoon();
    EXPECT_EQ(follower.current(), nullptr);
    EXPECT_TRUE(follower.models().isEmpty());
    EXPECT_EQ(assigned.count(), 0);
}

TEST(PracticeDetailFollowerTest, AWaitingLoadEndsHarmlesslyWhenTheFollowerGoes)
{
    test::ManualClock clock;
    test::SpellingRecordingPreview preview;
    auto follower = std::make_unique<PracticeDetailFollower>(&preview, clock);
    follower->show(kFollowedMade.id, kFollowedMade);
    follower->loadSoon();
    // The clock and the preview outlive the follower, so the wait can still come due in the next
    // step. It must then end without a load and without touching the destroyed follower.
    follower.reset();
    clock.advance(1s);
    EXPECT_TRUE(preview.loads().isEmpty());
}

} // namespace
} // namespace lexo
