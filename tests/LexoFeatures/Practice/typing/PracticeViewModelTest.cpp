/*
 * Drives the typing practice model from choosing a group to recording speeds, with fakes for the
 * library, speech, sounds, settings and clock. A test fills a group, opens it, types keys at set
 * times and closes lines with advanceLine, which moves to the next line or starts a new pass.
 * Speeds count five characters as one word and leave out spaces, so the expected numbers follow
 * from the key times. Saved settings, archive changes, library refreshes and overlapping
 * selections act on the same model, and the tests check what survives each of them.
 */
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Library/LibraryFakes.h"
#include "LexoFeatures/Practice/PracticeFakes.h"
#include "LexoFeatures/Practice/PracticeModelParts.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/drills/TypingText.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"

#include "domain/settings/LexoSettingsKeys.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeKeystrokeSounds.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Advance = PracticeViewModel::Advance;
using TypingState = PracticeSessionState;

// The parts are a base class, so tests use `model`, `clock` and the fakes directly. Tests that
// need a fresh model per case build a local PracticeModelParts instead.
class PracticeViewModelTest : public PracticeModelParts, public ::testing::Test { };

TEST_F(PracticeViewModelTest, OpensTheStoredGroupElseTheInboxElseTheFirst)
{
    // Three steps of fallback: the stored group if it still exists, then the inbox even when it
    // isn't first, then the first group. Without groups nothing is selected and the picker stays.
    const struct {
        QStringList groups;
        QString stored;
        std::optional<QString> opened;
    } cases[] = {
        { { "a", "收集箱", "b" }, "b", QStringLiteral("b") },
        { { "a", "收集箱", "b" }, "gone", QStringLiteral("收集箱") },
        { { "a", "b" }, "gone", QStringLiteral("a") },
        { {}, "gone", std::nullopt },
    };
    for (const auto &c : cases) {
        PracticeModelParts parts;
        for (const QString &name : c.groups) {
            parts.api.groups.append(libGroup(name, name));
            // Each group needs a word that can be typed, since a group without one ends in the
            // empty state and not in running.
            parts.api.words.insert(name, { libWord(name + QStringLiteral("-1"), QStringLiteral("hello")) });
        }
        parts.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, c.stored);
        await(parts.model.session()->runStart());
        EXPECT_EQ(parts.model.session()->selectedID(), c.opened) << c.stored.toStdString();
        EXPECT_EQ(parts.model.session()->state(), c.opened ? TypingState::running : TypingState::pickingGroup);
    }
}

TEST_F(PracticeViewModelTest, AGroupWithNothingLeftToTypeIsEmptyAndSilent)
{
    // The two words drop out at different stages: the accented one never becomes an item, while
    // the archived "run" stays in items() and counts as mastered but gives no line to type.
    groupOf({ "caf\u00E9", "run" });
    archive.server = { QStringLiteral("w2") };
    open();
    EXPECT_EQ(model.items().size(), 1) << "the accented word is left out";
    EXPECT_EQ(model.session()->state(), TypingState::empty);
    EXPECT_FALSE(model.stream());
    // A group that came up empty isn't remembered as the one to open at the next start.
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::practiceLastGroupID));
    EXPECT_TRUE(speaker.spoken.isEmpty());
    EXPECT_EQ(model.masteredCount(), 1);
}

