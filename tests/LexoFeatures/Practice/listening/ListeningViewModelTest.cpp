/*
 * Drives the listening drill's view model against a fake library, archive, player and clock
 * supplied by the harness. A typical test serves groups of words, loads them, acts on the model
 * and calls settle() so that pending work finishes before the checks. Most checks compare the
 * words the drill lists, the units in the play queue and the current word, which have to stay in
 * step. Sleep timers and the output watchdog run on rig.clock, which the tests advance by hand.
 * Storage tests read the settings file from disk, and the last test covers the word list model
 * alone.
 */
#include "LexoFeatures/Practice/DrillRowValue.h"
#include "LexoFeatures/Practice/ListeningFakes.h"

#include "LexoFeatures/Practice/listening/ListeningSettings.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <sys/stat.h>

namespace lexo {
namespace {

using namespace test;
using std::chrono::minutes;

class ListeningViewModelTest : public ::testing::Test, public ListeningHarness {
protected:
    // Finishes the archive store's pending cache work while the harness members it uses still
    // exist.
    void TearDown() override
    {
        await(archiveStore.flushCache());
        settle();
    }
};

struct StartGroupCase {
    const char *name;
    QString lastGroupID;
    QStringList groups; // "id:name"
    QString expected;
};

TEST_F(ListeningViewModelTest, StartsTheLastGroupOfAnyDrillElseTheInboxElseTheFirst)
{
    // In the second case the stored id is not listed, so the group named 收集箱 wins although g1
    // comes before it. In the third neither applies and the first group is taken.
    const QList<StartGroupCase> cases = {
        { "last group listed", "g2", { "g1:甲", "g2:乙", "g3:收集箱" }, "g2" },
        { "last group gone, inbox", "gone", { "g1:甲", "g3:收集箱" }, "g3" },
        { "no last group, no inbox", "", { "g1:甲", "g2:乙" }, "g1" },
    };
    for (const StartGroupCase &c : cases) {
        // The old model goes first, and the library then loads an empty list, so that nothing of
        // the previous case is left when the next groups are served.
        model.reset();
        library.api.groups.clear();
        await(library.model.loadGroups(true));
        for (const QString &group : c.groups) {
            const QStringList parts = group.split(QLatin1Char(':'));
            // Each group gets one word named after it, such as g2-a, so the queue's ids alone tell
            // which group was loaded.
            serve(parts[0], { parts[0] + QStringLiteral("-a") }, parts[1]);
        }
        library.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, c.lastGroupID);
        await(library.model.loadGroups(true));
        make();
        loadGroups();
        EXPECT_EQ(model->session()->selectedGroup().id(), c.expected) << c.name;
        EXPECT_EQ(unitIds(), QStringList { c.expected + QStringLiteral("-a") }) << c.name;
    }
}

TEST_F(ListeningViewModelTest, LoadsTheGroupPausedAtTheRememberedWordOrItsFirstWhenTheWordIsElsewhere)
{
    serve(QStringLiteral("g1"), { "a", "b", "c" });
    // Stored before the group loads, since the remembered word picks the starting position.
    // Loading only prepares the queue there and does not play.
    library.defaults.setValue(ListeningSettings::lastUnitIdKey, QStringLiteral("b"));
    loadGroups();
    EXPECT_EQ(phase(), PlayerPhase::Kind::ready);
    EXPECT_EQ(current(), QStringLiteral("b"));
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(model->currentWord()->id, QStringLiteral("b"));
    EXPECT_EQ(library.defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("g1"));
    EXPECT_EQ(rig.queue.units().at(0).chinese, QStringLiteral("词a"));

    serve(QStringLiteral("g2"), { "x", "y" });
    await(library.model.loadGroups(true));
    // The word b belongs to g1, so asking for it in g2 falls back to the first word, x.
    startGroup(QStringLiteral("g2"), QStringLiteral("b"));
    EXPECT_EQ(current(), QStringLiteral("x"));
}

TEST_F(ListeningViewModelTest, AnEmptyGroupListStartsNothingAndKeepsWhatWasLoaded)
{
    loadGroups();
    EXPECT_TRUE(model->session()->groups().isEmpty());
    // The flag has to drop even though no group was started, or the drill would appear to be
    // loading for good.
    EXPECT_FALSE(model->isPreparing());
    EXPECT_FALSE(model->session()->selectedID());
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    EXPECT_EQ(model->displayPhaseCase(), ListeningViewModel::Phase::empty);
}

TEST_F(ListeningViewModelTest, AGroupWithNoWordsEmptiesTheQueueAndKeepsTheLastGroupKey)
{
    serve(QStringLiteral("full"), { "a" });
    serve(QStringLiteral("none"), {});
    library.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("full"));
    loadGroups();
    ASSERT_EQ(phase(), PlayerPhase::Kind::ready);
    startGroup(QStringLiteral("none"));
    EXPECT_TRUE(model->words().isEmpty());
    EXPECT_TRUE(rig.queue.units().isEmpty());
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    // A group without words has nothing to list. The next test shows the other empty queue, where
    // all words are mastered and the list stays reachable.
    EXPECT_FALSE(model->canShowItemsList());
    EXPECT_EQ(model->session()->selectedName(), QStringLiteral("none"));
    // The empty group was selected but not remembered, so the stored key still names the group
    // that had words to play.
    EXPECT_EQ(library.defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("full"));
}

