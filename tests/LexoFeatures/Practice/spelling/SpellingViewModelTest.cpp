/*
 * Drives SpellingViewModel and its DrillSession through a SpellingHarness, without a view, and
 * checks what a learner would notice: the current item, the spoken words, the verdict, the counts
 * and the detail requests. Every test builds its own harness, so settings, library and recorded
 * calls start fresh. Coroutines are finished with await, queued work with settle or waitFor, and
 * timed behaviour is stepped by advancing the harness clock. The expectations lean on the
 * harness's library: group g1 holds w1 apple, w2 New York City and w3 pear, the inbox the single
 * item i1.
 */
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"

#include "LexoFeatures/Practice/SpellingFakes.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;
using SpellingState = DrillSession::State;
using Feedback = SpellingViewModel::Feedback;

// A saved id counts only while the library still lists that group. "gone" matches none, so the
// start falls through to the inbox, and with the inbox removed as well to g1, the first group
// left.
TEST(SpellingViewModelTest, StartOpensTheSavedTheInboxOrTheFirstGroup)
{
    const struct {
        const char *saved;
        bool withInbox;
        bool withGroups;
        const char *opened;
    } cases[] = {
        { "g1", true, true, "g1" },
        { "gone", true, true, "inbox" },
        { "", true, true, "inbox" },
        { "gone", false, true, "g1" },
        { "", false, false, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.saved) + (c.withInbox ? " inbox" : "") + (c.withGroups ? " groups" : ""));
        SpellingHarness h;
        h.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QString::fromLatin1(c.saved));
        // The inbox is the last of the harness's groups, so removing the last one takes the inbox
        // away and leaves g1.
        if (!c.withInbox)
            h.api.groups.removeLast();
        // Comes after removeLast, which needs a list that is not empty.
        if (!c.withGroups)
            h.api.groups.clear();
        await(h.model.session()->runStart());
        // A null name stands for nothing to open: the session stays at the picker and there is no
        // id to compare.
        if (!c.opened) {
            EXPECT_EQ(h.model.session()->state(), SpellingState::pickingGroup);
            continue;
        }
        EXPECT_EQ(h.model.session()->state(), SpellingState::running);
        EXPECT_EQ(h.model.session()->selectedID(), QString::fromLatin1(c.opened));
        // Opening a fallback overwrites the saved id: "gone" in the second case reads "inbox"
        // afterwards.
        EXPECT_EQ(h.defaults.string(LexoSettingsKeys::practiceLastGroupID), QString::fromLatin1(c.opened));
        EXPECT_EQ(h.model.session()->groups().size(), h.api.groups.size());
    }
}

TEST(SpellingViewModelTest, AFirstRunOnAnUncachedGroupEntersItsFirstItemOnce)
{
    SpellingHarness h;
    await(h.model.session()->runStart());
    // One second is past the 0.8 s wait for a word without a stored detail, so the delayed load is
    // among the calls checked below.
    h.clock.advance(1s);
    EXPECT_EQ(h.model.session()->selectedName(), LibraryViewModel::inboxGroupName);
    EXPECT_EQ(h.player.spoken, QStringList { "inbox" });
    // One inner list is one warm-up request, so this checks the number of requests as well as
    // their ids.
    EXPECT_EQ(h.warm.calls, (QList<QList<QString>> { { "i1" } }));
    // The order counts: the cache is asked before a stream is started. The first two entries carry
    // the item's id, the stream its text.
    EXPECT_EQ(h.preview.calls, (QStringList { "prime:i1", "cached:i1", "stream:inbox" }));
    ASSERT_NE(h.model.currentDetail(), nullptr);
    EXPECT_EQ(h.model.currentDetail()->word().id, QStringLiteral("i1"));
    await(h.model.session()->runStart());
    // Gives a repeated load time to show up; without this wait the count of three would hold even
    // if another load had been scheduled.
    h.clock.advance(1s);
    EXPECT_EQ(h.player.spoken.size(), 1) << "a running drill is not started again";
    EXPECT_EQ(h.preview.calls.size(), 3) << "nor is its item's detail asked for again";
}