TEST_F(PracticeViewModelTest, BuildsRepeatedChunksAndSpeaksEachAsItComesUp)
{
    groupOf({ "ab", "cd" });
    // The repeat count is stored as text here and as a number in other tests; both are read.
    defaults.setValue(LexoSettingsKeys::practiceRepeatCount, QStringLiteral("2"));
    open();
    EXPECT_EQ(lines(), (QStringList { "ab", "ab", "cd", "cd" }));
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("g"));
    // Primed once for the whole group with each id listed once, although the lines repeat.
    EXPECT_EQ(preview.primed, (QList<QList<QString>> { { "w1", "w2" } }));
    QStringList heard { "ab" };
    EXPECT_EQ(speaker.spoken, heard);
    // What is spoken after each finished line: the repeat of "ab", then "cd" twice. Each repeat is
    // a chunk of its own and is spoken again.
    for (const char *expected : { "ab", "cd", "cd" }) {
        typeAt(clock.now(), model.stream()->currentLineText());
        EXPECT_EQ(model.advanceLine(), Advance::advanced);
        heard.append(QString::fromLatin1(expected));
        EXPECT_EQ(speaker.spoken, heard);
    }
    typeAt(clock.now(), QStringLiteral("cd"));
    EXPECT_EQ(model.advanceLine(), Advance::refreshed);
    heard.append(QStringLiteral("ab"));
    EXPECT_EQ(speaker.spoken, heard) << "a new pass speaks the first item again";

    // The setting is read at the time of speaking, so turning it off silences the very next jump
    // without reopening the group.
    defaults.setValue(LexoSettingsKeys::practiceSpeakOnType, false);
    model.jumpToLine(2);
    EXPECT_EQ(speaker.spoken, heard);
    // A count of 3 gives six chunks for the two items. Text that isn't a number, zero and negative
    // values fall back to one chunk per item, so two.
    for (const char *stored : { "3", "x", "0", "-1" }) {
        defaults.setValue(LexoSettingsKeys::practiceRepeatCount, QString::fromLatin1(stored));
        model.restartStream();
        EXPECT_EQ(model.stream()->chunks.size(), QString::fromLatin1(stored) == u"3" ? 6 : 2) << stored;
    }
}

TEST_F(PracticeViewModelTest, JumpsOnlyToAnotherLineOrAnUnarchivedItemAndDropsTheRunningTiming)
{
    groupOf({ "one two", "three", "four" });
    archive.server = { QStringLiteral("w3") };
    defaults.setValue(LexoSettingsKeys::practiceRepeatCount, 2);
    open();
    ASSERT_EQ(lines(), (QStringList { "one two", "one two", "three", "three" }));
    // The space ends "one", but its time runs on to the "t" at 1500 ms.
    typeTimed({ { 0ms, "o" }, { 500ms, "n" }, { 1000ms, "e" }, { 1200ms, " " }, { 1500ms, "t" } });
    // "one" took 1.5 s; "two" runs from its first key and counts: four characters in 1.5 s.
    ASSERT_EQ(model.liveWPM(), 32);
    const QStringList heard = speaker.spoken;
    for (const int line : { 0, -1, 4, 99 }) {
        model.jumpToLine(line);
        EXPECT_EQ(model.stream()->currentLine, 0) << line;
    }
    // One item is archived and has no line, the other id doesn't exist; both calls leave the
    // stream and the timing alone.
    model.startFromItem(QStringLiteral("w3"));
    model.startFromItem(QStringLiteral("nobody"));
    EXPECT_EQ(model.stream()->currentLine, 0);
    typeAt(2000ms, QStringLiteral("w"));
    EXPECT_EQ(model.liveWPM(), 30) << "nothing happened: \"two\" still runs from 1.5 s (five characters in 2 s)";
    EXPECT_EQ(speaker.spoken, heard);

    model.jumpToLine(1);
    typeAt(3000ms, QStringLiteral("o"));
    EXPECT_EQ(model.speedOfWord(0, 1), std::nullopt) << "the word left running is never timed";
    EXPECT_TRUE(proficiency.records().isEmpty()) << "the first chunk's timings are dropped";
    EXPECT_EQ(model.currentItemID(), QStringLiteral("w1"));
    EXPECT_EQ(speaker.spoken, heard + QStringList { "one two" }) << "the repeat is a chunk of its own";
    // Goes to the first of the item's two lines, 2 and not 3.
    model.startFromItem(QStringLiteral("w2"));
    EXPECT_EQ(model.stream()->currentLine, 2);
    EXPECT_EQ(model.currentItemID(), QStringLiteral("w2"));
    EXPECT_EQ(speaker.spoken.last(), QStringLiteral("three"));
}