TEST_F(ListeningViewModelTest, AllWordsMasteredKeepTheListReachableAndARestoreLoadsThatWordPaused)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    master({ "a", "b" });
    loadGroups();
    EXPECT_EQ(wordIds(), (QStringList { "a", "b" }));
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    // Mastered words leave the queue but stay in the list. The list is where a word can be
    // restored, so it has to open even though the player is empty.
    EXPECT_TRUE(model->canShowItemsList());
    EXPECT_EQ(model->masteredCount(), 2);

    QSignalSpy toasts(&feedback, &FeedbackCenter::countChanged);
    model->toggleMastered(QStringLiteral("b"));
    settle();
    EXPECT_EQ(toasts.count(), 0) << "a restore shows no toast";
    EXPECT_EQ(unitIds(), QStringList { "b" });
    EXPECT_EQ(phase(), PlayerPhase::Kind::ready);
    EXPECT_EQ(current(), QStringLiteral("b"));
    EXPECT_FALSE(model->isPlaying());
    // The restore also reached the fake server, where only a is still archived.
    EXPECT_EQ(archive.server, QSet<QString> { "a" });
}

TEST_F(ListeningViewModelTest, MasteringThePlayingWordMovesOnAndUndoPutsItBackWithoutMovingPlayback)
{
    serve(QStringLiteral("g1"), { "a", "b", "c" });
    loadGroups();
    model->togglePlay();
    settle();
    ASSERT_TRUE(model->isPlaying());
    ASSERT_EQ(current(), QStringLiteral("a"));

    // The current word is taken out of the queue while it plays: playback goes on with b instead
    // of stopping.
    model->toggleMastered(QStringLiteral("a"));
    settle();
    ASSERT_EQ(feedback.active().size(), 1);
    EXPECT_EQ(feedback.active().first().message, QStringLiteral("已标记掌握 · 不再播放"));
    EXPECT_EQ(unitIds(), (QStringList { "b", "c" }));
    EXPECT_EQ(current(), QStringLiteral("b"));
    EXPECT_TRUE(model->isPlaying());
    EXPECT_EQ(model->masteredCount(), 1);

    // Undo runs through the toast's action. The word a returns to its old place before b, while b
    // stays current and playing.
    feedback.runAction(feedback.active().first().id.toString());
    settle();
    EXPECT_EQ(unitIds(), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(current(), QStringLiteral("b"));
    EXPECT_TRUE(model->isPlaying());
    EXPECT_TRUE(archive.server.isEmpty());
}

// An undo that comes after the word was restored from the list leaves it restored.
TEST_F(ListeningViewModelTest, ALateUndoNeverMastersTheWordAgainAndOnlyTheNewestUndoToastStays)
{
    serve(QStringLiteral("g1"), { "a", "b", "c" });
    loadGroups();
    model->toggleMastered(QStringLiteral("a"));
    settle();
    // The id is kept because the action is run only after the word has been restored by other
    // means. The undo must then see that nothing is left to undo; a blind toggle would master the
    // word again.
    const QString firstToast = feedback.active().first().id.toString();
    model->toggleMastered(QStringLiteral("a")); // restored from the list
    settle();
    feedback.runAction(firstToast);
    settle();
    EXPECT_FALSE(drillRowValue(*model->wordList(), QStringLiteral("a"), "mastered").toBool());
    EXPECT_EQ(unitIds(), (QStringList { "a", "b", "c" }));

    // Two words mastered in a row leave one toast, as the second takes the place of the first.
    model->toggleMastered(QStringLiteral("b"));
    model->toggleMastered(QStringLiteral("c"));
    settle();
    ASSERT_EQ(feedback.active().size(), 1);
}

TEST_F(ListeningViewModelTest, OfTwoOverlappingGroupStartsOnlyTheNewerLands)
{
    serve(QStringLiteral("old"), { "o1", "o2" });
    serve(QStringLiteral("new"), { "n1" });
    await(library.model.loadGroups(true));
    // The words of the newer group are fetched ahead, so that its start does not wait at the gate
    // set on the next line. Only the older start is held up there.
    await(library.model.store()->loadWords(QStringLiteral("new"), false));
    library.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});

    bool olderDone = false;
    // The coroutine reaches its captures through the lambda object, so the lambda has to be a
    // named local that outlives the suspended body. Called as a temporary it would leave the
    // resumed code with dangling captures.
    auto older = [&]() -> QCoro::Task<> {
        co_await model->runStartGroup(QStringLiteral("old"), std::nullopt);
        olderDone = true;
    };
    older();
    settle();
    startGroup(QStringLiteral("new"));
    ASSERT_EQ(unitIds(), QStringList { "n1" });

    // The older fetch answers only now, after the newer group has landed. The late start has to
    // run to its end without touching the selection, the words or the stored last group.
    library.api.gates[QStringLiteral("fetchWords")].release();
    settle();
    EXPECT_TRUE(olderDone);
    EXPECT_EQ(model->session()->selectedGroup().id(), QStringLiteral("new"));
    EXPECT_EQ(wordIds(), QStringList { "n1" });
    EXPECT_EQ(unitIds(), QStringList { "n1" });
    EXPECT_FALSE(model->isPreparing());
    EXPECT_EQ(library.defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("new"));
}