// Both a finished selection and a library event can lead to the first item. Only one of them may
// enter it, or "apple" would be spoken and its details warmed twice.
TEST(SpellingViewModelTest, ALibraryChangeWhileAGroupIsSelectedDoesNotEnterItsItemTwice)
{
    SpellingHarness h;
    h.archiveBackend.offline = true; // the archive keeps asking the server
    h.open();
    h.model.session()->leave();
    // Holds the archive's fetch, so that runSelect stops halfway and the event below arrives in
    // between.
    h.archiveBackend.fetchGate.emplace();
    QCoro::Task<> selecting = h.model.session()->runSelect(QStringLiteral("g1"));
    settle();
    h.library.store()->notifyContentObservers(); // a live event while the archive loads
    settle();
    // The event alone must not start the drill while the selection is unfinished.
    EXPECT_EQ(h.model.session()->state(), SpellingState::pickingGroup);
    // The release has to come before the await, which would otherwise wait on a selection that
    // cannot finish. The task is moved because it cannot be copied.
    h.archiveBackend.fetchGate->release();
    await(std::move(selecting));
    EXPECT_EQ(h.model.session()->state(), SpellingState::running);
    EXPECT_EQ(h.player.spoken, QStringList { "apple" });
    EXPECT_EQ(h.warm.calls.size(), 1);
}