// A jump spoils the recording of the whole chunk, even when the learner returns to the right line
// and finishes it. The speeds of single words are still measured.
TEST_F(PracticeViewModelTest, AnItemIsRecordedOnlyWhenItsChunkWasTypedThroughWithoutAJump)
{
    const struct {
        const char *name;
        bool leftAndCameBack;
        QList<qint64> recorded;
    } cases[] = {
        // 13 characters in 3 s: "look" 1 s, "up" 0.2 s scaled to 0.4 s, "the" 0.8 s, "word" 0.6 s scaled to 0.8 s.
        { "typed through", false, { 52 } },
        { "the first line typed, then left and come back to the second", true, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the records and the clock of the first case don't reach the
        // second.
        PracticeModelParts parts;
        parts.groupOf({ "look up the word" });
        parts.open();
        // At ten characters "look up the" (11) doesn't fit, so the item breaks after "up". The new
        // width takes effect only after the 250 ms pause.
        parts.model.lineWidthChanged(10);
        parts.clock.advance(250ms);
        ASSERT_EQ(parts.lines(), (QStringList { "look up", "the word" })) << "one chunk over two lines";
        parts.typeTimed({ { 1000ms, "l" }, { 1200ms, "o" }, { 1400ms, "o" }, { 1600ms, "k" }, { 1800ms, " " },
            { 2000ms, "u" }, { 2200ms, "p" } });
        // The pause between the return at 2400 ms and the "t" at 3000 ms belongs to no word, which
        // keeps it out of the 3 s total.
        parts.clock.advanceTo(2400ms);
        ASSERT_EQ(parts.model.advanceLine(), Advance::advanced);
        if (c.leftAndCameBack) {
            // There and back again: the model is on the second line as before, but the timings of
            // the first line are gone, so the chunk is no longer complete.
            parts.model.jumpToLine(0);
            parts.model.jumpToLine(1);
        }
        parts.typeTimed({ { 3000ms, "t" }, { 3200ms, "h" }, { 3400ms, "e" }, { 3600ms, " " }, { 3800ms, "w" },
            { 4000ms, "o" }, { 4200ms, "r" }, { 4400ms, "d" } });
        // "the" runs from 3000 ms to the "w" at 3800 ms: 3 characters in 0.8 s are 0.6 words in
        // 0.8 s, or 45 per minute.
        EXPECT_EQ(parts.model.speedOfWord(1, 0), 45) << "the second line's words are timed either way";
        parts.clock.advanceTo(4600ms);
        EXPECT_EQ(parts.model.advanceLine(), Advance::refreshed);
        EXPECT_EQ(parts.proficiency.records().value(QStringLiteral("w1")).recent, c.recorded);
    }
}

// The last word has no next word to end it, so its time is the span between its own keys. Five
// keys span only four intervals, and 2 s × 5/4 gives the 2.5 s behind the 24.
TEST_F(PracticeViewModelTest, TimesTheLastWordOfALineFromItsFirstToItsLastKey)
{
    groupOf({ "apple" });
    open();
    ASSERT_EQ(model.nextKeyTarget(), KeyboardLayout::target(u"a"));
    typeTimed({ { 0ms, "a" }, { 500ms, "p" }, { 1000ms, "p" }, { 1500ms, "l" }, { 2000ms, "e" } });
    // With the text complete, the key to press next is Enter.
    EXPECT_EQ(model.nextKeyTarget(), (KeyTarget { QStringLiteral("enter"), false, std::nullopt }));
    EXPECT_EQ(model.liveWPM(), 30) << "five characters in two seconds, the word still running";
    // A stray key past the end gets the error answer but does not stretch the word.
    EXPECT_FALSE(model.typeCharacter(QStringLiteral("x")));
    // Neither this key at 8 s nor the return at 9 s may lengthen the word, whose last key came at
    // 2 s.
    typeAt(8000ms, QStringLiteral("x"));
    EXPECT_EQ(sounds.played, QStringList {}) << "the screen plays the sounds";
    clock.advanceTo(9000ms);
    EXPECT_EQ(model.advanceLine(), Advance::refreshed);
    // The group has one line, so advancing begins a new pass and clears the word speeds; the
    // item's record outlives it.
    EXPECT_EQ(model.speedOfWord(0, 0), std::nullopt) << "a new pass starts without speeds";
    EXPECT_EQ(proficiency.records().value(QStringLiteral("w1")).recent, QList<qint64> { 24 })
        << "first to last key, scaled to five intervals: 2.5 s";
}

// Only the first of an item's consecutive chunks is recorded in a pass, and a new pass makes it
// count again.
TEST_F(PracticeViewModelTest, RecordsAnItemOncePerPassFromTheFirstChunkOfItsRun)
{
    groupOf({ "go up" });
    defaults.setValue(LexoSettingsKeys::practiceRepeatCount, 2);
    open();
    ASSERT_EQ(lines(), (QStringList { "go up", "go up" }));
    typeTimed({ { 0ms, "g" }, { 500ms, "o" }, { 800ms, " " }, { 1000ms, "u" }, { 1500ms, "p" } });
    EXPECT_EQ(model.speedOfWord(0, 0), 24) << "go: to the next word's first key";
    // The long wait before the return isn't typing time: "go" took 1 s and "up" a scaled 1 s, so 4
    // characters in 2 s make 24.
    clock.advanceTo(5000ms);
    EXPECT_EQ(model.advanceLine(), Advance::advanced);
    EXPECT_EQ(model.speedOfWord(0, 1), 24) << "up: 0.5 s between its keys, scaled to 1 s";
    const auto recorded = [this] { return proficiency.records().value(QStringLiteral("w1")).recent; };
    EXPECT_EQ(recorded(), QList<qint64> { 24 });

    // Typed much faster on purpose: "go" 0.4 s and "up" a scaled 0.2 s would give 80, so a wrongly
    // recorded repeat would show up in the list.
    typeTimed({ { 6000ms, "g" }, { 6200ms, "o" }, { 6300ms, " " }, { 6400ms, "u" }, { 6500ms, "p" } });
    clock.advanceTo(7000ms);
    EXPECT_EQ(model.advanceLine(), Advance::refreshed);
    EXPECT_EQ(recorded(), QList<qint64> { 24 }) << "the repeat is timed but not recorded";

    // "go" takes 0.5 s and "up" 0.25 s scaled to 0.5 s: 4 characters in 1 s make 48.
    typeTimed({ { 10000ms, "g" }, { 10250ms, "o" }, { 10400ms, " " }, { 10500ms, "u" }, { 10750ms, "p" } });
    clock.advanceTo(12000ms);
    EXPECT_EQ(model.advanceLine(), Advance::advanced);
    EXPECT_EQ(recorded(), (QList<qint64> { 24, 48 })) << "the next pass records again";
}

// The time of "cat" includes the space and the wait before "d": 3 characters in 1 s make 36. "dog"
// has only begun, so it has no speed yet.
TEST_F(PracticeViewModelTest, AWordFollowedByAnotherIsTimedToTheNextWordsFirstKey)
{
    groupOf({ "cat dog" });
    open();
    typeAt(0ms, QStringLiteral("c"));
    typeAt(300ms, QStringLiteral("at "));
    EXPECT_EQ(model.liveWPM(), std::nullopt) << "nothing before a second of timed typing";
    typeAt(1000ms, QStringLiteral("d"));
    EXPECT_EQ(model.speedOfWord(0, 0), 36);
    EXPECT_EQ(model.speedOfWord(0, 1), std::nullopt);
}

// A word of one letter has no interval between keys, so it is timed up to the return. At 4.8 s the
// speed is 2.5 and rounds up to 3; at 5 s it is 2.4 and rounds down to 2. At 30001 ms there is no
// speed at all.
TEST_F(PracticeViewModelTest, RoundsSpeedsHalfAwayFromZero)
{
    const struct {
        std::chrono::milliseconds returnAt;
        std::optional<qint64> speed;
    } cases[] = { { 4800ms, 3 }, { 5000ms, 2 }, { 30001ms, std::nullopt } };
    for (const auto &c : cases) {
        PracticeModelParts parts;
        // The second item keeps advanceLine from starting a new pass, which would clear the speed
        // before it is checked.
        parts.groupOf({ "a", "b" });
        parts.open();
        parts.typeAt(0ms, QStringLiteral("a"));
        parts.clock.advanceTo(c.returnAt);
        (void)parts.model.advanceLine();
        EXPECT_EQ(parts.model.speedOfWord(0, 0), c.speed) << c.returnAt.count();
    }
}

// The archive is changed through its store and not through the model, so the model has to follow
// on its own. From w2 it moves on to w3; w3 has no successor, so it goes back to w1; after that
// nothing is left and the session is empty.
TEST_F(PracticeViewModelTest, ArchivingTheCurrentItemContinuesWithTheNextOneElseTheNearestBefore)
{
    groupOf({ "one", "two", "three" });
    open();
    model.startFromItem(QStringLiteral("w2"));
    ASSERT_EQ(model.currentItemID(), QStringLiteral("w2"));
    await(archiveStore.setArchived(QStringLiteral("w2"), true));
    EXPECT_EQ(model.currentItemID(), QStringLiteral("w3"));
    EXPECT_EQ(lines(), (QStringList { "one", "three" }));
    await(archiveStore.setArchived(QStringLiteral("w3"), true));
    EXPECT_EQ(model.currentItemID(), QStringLiteral("w1"));
    EXPECT_EQ(model.masteredCount(), 2);
    await(archiveStore.setArchived(QStringLiteral("w1"), true));
    EXPECT_EQ(model.session()->state(), TypingState::empty);
    EXPECT_EQ(model.currentItemID(), std::nullopt);
}

// Covers two refreshes: one that turns an empty session into a running one, and one in the middle
// of a word.
TEST_F(PracticeViewModelTest, ALibraryRefreshReachesARunningSessionAndKeepsTheLineBeingTyped)
{
    groupOf({ "caf\u00E9" });
    open();
    ASSERT_EQ(model.session()->state(), TypingState::empty);
    groupOf({ "tea", "milk" });
    await(library.refreshAfterWrite({ QStringLiteral("g") }));
    EXPECT_EQ(model.session()->state(), TypingState::running) << "an empty session starts once words arrive";
    typeAt(0ms, QStringLiteral("te"));
    // Only the other word changes. The stream is rebuilt with "juice", yet the two characters
    // typed of "tea" stay, so the cursor is still at 2.
    groupOf({ "tea", "juice" });
    await(library.refreshAfterWrite({ QStringLiteral("g") }));
    EXPECT_EQ(lines(), (QStringList { "tea", "juice" }));
    EXPECT_EQ(model.stream()->currentEngine().cursor, 2);
}

// Width changes wait for a pause of 250 ms, and a new width that equals the one in use doesn't
// replace the stream.
TEST_F(PracticeViewModelTest, RewrapsOnlyWithTheLastWidthOfABurst)
{
    groupOf({ "look up the word" });
    open();
    model.lineWidthChanged(10);
    EXPECT_EQ(lines(), QStringList { "look up the word" }) << "not before the pause";
    clock.advance(250ms);
    EXPECT_EQ(lines(), (QStringList { "look up", "the word" }));
    // Created after the first rewrap, so the count starts at zero for the burst below.
    QSignalSpy replaced(&model, &PracticeViewModel::streamReplaced);
    // Width 11 would give "look up the" and "word". It is overtaken after 100 ms by 10, which is
    // already in use, so no replacement is signalled.
    model.lineWidthChanged(11);
    clock.advance(100ms);
    model.lineWidthChanged(10);
    clock.advance(400ms);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(lines(), (QStringList { "look up", "the word" })) << "the burst ended at the width in use";
    // Words are never split: at width 1 each word gets a line of its own, however long it is.
    model.lineWidthChanged(1);
    clock.advance(250ms);
    EXPECT_EQ(lines(), (QStringList { "look", "up", "the", "word" }));
    ASSERT_EQ(replaced.count(), 1);
    for (const int width : { 0, -5 }) {
        model.lineWidthChanged(width);
        clock.advance(250ms);
        EXPECT_EQ(replaced.count(), 1) << width << ": taken as one character, the width in use";
    }
    model.restartStream();
    EXPECT_EQ(lines(), (QStringList { "look", "up", "the", "word" })) << "a new stream keeps the width";
}

// A detail that is ready is fetched without delay; otherwise the request waits 0.8 s, so that
// skipping through items doesn't start a request for each.
TEST_F(PracticeViewModelTest, LoadsADetailAtOnceWhenItIsReadyElseAfterAPause)
{
    groupOf({ "ready", "fresh", "new" });
    // Set before open(), which reads the words; only the first item is marked ready.
    api.words[QStringLiteral("g")][0].detailReady = true;
    open();
    model.loadDetailForCurrentItem();
    ASSERT_TRUE(model.currentDetail());
    EXPECT_EQ(preview.calls, QStringList { "fetch:w1" });
    WordDetailViewModel *first = model.currentDetail();

    preview.calls.clear();
    model.startFromItem(QStringLiteral("w2"));
    model.loadDetailForCurrentItem();
    clock.advance(500ms);
    // Leaving w2 after 500 ms cancels its wait. By the next check 1000 ms have passed since w2 was
    // asked for, but only 500 ms since w3.
    model.startFromItem(QStringLiteral("w3"));
    model.loadDetailForCurrentItem();
    clock.advance(500ms);
    EXPECT_EQ(preview.calls, QStringList {}) << "w2 was left before its pause ended; w3's pause runs on";
    clock.advance(300ms);
    EXPECT_EQ(preview.calls, (QStringList { "cached:w3", "stream:new" })) << "w3 waited 0.8 s: its detail streams";

    model.startFromItem(QStringLiteral("w1"));
    model.loadDetailForCurrentItem();
    // Same pointer as before, so the model made for an item has to be kept while others are shown.
    EXPECT_EQ(model.currentDetail(), first) << "reopening reuses the model";
    model.clearDetail();
    EXPECT_EQ(model.currentDetail(), nullptr);
}

// tick() stands for one second of the timer, and it counts only with recent typing behind it. A
// single key at 0 s carries the timer through eight ticks, from 25:00 to 24:52; the ninth changes
// nothing.
TEST_F(PracticeViewModelTest, TheFocusTimerCountsOnlyWhileTheLearnerTypes)
{
    groupOf({ "word" });
    open();
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("25:00"));
    model.tick();
    EXPECT_FALSE(model.pomodoroRunning()) << "no activity yet";
    typeAt(0ms, QStringLiteral("w"));
    EXPECT_TRUE(model.recentlyTyping());
    for (int second = 1; second <= 8; ++second) {
        clock.advanceTo(std::chrono::seconds(second));
        model.tick();
    }
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("24:52"));
    // Already false after the eighth tick, although that tick was still counted.
    EXPECT_FALSE(model.recentlyTyping());
    clock.advanceTo(9s);
    model.tick();
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("24:52"));
    EXPECT_TRUE(model.isFocusTimerIdle());
    model.resetFocusTimer();
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("25:00"));
    EXPECT_FALSE(model.pomodoroRunning());
}