TEST_F(ListeningViewModelTest, ASignOutEmptiesThePlayerAndDropsTheGroupStillStarting)
{
    serve(QStringLiteral("old"), { "o1", "o2" });
    serve(QStringLiteral("next"), { "n1" });
    startGroup(QStringLiteral("old"));
    ASSERT_EQ(unitIds(), (QStringList { "o1", "o2" }));
    model->refreshCurrentDetail();
    // A QPointer turns null when its object is destroyed, so the check below proves that the
    // detail model was deleted and not merely let go by the view model.
    const QPointer<WordDetailViewModel> shownDetail = model->currentDetail();
    ASSERT_TRUE(shownDetail);
    model->toggleMastered(QStringLiteral("o1"));
    settle();
    ASSERT_EQ(feedback.count(), 1);
    model->setSleepTimer(30);
    // Holds the next start inside its word fetch, so that the sign-out falls in the middle of it.
    library.api.gates.insert(QStringLiteral("fetchWords"), LibraryGate {});
    QCoro::Task<> starting = model->runStartGroup(QStringLiteral("next"), std::nullopt);
    settle();
    ASSERT_TRUE(model->isPreparing());

    await(model->resetForSignOut());
    // The reply arrives after the reset. The start is then awaited to its end, so the checks below
    // would see anything it still wrote.
    library.api.gates[QStringLiteral("fetchWords")].release();
    await(std::move(starting));
    settle();

    EXPECT_TRUE(model->session()->groups().isEmpty());
    EXPECT_EQ(model->session()->selectedID(), std::nullopt);
    EXPECT_TRUE(wordIds().isEmpty());
    EXPECT_EQ(model->wordList()->rowCount(), 0);
    EXPECT_TRUE(unitIds().isEmpty()) << "the player keeps no word of the old account";
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    EXPECT_FALSE(model->isPreparing());
    EXPECT_EQ(model->currentDetail(), nullptr);
    EXPECT_TRUE(shownDetail.isNull()) << "the account's word details go with it";
    EXPECT_FALSE(model->currentWordValue().isValid());
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0);
    EXPECT_EQ(feedback.count(), 0) << "no undo reaches into the next account";
}