// The second case meets all the conditions, the others each break one. In "wrong first", "appel"
// uses up the first attempt, so the "apple" after it adds one to the round but no day.
TEST(SpellingViewModelTest, ACleanDayNeedsAFirstCorrectTryWithoutPeekingOrTheEnglishWord)
{
    const struct {
        const char *name;
        bool hint;
        QStringList answers;
        bool peek;
        qsizetype days;
    } cases[] = {
        { "layout shows the word", false, { "apple" }, false, 0 },
        { "hint layout", true, { "apple" }, false, 1 },
        { "peeked", true, { "apple" }, true, 0 },
        { "wrong first", true, { "appel", "apple" }, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpellingHarness h;
        if (c.hint)
            h.useHintLayout();
        h.open();
        // With the default behaviour a correct answer moves on to w2, and the checks on the
        // current item below would no longer be about w1.
        h.defaults.setValue(LexoSettingsKeys::spellingEnterBehavior, QStringLiteral("repeat"));
        if (c.peek)
            h.model.markAnswerRevealed();
        for (const QString &answer : c.answers)
            h.answer(answer);
        EXPECT_EQ(h.proficiency.cleanDayCount(QStringLiteral("w1")), c.days);
        EXPECT_EQ(h.model.correctThisRoundCount(), 1) << "the round counts it";
        EXPECT_EQ(h.currentID(), QStringLiteral("w1")) << "repeat keeps the item";
        EXPECT_TRUE(h.model.inputText().isEmpty());
    }
}

TEST(SpellingViewModelTest, VerdictsSpeakWhatTheLearnerNeedsAndClearTheInput)
{
    SpellingHarness h;
    h.open();
    h.model.jumpTo(QStringLiteral("w2"));
    // Jumping to w2 has spoken it; clearing leaves just the speech of the verdicts in the list.
    h.player.spoken.clear();

    // Two of the three words match, whatever their case, and they are spoken as the target writes
    // them: "york city" gives "York City".
    h.answer(QStringLiteral("york city"));
    EXPECT_EQ(h.model.feedback(), Feedback::partial);
    EXPECT_EQ(h.player.spoken, QStringList { "York City" }) << "only the matched words";
    EXPECT_TRUE(h.model.inputText().isEmpty());
    EXPECT_EQ(h.currentID(), QStringLiteral("w2"));
    EXPECT_TRUE(h.model.firstAttemptDone());

    h.answer(QStringLiteral("new york"));
    // Three words with one misspelled are wrong, not partial, and the whole target is spoken. The
    // shorter "new york" before it was partial and spoke "New York".
    h.answer(QStringLiteral("nuw york city"));
    EXPECT_EQ(h.model.feedback(), Feedback::wrong);
    EXPECT_EQ(h.player.spoken, (QStringList { "York City", "New York", "New York City" }));

    h.answer(QStringLiteral("new york city"));
    EXPECT_EQ(h.model.feedback(), Feedback::correct);
    EXPECT_EQ(h.currentID(), QStringLiteral("w3")) << "next by default";
    // Entering w3 speaks it, so the last entry is the next word and not the answer just given.
    EXPECT_EQ(h.player.spoken.last(), QStringLiteral("pear"));
    // The flag belongs to one encounter with an item, so it is down again for w3.
    EXPECT_FALSE(h.model.firstAttemptDone());
}

TEST(SpellingViewModelTest, TheLastMissingItemCompletesTheRoundAndTheDrillWraps)
{
    SpellingHarness h;
    h.open();
    QSignalSpy progress(&h.model, &SpellingViewModel::progressChanged);
    h.answer(QStringLiteral("apple"));
    h.model.skip();
    EXPECT_EQ(h.model.correctThisRoundCount(), 1) << "a skip judges nothing";
    // The second correct answer of three leaves one missing, the skipped w2. As w3 is the last
    // item, the drill goes on at w1 although that is already done.
    h.answer(QStringLiteral("pear"));
    EXPECT_EQ(h.model.activeCount() - h.model.correctThisRoundCount(), 1);
    EXPECT_EQ(h.currentID(), QStringLiteral("w1")) << "wrapped to the start";
    h.model.jumpTo(QStringLiteral("w2"));
    // The third correct answer fills the round: the count falls from 2 straight to 0 and the
    // finished rounds rise to 1.
    h.answer(QStringLiteral("New York City"));
    EXPECT_EQ(h.model.correctThisRoundCount(), 0);
    EXPECT_EQ(h.model.roundsCompleted(), 1);
    EXPECT_EQ(h.model.roundsCompleted() + 1, 2);
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    EXPECT_GT(progress.count(), 0);

    // Another group starts a new round count but keeps the finished rounds.
    h.answer(QStringLiteral("pear"));
    // The "pear" just answered left one correct item in the second round, so the 0 below shows
    // that the change of group reset it.
    h.open(QStringLiteral("inbox"));
    EXPECT_EQ(h.model.correctThisRoundCount(), 0);
    EXPECT_EQ(h.model.roundsCompleted(), 1);
}

TEST(SpellingViewModelTest, ASignOutDropsTheAccountsGroupsItemsRoundsAndTheSelectionStillLoading)
{
    SpellingHarness h;
    await(h.model.session()->runStart());
    h.model.jumpTo(QStringLiteral("i1"));
    // A QPointer turns null when its object is destroyed, so the later check proves that the
    // detail model is deleted and not merely no longer current.
    const QPointer<WordDetailViewModel> shownDetail = h.model.currentDetail();
    ASSERT_TRUE(shownDetail);
    h.answer(QStringLiteral("inbox"));
    // The inbox has one item, so a single correct answer finishes a round and gives the sign-out a
    // count to reset.
    ASSERT_EQ(h.model.roundsCompleted(), 1);
    // Another group is on its way when the account ends.
    h.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});
    // Stops at the gate with the words of g1 asked for but not yet delivered.
    QCoro::Task<> selecting = h.model.session()->runSelect(QStringLiteral("g1"));
    settle();
    ASSERT_TRUE(h.api.calls.contains(QStringLiteral("fetchWords:g1")));
    h.model.updateInput(QStringLiteral("half"));

    await(h.model.resetForSignOut());
    // Released only after the reset, so the words of g1 arrive for an account that has ended. If
    // the selection still applied them, the session would be running instead of picking a group.
    h.api.gates[QStringLiteral("fetchWords")].release();
    await(std::move(selecting));
    settle();

    EXPECT_EQ(h.model.session()->state(), SpellingState::pickingGroup);
    EXPECT_TRUE(h.model.session()->groups().isEmpty());
    EXPECT_TRUE(h.model.session()->groupValues().isEmpty());
    EXPECT_EQ(h.model.session()->selectedID(), std::nullopt);
    EXPECT_TRUE(h.model.items().isEmpty());
    EXPECT_EQ(h.model.itemList()->rowCount(), 0);
    EXPECT_FALSE(h.model.currentItemValue().isValid());
    EXPECT_EQ(h.model.currentDetail(), nullptr);
    EXPECT_TRUE(shownDetail.isNull()) << "the account's word details go with it";
    EXPECT_TRUE(h.model.inputText().isEmpty());
    EXPECT_FALSE(h.model.recentlyTyping());
    // Finished rounds outlive a change of group but not a change of account.
    EXPECT_EQ(h.model.roundsCompleted(), 0);
}