// Only the exact text "random" shuffles. A different case, an empty value or an unfamiliar word
// keeps the library order.
TEST_F(PracticeViewModelTest, ShufflesOnlyForTheStoredWordOrderRandom)
{
    const QStringList contents { "a", "b", "c", "d", "e", "f" };
    groupOf(contents);
    const auto targets = [this] {
        QStringList out;
        for (const PracticeItem &item : model.items())
            out.append(item.target);
        return out;
    };
    for (const char *stored : { "library", "Random", "", "shuffle" }) {
        defaults.setValue(LexoSettingsKeys::practiceWordOrder, QString::fromLatin1(stored));
        open();
        EXPECT_EQ(targets(), contents) << stored;
    }
    defaults.setValue(LexoSettingsKeys::practiceWordOrder, QStringLiteral("random"));
    bool reordered = false;
    // One shuffle of six items can by chance return the original order, so up to ten are tried and
    // the loop stops at the first that differs.
    for (int build = 0; build < 10 && !reordered; ++build) {
        model.reloadItems();
        QStringList sorted = targets();
        // The contents are in alphabetical order, so sorting the items must restore them exactly;
        // a lost or doubled item would show here.
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, contents) << "the same items";
        reordered = targets() != contents;
    }
    EXPECT_TRUE(reordered) << "ten shuffles of six items all kept the library order";
}