TEST_F(ListeningViewModelTest, LibraryChangesKeepTheShuffledOrderAndAppendNewWords)
{
    serve(QStringLiteral("g1"), { "a", "b", "c", "d", "e", "f" });
    // Shuffle is switched on before the group loads, so the words are laid out shuffled from the
    // start.
    PracticeConfig shuffled;
    shuffled.shuffle = true;
    model->updateConfig(shuffled);
    loadGroups();
    // The shuffled order cannot be predicted, so it is recorded here and checked only to hold the
    // same words.
    const QStringList order = wordIds();
    EXPECT_EQ(QSet<QString>(order.cbegin(), order.cend()), (QSet<QString> { "a", "b", "c", "d", "e", "f" }));

    // One event stands for two changes on the server: c is gone and g is new.
    library.api.words[QStringLiteral("g1")] = listeningWords({ "a", "b", "d", "e", "f", "g" });
    VocabularyEvent event;
    event.type = VocabularyEvent::EventType::wordCreated;
    event.libraryId = QStringLiteral("g1");
    library.model.startLiveSync();
    library.sync.deliver(event);
    settle();
    // The remaining words keep their places, c drops out and g goes to the end. A new shuffle here
    // would reorder a round the user is in the middle of.
    QStringList expected = order;
    expected.removeAll(QStringLiteral("c"));
    expected.append(QStringLiteral("g"));
    EXPECT_EQ(wordIds(), expected);
    EXPECT_EQ(unitIds(), expected);

    // Switching shuffle off brings back the server's order, with g last because the server lists
    // it last.
    model->toggleShuffle();
    settle();
    EXPECT_EQ(wordIds(), (QStringList { "a", "b", "d", "e", "f", "g" }));
    EXPECT_EQ(unitIds(), wordIds());
}

// A reconnection makes the library forget the words of groups it does not show; the drill's group
// is still listed, so its words come back instead of stopping the player.
TEST_F(ListeningViewModelTest, ALibraryThatForgotTheGroupsWordsDoesNotStopThePlayer)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->togglePlay();
    settle();
    ASSERT_TRUE(libReconnect(library));
    // The words and the current position survive because the group itself is still listed after
    // the reconnection.
    EXPECT_EQ(wordIds(), (QStringList { "a", "b" }));
    EXPECT_EQ(current(), QStringLiteral("a"));
    EXPECT_TRUE(model->isPlaying());

    // A group deleted elsewhere: no longer listed, so it has no words and the player stops.
    library.api.groups.clear();
    library.api.words.clear();
    ASSERT_TRUE(libReconnect(library));
    EXPECT_TRUE(model->words().isEmpty());
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    EXPECT_FALSE(model->isPlaying());
    // Nothing of it stays on screen: neither its name nor the choice.
    EXPECT_FALSE(model->session()->selectedName());
    EXPECT_TRUE(model->session()->groups().isEmpty());
}

// Signing out resets the library: the drill lets go of the account's group and words.
TEST_F(ListeningViewModelTest, ASignOutLeavesNoGroupOrWordOfTheAccount)
{
    serve(QStringLiteral("g1"), { "a", "b" }, QStringLiteral("GRE"));
    loadGroups();
    model->togglePlay();
    settle();
    ASSERT_EQ(model->session()->selectedName(), QStringLiteral("GRE"));
    // Only the library is reset here, not the view model. The drill has to follow the library's
    // reset without being told.
    await(library.model.resetForSignOut());
    settle();
    EXPECT_FALSE(model->session()->selectedName());
    EXPECT_TRUE(model->words().isEmpty());
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
}

TEST_F(ListeningViewModelTest, TogglingShuffleWhilePlayingKeepsThePlayingWord)
{
    serve(QStringLiteral("g1"), { "a", "b", "c", "d", "e" });
    loadGroups();
    model->jump(QStringLiteral("c"));
    model->togglePlay();
    settle();
    model->toggleShuffle();
    settle();
    EXPECT_TRUE(model->config().shuffle);
    EXPECT_EQ(current(), QStringLiteral("c"));
    EXPECT_TRUE(model->isPlaying());
    // The new order is random, so only the agreement between the list and the queue can be
    // checked.
    EXPECT_EQ(unitIds(), wordIds());
}

TEST_F(ListeningViewModelTest, CyclingTheLoopModeGoesOffQueueSingleOff)
{
    QList<QueueLoopMode> seen;
    for (int i = 0; i < 3; ++i) {
        model->cycleQueueLoop();
        seen.append(model->config().queueLoop);
    }
    // The default mode is queue, so three steps go to single, to off and back to queue.
    EXPECT_EQ(seen, (QList<QueueLoopMode> { QueueLoopMode::single, QueueLoopMode::off, QueueLoopMode::queue }));
    // The last mode has to reach both the running queue and the stored settings, not just the
    // model's own config.
    EXPECT_EQ(rig.queue.config().queueLoop, QueueLoopMode::queue);
    EXPECT_EQ(ListeningSettings(library.defaults).config().queueLoop, QueueLoopMode::queue);
}