TEST(SpellingViewModelTest, ArchivingFollowsTheMasteredSet)
{
    SpellingHarness h;
    h.open();
    h.model.updateInput(QStringLiteral("app"));
    await(h.model.runToggleArchived(QStringLiteral("w1")));
    // Archiving the current item enters the next active one: w2 is spoken and the half-typed "app"
    // is dropped.
    EXPECT_EQ(h.currentID(), QStringLiteral("w2"));
    EXPECT_EQ(h.player.spoken, QStringList { "New York City" });
    EXPECT_TRUE(h.model.inputText().isEmpty());
    EXPECT_EQ(h.model.activeCount(), 2);
    EXPECT_EQ(h.model.archivedCount(), 1);
    // w2 is second in the list, at index 1, but its position counts active items only, so it is 0
    // once w1 is archived.
    EXPECT_EQ(h.model.currentPosition(), 0) << "the archived item before it does not count";

    await(h.model.runToggleArchived(QStringLiteral("w3")));
    await(h.model.runToggleArchived(QStringLiteral("w2")));
    // A group whose items are all archived stays running with no current item, and the index keeps
    // pointing at w2. The state empty is for groups that have nothing to practise at all.
    EXPECT_EQ(h.model.session()->state(), SpellingState::running);
    EXPECT_EQ(h.model.currentItem(), std::nullopt);
    EXPECT_EQ(h.model.index(), 1);
    h.player.spoken.clear();
    h.model.updateInput(QStringLiteral("x"));
    // Without a current item submit and replay do nothing, while skip still clears the input.
    h.model.submit();
    h.model.replay();
    EXPECT_TRUE(h.player.spoken.isEmpty());
    EXPECT_EQ(h.model.feedback(), Feedback::none);
    h.model.skip();
    EXPECT_TRUE(h.model.inputText().isEmpty());
    EXPECT_EQ(h.model.activeCount() - h.model.correctThisRoundCount(), 0);

    // Restoring the very item at the index shows it again without entering it.
    h.model.markAnswerRevealed();
    // The index still points at w2, so it becomes current again without being entered: nothing is
    // spoken and the flag set above survives.
    await(h.model.runToggleArchived(QStringLiteral("w2")));
    EXPECT_EQ(h.currentID(), QStringLiteral("w2"));
    EXPECT_TRUE(h.player.spoken.isEmpty());
    EXPECT_TRUE(h.model.answerRevealedThisEncounter()) << "the flags stay";

    // Restoring another while all are archived enters it.
    await(h.model.runToggleArchived(QStringLiteral("w2")));
    // The index points at w2, which is archived, so the drill has to move to w3. That is an entry:
    // it speaks "pear" and clears the flag.
    await(h.model.runToggleArchived(QStringLiteral("w3")));
    EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    EXPECT_EQ(h.player.spoken, QStringList { "pear" });
    EXPECT_FALSE(h.model.answerRevealedThisEncounter());
}

TEST(SpellingViewModelTest, FeedbackAndTypingClearInTheirOwnTime)
{
    SpellingHarness h;
    h.open();
    h.answer(QStringLiteral("x"));
    h.clock.advance(300ms);
    h.answer(QStringLiteral("y"));
    // The first verdict's 450 ms would have ended by now, at 600 ms. The second came at 300 ms and
    // lasts until 750 ms, which the next step of 150 ms reaches.
    h.clock.advance(300ms);
    EXPECT_EQ(h.model.feedback(), Feedback::wrong) << "the second verdict restarted the decay";
    h.clock.advance(150ms);
    EXPECT_EQ(h.model.feedback(), Feedback::none);

    EXPECT_TRUE(h.model.recentlyTyping());
    h.clock.advance(4s);
    // Typing restarts the five seconds. Counted from the last answer they would end 550 ms from
    // here, well before the 4999 ms checked next.
    h.model.updateInput(QStringLiteral("a"));
    h.clock.advance(4999ms);
    EXPECT_TRUE(h.model.recentlyTyping());
    h.clock.advance(1ms);
    EXPECT_FALSE(h.model.recentlyTyping());
}

TEST(SpellingViewModelTest, DetailsLoadOnlyWhenTheLayoutNeedsThem)
{
    SpellingHarness h;
    h.open();
    EXPECT_TRUE(h.model.detailKickoffPending());
    EXPECT_TRUE(h.preview.loads().isEmpty()) << "a word without a stored detail waits 0.8 s";
    // Stops 100 ms short of w1's load. The skip drops that wait and w2 starts its own full 800 ms.
    h.clock.advance(700ms);
    h.model.skip(); // to w2 within the wait: w1's load never starts
    h.clock.advance(800ms);
    EXPECT_EQ(h.preview.loads(), (QStringList { "cached:w2", "stream:New York City" }));
    h.model.skip(); // w3's detail is stored on the server: fetched at once
    EXPECT_EQ(h.preview.loads().last(), QStringLiteral("fetch:w3"));
    EXPECT_FALSE(h.model.detailKickoffPending());
    WordDetailViewModel *w3 = h.model.currentDetail();
    h.model.skip();
    h.model.skip();
    // Three skips go once round the three items, from w3 over w1 and w2 back to w3.
    h.model.skip();
    EXPECT_EQ(h.model.currentDetail(), w3) << "returning to an item reuses its detail model";

    SpellingHarness hint;
    hint.useHintLayout();
    hint.open();
    hint.clock.advance(1s);
    EXPECT_TRUE(hint.preview.loads().isEmpty());
    EXPECT_NE(hint.model.currentDetail(), nullptr) << "the detail model is there for a peek";
    // An explicit request loads at once, even in a layout that does not load details by itself.
    hint.model.loadDetailNow();
    EXPECT_EQ(hint.preview.loads(), (QStringList { "cached:w1", "stream:apple" }));
    hint.model.warmDetails();
    EXPECT_TRUE(hint.warm.calls.isEmpty()) << "the active layout needs no details";
}