TEST_F(PracticeViewModelTest, AFinishedFocusTimerWaitsForAResetAndLeavingTheGroupResetsIt)
{
    groupOf({ "word" });
    open();
    // One key per second keeps the timer counting, and the backspace takes it back so that the
    // short word never fills up. The clock moves before the tick, so each tick closes a second
    // with typing in it.
    for (int second = 0; second < PracticeViewModel::focusTimerSeconds; ++second) {
        typeAt(std::chrono::seconds(second), QStringLiteral("w"));
        model.backspace();
        clock.advanceTo(std::chrono::seconds(second + 1));
        model.tick();
    }
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("0:00"));
    EXPECT_TRUE(model.pomodoroFinished());
    EXPECT_FALSE(model.pomodoroRunning());
    typeAt(clock.now(), QStringLiteral("w"));
    model.tick();
    EXPECT_TRUE(model.pomodoroFinished()) << "typing does not restart a finished timer";
    model.resetFocusTimer();
    EXPECT_EQ(model.focusTimerText(), QStringLiteral("25:00"));
    // The reset alone doesn't start the timer; the next key does, without waiting for a tick.
    model.typeCharacter(QStringLiteral("o"));
    EXPECT_TRUE(model.pomodoroRunning());

    // Leaving clears the stream, the items and the timer but keeps the stored group id, so the
    // next start goes straight back to "g".
    model.session()->leave();
    EXPECT_EQ(model.session()->state(), TypingState::pickingGroup);
    EXPECT_FALSE(model.pomodoroRunning());
    EXPECT_FALSE(model.stream());
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_EQ(model.currentItemID(), std::nullopt);
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("g")) << "kept for the next start";
    await(model.session()->runStart());
    EXPECT_EQ(model.session()->selectedID(), QStringLiteral("g"));
    EXPECT_EQ(model.session()->state(), TypingState::running);
}