TEST_F(ListeningViewModelTest, AnEqualConfigIsStoredAndHandedOnWithoutNotifying)
{
    // The spy watches the view model, whose config already equals the defaults. Storing them for
    // the first time is therefore silent here, while the settings object announces it.
    QSignalSpy changes(model.get(), &ListeningViewModel::configChanged);
    EXPECT_FALSE(library.defaults.contains(ListeningSettings::configKey)) << "nothing stored before a change";
    model->updateConfig(PracticeConfig::default_());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(library.defaults.contains(ListeningSettings::configKey));

    model->updateConfig(ListeningConfig(PracticeConfig { .repeatPerWord = 3,
        .includeZhAudio = false,
        .repeatGapSeconds = 0.1 + 0.2,
        .speed = 1.1,
        .queueLoop = QueueLoopMode::single,
        .shuffle = false }));
    EXPECT_EQ(changes.count(), 1);
    // The sum 0.1 + 0.2 is brought to 0.3 before it is handed on, so the stored config, the
    // model's and the queue's are exactly equal.
    const PracticeConfig stored = ListeningSettings(library.defaults).config();
    EXPECT_EQ(stored, model->config());
    EXPECT_EQ(stored.repeatGapSeconds, 0.3);
    EXPECT_EQ(stored.speed, 1.1);
    EXPECT_EQ(rig.queue.config(), stored);
    EXPECT_EQ(
        model->configValue().value().toJson().toVariantMap().value("queueLoop").toString(), QStringLiteral("single"));
}

TEST_F(ListeningViewModelTest, AReplacedSleepTimerPausesAfterTheNewSpanNeverAtTheOldMark)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->togglePlay();
    settle();
    QSignalSpy minutesChanged(model.get(), &ListeningViewModel::sleepTimerMinutesChanged);
    model->setSleepTimer(30);
    // Ten minutes of the first timer pass. The new one of 15 minutes then ends at minute 25, and
    // the next advance of 20 runs to minute 30, past both marks.
    rig.clock.advance(minutes(10));
    model->setSleepTimer(15);
    EXPECT_EQ(model->sleepTimerMinutesValue(), 15);

    rig.clock.advance(minutes(20)); // the 30-minute mark passes
    EXPECT_TRUE(model->isPlaying() || model->sleepTimerMinutesValue() == 0);
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0) << "the pause came at 25 minutes";
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(phase(), PlayerPhase::Kind::ready);
    // One notification each for 30, for 15 and for the return to 0 when the pause comes.
    EXPECT_EQ(minutesChanged.count(), 3);
}

TEST_F(ListeningViewModelTest, TheTimerPausesAtItsMarkAndAJumpPastItPausesAtOnce)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->togglePlay();
    settle();
    model->setSleepTimer(15);
    // Stops one millisecond short of the mark, so the next small step pins the pause to exactly 15
    // minutes.
    rig.clock.advance(minutes(15) - std::chrono::milliseconds(1));
    EXPECT_TRUE(model->isPlaying());
    rig.clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0);

    // A timer that has run out is spent: playback can start again and a new timer can be set.
    model->togglePlay();
    settle();
    model->setSleepTimer(60);
    rig.clock.advance(minutes(300)); // a suspend: one step far past the end
    EXPECT_FALSE(model->isPlaying());
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0);
}

TEST_F(ListeningViewModelTest, SwitchingTheTimerOffOrStoppingCancelsIt)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->togglePlay();
    settle();
    model->setSleepTimer(15);
    model->setSleepTimer(0);
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0);
    // Goes one minute past the cancelled mark to show that no pause is left waiting.
    rig.clock.advance(minutes(16));
    EXPECT_TRUE(model->isPlaying());

    model->setSleepTimer(15);
    // Stopping empties the player and drops the timer, while the drill keeps its words for the
    // next load.
    model->stop();
    EXPECT_EQ(model->sleepTimerMinutesValue(), 0);
    EXPECT_EQ(phase(), PlayerPhase::Kind::empty);
    EXPECT_EQ(wordIds(), (QStringList { "a", "b" })) << "stop keeps the words";

    // Shown again: the player is empty, so the group loads again at the remembered word.
    await(model->runLoadIfNeeded());
    settle();
    EXPECT_EQ(phase(), PlayerPhase::Kind::ready);
    EXPECT_EQ(current(), QStringLiteral("a"));
}

// The settings file as a relaunch reads it: its text on the disk (a second reader in this process would
// share the first one's unwritten values), and whether a write of what waits (the delayed write's) changes it.
class SettingsFileOnDisk {
public:
    // Takes the file's present state as the baseline, so the first call of written() reports only
    // writes that come after construction.
    explicit SettingsFileOnDisk(TempSettings &settings)
        : m_settings(settings)
    {
        (void)written();
    }