TEST(SpellingViewModelTest, WarmUpListsTheComingItemsFirst)
{
    SpellingHarness h;
    h.api.words[QStringLiteral("g1")].append(spellingWord(QStringLiteral("w4"), QStringLiteral("plum")));
    h.open();
    h.model.jumpTo(QStringLiteral("w2"));
    await(h.archive.setArchived(QStringLiteral("w4"), true));
    h.warm.calls.clear();
    h.model.warmDetails();
    // From the current w2 the order is w2, w3, w4 and then round to w1; leaving out w3 and w4
    // gives w2, w1.
    EXPECT_EQ(h.warm.calls, (QList<QList<QString>> { { "w2", "w1" } })) << "w3's detail is ready, w4 is mastered";
}

TEST(SpellingViewModelTest, ReloadingKeepsTheCurrentItemWithoutEnteringIt)
{
    SpellingHarness h;
    h.open();
    h.model.jumpTo(QStringLiteral("w3"));
    h.player.spoken.clear();
    h.defaults.setValue(LexoSettingsKeys::practiceWordOrder, QStringLiteral("random"));
    // A single shuffle of three items can leave w3 in place by luck; five reloads make it unlikely
    // that chance alone keeps it current.
    for (int i = 0; i < 5; ++i) {
        h.model.reloadItems();
        EXPECT_EQ(h.currentID(), QStringLiteral("w3"));
    }
    EXPECT_TRUE(h.player.spoken.isEmpty());

    // Removes w3, the current item, on the server. The store has to load the group again before
    // reloadItems can see the shorter list, and losing the current item speaks nothing.
    h.api.words[QStringLiteral("g1")].removeLast();
    await(h.library.store()->loadWords(QStringLiteral("g1"), true));
    h.model.reloadItems();
    EXPECT_EQ(h.model.totalCount(), 2);
    EXPECT_TRUE(h.player.spoken.isEmpty());
}

TEST(SpellingViewModelTest, AGroupWithoutTypeableItemsIsEmptyUntilTheLibraryBringsSome)
{
    SpellingHarness h;
    h.open();
    // The only word is written in Chinese characters, which the drill does not count as typeable,
    // so a group with one word is still empty.
    h.api.words.insert(QStringLiteral("g2"), { spellingWord(QStringLiteral("c1"), QStringLiteral("苹果")) });
    h.api.groups.append(libGroup(QStringLiteral("g2"), QStringLiteral("Chinese")));
    h.open(QStringLiteral("g2"));
    EXPECT_EQ(h.model.session()->state(), SpellingState::empty);
    // An empty group is not remembered, so the next start opens g1 rather than a group without
    // practice.
    EXPECT_EQ(h.defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("g1"));

    // A background refresh brings a typeable word.
    h.api.words[QStringLiteral("g2")].append(spellingWord(QStringLiteral("c2"), QStringLiteral("fig")));
    h.library.store()->scheduleWordsRefresh(QStringLiteral("g2"));
    // The refresh gives back nothing to await, so the state is polled. The session starts the
    // drill by itself once c2 is there, and c1 stays out of it.
    ASSERT_TRUE(waitFor([&] { return h.model.session()->state() == SpellingState::running; }));
    EXPECT_EQ(h.model.session()->state(), SpellingState::running);
    EXPECT_EQ(h.currentID(), QStringLiteral("c2"));
    EXPECT_EQ(h.player.spoken, QStringList { "fig" });

    h.model.session()->leave();
    EXPECT_EQ(h.model.session()->state(), SpellingState::pickingGroup);
    EXPECT_EQ(h.model.totalCount(), 0);
    EXPECT_EQ(h.model.currentDetail(), nullptr);
    EXPECT_EQ(h.model.session()->selectedID(), std::nullopt);
}

} // namespace
} // namespace lexo