// The risk here is a word fetch that is still out when the account goes: its answer arrives after
// the reset and must not bring the group back.
TEST_F(PracticeViewModelTest, ASignOutDropsTheAccountsGroupsStreamAndTheSelectionStillLoading)
{
    groupOf({ "first" }, QStringLiteral("a"));
    groupOf({ "second" }, QStringLiteral("b"));
    defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("a"));
    await(model.session()->runStart());
    ASSERT_EQ(model.session()->state(), TypingState::running);
    typeAt(std::chrono::milliseconds(100), QStringLiteral("fi"));
    ASSERT_TRUE(model.recentlyTyping());
    LibraryGate gate;
    // Placed only after "a" has loaded, so it holds back just the fetch for "b".
    api.gates.insert(QStringLiteral("fetchWords"), gate);
    QCoro::Task<> selecting = model.session()->runSelect(QStringLiteral("b"));
    settle();
    // Fatal, because the test means nothing unless the selection is already waiting inside its
    // fetch.
    ASSERT_TRUE(api.calls.contains(QStringLiteral("fetchWords:b")));

    await(model.resetForSignOut());
    // Released only after the reset has finished, so the late answer meets a cleared model. The
    // selection is awaited to its end before anything is checked.
    gate.release();
    await(std::move(selecting));
    settle();

    EXPECT_EQ(model.session()->state(), TypingState::pickingGroup);
    EXPECT_TRUE(model.session()->groups().isEmpty());
    EXPECT_EQ(model.session()->selectedID(), std::nullopt);
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_EQ(model.itemList()->rowCount(), 0);
    EXPECT_FALSE(model.stream().has_value());
    EXPECT_EQ(model.currentItemID(), std::nullopt);
    EXPECT_EQ(model.liveWPM(), std::nullopt);
    EXPECT_FALSE(model.recentlyTyping());
    EXPECT_EQ(model.currentDetail(), nullptr);
}

// The selection of "a" starts first but finishes last; its late result must not replace "b" in the
// stream, the stored id or the speech.
TEST_F(PracticeViewModelTest, OnlyTheNewestOfOverlappingSelectionsLands)
{
    groupOf({ "first" }, QStringLiteral("a"));
    groupOf({ "second" }, QStringLiteral("b"));
    LibraryGate gate;
    api.gates.insert(QStringLiteral("fetchWords"), gate);
    QCoro::Task<> older = model.session()->runSelect(QStringLiteral("a"));
    settle();
    ASSERT_TRUE(api.calls.contains(QStringLiteral("fetchWords:a")));
    // Takes the gate away for new fetches only. The one for "a" still waits on it, while "b" runs
    // through.
    api.gates.remove(QStringLiteral("fetchWords"));
    await(model.session()->runSelect(QStringLiteral("b")));
    gate.release();
    await(std::move(older));
    settle();
    EXPECT_EQ(model.session()->selectedID(), QStringLiteral("b"));
    EXPECT_EQ(lines(), QStringList { "second" });
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("b"));
    EXPECT_EQ(speaker.spoken, QStringList { "second" });
}

} // namespace
} // namespace lexo