    // Writes what waits, as the store's delayed write does; true when that wrote the file.
    bool written()
    {
        m_settings.settings().sync();
        struct stat now { };
        if (::stat(QFile::encodeName(m_settings.fileName()).constData(), &now) != 0)
            return false;
        // The file is written to a new one that replaces it.
        const bool changed = now.st_ino != m_last.st_ino || now.st_mtim.tv_sec != m_last.st_mtim.tv_sec
            || now.st_mtim.tv_nsec != m_last.st_mtim.tv_nsec;
        m_last = now;
        return changed;
    }

    // Matches the raw text of a line, so it suits only keys and values that the settings format
    // writes unescaped, like the short word ids used here. A missing file or key gives an empty
    // string.
    [[nodiscard]] QString value(const QString &key) const
    {
        QFile file(m_settings.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString prefix = key + u'=';
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
        return {};
    }

private:
    TempSettings &m_settings;
    // Starts zeroed. While no file exists the baseline stays that way, so the first write that
    // creates the file counts as a change.
    struct stat m_last { };
};

// Wired as the application wires it (the queue's words go to the drill's settings): a playing round
// holds its word in memory, so the settings file, which each write syncs to the disk, is not written
// at every word; the word is stored when the round stops playing, whichever way, and a word chosen
// while nothing plays is stored at once.
TEST_F(ListeningViewModelTest, APlayingRoundStoresItsWordWhenItStopsPlayingNotAtEachWord)
{
    // Connects the queue's announcements to the settings, so each new current word is passed on
    // for storing.
    rig.alsoAnnounce = [this](const QString &unitId) { settings.setLastUnitId(unitId); };
    serve(QStringLiteral("g1"), { "a", "b", "c", "d" });
    // The loop is off so that the round can come to an end by itself, which is the third way of
    // stopping below.
    model->updateConfig(PracticeQueueRig::config(1, true, 0.5, QueueLoopMode::off));
    loadGroups();
    SettingsFileOnDisk file(library.settings);
    const struct {
        const char *name;
        std::function<void()> stopPlaying;
    } ways[] = {
        { "a pause", [&] { model->togglePlay(); } },
        { "a stop", [&] { model->stop(); } },
        { "the round's end",
            [&] {
                // Limited to 20 tracks, so a round that fails to end makes the test fail instead
                // of hang.
                for (int i = 0; i < 20 && model->isPlaying(); ++i)
                    rig.endAndNext();
            } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        model->jump(QStringLiteral("b"));
        settle();
        ASSERT_EQ(current(), QStringLiteral("b"));
        EXPECT_TRUE(file.written()) << "a word chosen while paused is stored at once";
        EXPECT_EQ(file.value(ListeningSettings::lastUnitIdKey), QStringLiteral("b"));

        model->togglePlay();
        settle();
        ASSERT_TRUE(model->isPlaying());
        int writes = 0;
        // Three track ends take the round from b to c, so a new word is announced on the way
        // without the file being written.
        for (int track = 0; track < 3; ++track) {
            rig.endAndNext();
            writes += file.written() ? 1 : 0;
        }
        ASSERT_EQ(current(), QStringLiteral("c"));
        EXPECT_EQ(writes, 0) << "the file was written while the round played";
        // Reading through the settings gives the held word c at a moment when the file still says
        // b.
        EXPECT_EQ(settings.lastUnitId(), QStringLiteral("c")) << "the held word is the one read";

        way.stopPlaying();
        settle();
        EXPECT_FALSE(model->isPlaying());
        EXPECT_TRUE(file.written());
        // Compared with the last announced word and not with a fixed one, because the round's end
        // stops at a later word than a pause does.
        EXPECT_EQ(file.value(ListeningSettings::lastUnitIdKey), rig.announced.last());
        EXPECT_EQ(settings.lastUnitId(), rig.announced.last());
        // Some ways leave the player empty. It is loaded again so that the next round can jump to
        // b.
        if (model->displayPhaseCase() == ListeningViewModel::Phase::empty)
            await(model->runLoadIfNeeded());
    }
}

// A word held while the round plays reaches the file when the application quits and when the drill goes.
TEST_F(ListeningViewModelTest, AHeldWordIsStoredAtQuitAndWhenTheDrillGoes)
{
    rig.alsoAnnounce = [this](const QString &unitId) { settings.setLastUnitId(unitId); };
    serve(QStringLiteral("g1"), { "a", "b", "c", "d" });
    loadGroups();
    SettingsFileOnDisk file(library.settings);
    // Quit comes first because the second way destroys the model, after which nothing could be
    // played.
    for (const bool quit : { true, false }) {
        SCOPED_TRACE(quit ? "quit" : "the drill goes");
        model->togglePlay();
        settle();
        ASSERT_TRUE(model->isPlaying());
        rig.playOn(2);
        const QString held = rig.announced.last();
        // Makes sure that the file does not hold the word yet. Otherwise the check after quitting
        // would pass without any write.
        ASSERT_NE(file.value(ListeningSettings::lastUnitIdKey), held);
        // Invoking the signal by name runs what is connected to it without ending the test
        // application.
        if (quit)
            ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        else
            model.reset();
        EXPECT_TRUE(file.written());
        EXPECT_EQ(file.value(ListeningSettings::lastUnitIdKey), held);
        // The quit signal leaves the round playing, so it is paused here and the next pass can
        // start it again.
        if (quit)
            model->togglePlay();
        settle();
    }
}

TEST_F(ListeningViewModelTest, LoadIfNeededLeavesAReadyQueueAlone)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->jump(QStringLiteral("b"));
    model->togglePlay();
    settle();
    // The number of group fetches before the call, to prove that a ready queue is left without
    // asking the server again.
    const int fetches = library.api.count(QStringLiteral("fetchGroups"));
    await(model->runLoadIfNeeded());
    EXPECT_EQ(library.api.count(QStringLiteral("fetchGroups")), fetches);
    EXPECT_EQ(current(), QStringLiteral("b"));
    EXPECT_TRUE(model->isPlaying());
}

TEST_F(ListeningViewModelTest, TheDetailFollowsThePlayingWordOneModelPerWord)
{
    serve(QStringLiteral("g1"), { "a", "b" });
    loadGroups();
    model->refreshCurrentDetail();
    WordDetailViewModel *first = model->currentDetail();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->word().id, QStringLiteral("a"));
    // The fake preview records each content it is asked for, so an unchanged size means that the
    // second refresh loaded nothing.
    const qsizetype opened = library.preview.contents.size();
    model->refreshCurrentDetail();
    EXPECT_EQ(model->currentDetail(), first);
    EXPECT_EQ(library.preview.contents.size(), opened) << "not loaded again";

    model->next();
    settle();
    model->refreshCurrentDetail();
    EXPECT_EQ(model->currentDetail()->word().id, QStringLiteral("b"));
    model->previous();
    settle();
    model->refreshCurrentDetail();
    settle();
    // Going back to a gives the same object as before: detail models are kept per word, not
    // rebuilt at each move.
    EXPECT_EQ(model->currentDetail(), first);
    EXPECT_EQ(library.preview.contents, (QStringList { "word a", "word b" })) << "each word's detail asked for once";
}

TEST_F(ListeningViewModelTest, DerivedValuesNotifyOnlyWhenTheyChange)
{
    serve(QStringLiteral("g1"), { "a", "b", "c" });
    loadGroups();
    QSignalSpy mastered(model.get(), &ListeningViewModel::masteredCountChanged);
    QSignalSpy word(model.get(), &ListeningViewModel::currentWordChanged);
    QSignalSpy listable(model.get(), &ListeningViewModel::canShowItemsListChanged);
    QSignalSpy phaseSpy(model.get(), &ListeningViewModel::displayPhaseChanged);

    // Archives an id that no word of the group has. The archive store changes, but the mastered
    // count covers only the group's words and stays silent.
    archive.server.insert(QStringLiteral("elsewhere"));
    await(archiveStore.setArchived(QStringLiteral("elsewhere"), true));
    settle();
    EXPECT_EQ(mastered.count(), 0) << "an id of no word of the group";
    // The word c is neither current nor the last one left, so only the mastered count changes; the
    // current word, the list's reach and the phase do not.
    model->toggleMastered(QStringLiteral("c"));
    settle();
    EXPECT_EQ(mastered.count(), 1);
    EXPECT_EQ(word.count(), 0);
    model->next();
    settle();
    EXPECT_EQ(word.count(), 1);
    EXPECT_EQ(listable.count(), 0);
    EXPECT_EQ(phaseSpy.count(), 0);
}

TEST_F(ListeningViewModelTest, NoOutputDeviceShowsTheErrorToast)
{
    serve(QStringLiteral("g1"), { "a" });
    loadGroups();
    rig.player.noOutput = true;
    // The player accepts the play request but stays waiting, as it would with nowhere to send the
    // sound. The watchdog then has to notice it.
    rig.player.statusWhilePlaying = TimeControlStatus::waitingToPlayAtSpecifiedRate;
    model->togglePlay();
    settle();
    // Steps by whole watchdog intervals until the toast appears, five at most, so the test does
    // not fix which check raises it.
    for (int i = 0; i < 5 && feedback.active().isEmpty(); ++i)
        rig.clock.advance(PracticeAudioQueueService::watchdogInterval);
    ASSERT_EQ(feedback.active().size(), 1);
    EXPECT_EQ(feedback.active().first().message, QStringLiteral("没有可用的音频输出设备"));
}

// The notice says why nothing can be heard: a sound server that does not answer is told as such, and
// only what is not a server's silence as no output device.
TEST_F(ListeningViewModelTest, TheNoticeOfAMissingOutputSaysWhetherTheServerDoesNotAnswer)
{
    const struct {
        AudioError::Kind reason;
        const char16_t *told;
    } cases[] = {
        { AudioError::Kind::serverNotResponding, u"声音服务没有响应" },
        { AudioError::Kind::noOutputDevice, u"没有可用的音频输出设备" },
        { AudioError::Kind::outputUnavailable, u"没有可用的音频输出设备" },
    };
    serve(QStringLiteral("g1"), { "a" });
    loadGroups();
    rig.player.noOutput = true;
    rig.player.statusWhilePlaying = TimeControlStatus::waitingToPlayAtSpecifiedRate;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.told).toStdString());
        // Earlier toasts have to go, or the waiting loop below would stop at once on an old one.
        // The list is copied first because dismissing changes it.
        const QList<Feedback> shown = feedback.active();
        for (const Feedback &toast : shown)
            feedback.dismiss(toast.id);
        rig.player.outputFailureKind = c.reason;
        model->togglePlay();
        settle();
        for (int i = 0; i < 5 && feedback.active().isEmpty(); ++i)
            rig.clock.advance(PracticeAudioQueueService::watchdogInterval);
        ASSERT_EQ(feedback.active().size(), 1);
        EXPECT_EQ(feedback.active().first().message, QString::fromUtf16(c.told));
        // The failure also ends playback, so togglePlay() starts a new attempt for the next reason
        // instead of pausing.
        EXPECT_FALSE(model->isPlaying());
    }
}

TEST(ListeningWordListModelTest, MasteredWordsComeFirstUnderTheirHeaderAndAreNeverCurrent)
{
    ListeningWordListModel list;
    // Watches the row signals of each setWords call and aborts the test when they do not fit the
    // model's contents.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<LibraryWordResponse> words = listeningWords({ "a", "b", "c", "d" });
    list.setWords(words, {}, QStringLiteral("b"));
    // Lists the rows from top to bottom and marks a current one with a star, so order, headers and
    // the current word are compared together.
    const auto keys = [&] {
        QStringList out;
        for (int row = 0; row < list.rowCount(); ++row)
            out.append(list.data(list.index(row), ListeningWordListModel::WordIDRole).toString()
                + (list.data(list.index(row), ListeningWordListModel::CurrentRole).toBool() ? "*" : ""));
        return out;
    };
    EXPECT_EQ(keys(), (QStringList { "a", "b*", "c", "d" }));
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    // The word b is passed as both mastered and current. It appears under the header without a
    // star, since mastered words are not played.
    list.setWords(words, { "b", "d" }, QStringLiteral("b"));
    EXPECT_EQ(keys(),
        (QStringList { ListeningWordListModel::headerKey, "b", "d", ListeningWordListModel::dividerKey, "a", "c" }));
    // The mastered ids are given out of order, but the rows follow the order of the words. The
    // divider stays even with no word below it.
    list.setWords(words, { "b", "d", "a", "c" }, QStringLiteral("c"));
    EXPECT_EQ(keys(),
        (QStringList { ListeningWordListModel::headerKey, "a", "b", "c", "d", ListeningWordListModel::dividerKey }));
    list.setWords(words, {}, std::nullopt);
    EXPECT_EQ(keys(), (QStringList { "a", "b", "c", "d" }));
    // The changes arrive as row moves, inserts and removals. A reset would make an attached view
    // drop its rows and lose its place.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(
        list.data(list.index(0), ListeningWordListModel::KindRole).toInt(), int(ListeningWordListModel::Kind::item));
}

} // namespace
} // namespace lexo
