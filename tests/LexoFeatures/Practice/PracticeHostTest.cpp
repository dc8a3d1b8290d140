#include "LexoFeatures/Practice/PracticeScreenHarness.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QSignalSpy>

#include <chrono>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using Drill = AppRouter::Drill;

// The practice host over the screen's three drills, with no screen: what the drills do for one
// another happens without one.
class PracticeHostTest : public ::testing::Test {
protected:
    PracticeScreenHarness s;

    // One group of these words on the backend, opened by the typing and spelling drills.
    void openInBothDrills(const QStringList &ids)
    {
        s.listening.serve(QStringLiteral("g"), ids);
        await(s.typing.session()->runStart());
        await(s.spelling.session()->runStart());
        settle();
        ASSERT_EQ(s.typing.session()->state(), DrillSession::State::running);
        ASSERT_EQ(s.spelling.session()->state(), DrillSession::State::running);
    }
    [[nodiscard]] QStringList typingOrder()
    {
        QStringList ids;
        const PracticeItemListModel &list = *s.typing.itemList();
        for (int row = 0; row < list.rowCount(); ++row) {
            const QModelIndex index = list.index(row);
            if (list.data(index, MasteredSectionListModel::KindRole).toInt()
                == int(MasteredSectionListModel::Kind::item))
                ids.append(list.data(index, MasteredSectionListModel::IDRole).toString());
        }
        return ids;
    }
    [[nodiscard]] QStringList spellingOrder() const
    {
        QStringList ids;
        for (const PracticeItem &item : s.spelling.items())
            ids.append(item.id);
        return ids;
    }
    [[nodiscard]] qsizetype cursor() const
    {
        return s.typing.stream() ? s.typing.stream()->currentEngine().cursor : -1;
    }
    [[nodiscard]] qsizetype pulses() const { return s.host.ambientResponder()->stamps().size(); }
};

TEST_F(PracticeHostTest, ANewWordOrderReloadsTheTypingAndSpellingItemsInIt)
{
    QStringList ids;
    for (int i = 1; i <= 12; ++i)
        ids.append(QStringLiteral("w%1").arg(i));
    s.defaults.setValue(LexoSettingsKeys::practiceWordOrder, QStringLiteral("random"));
    openInBothDrills(ids);
    ASSERT_TRUE(s.typing.typeCharacter(QStringLiteral("w")));
    ASSERT_EQ(cursor(), 1);

    // Twelve shuffled items come back in library order only by a reload.
    s.preferences.setWordOrder(PracticePreferences::WordOrder::library);
    settle();
    EXPECT_EQ(typingOrder(), ids);
    EXPECT_EQ(spellingOrder(), ids);
    EXPECT_EQ(cursor(), 0) << "the typing lines start again";
}

TEST_F(PracticeHostTest, ANewRepeatCountStartsTheTypingLinesAgain)
{
    openInBothDrills({ QStringLiteral("a") });
    for (const int count : { 2, 3, 1 }) {
        ASSERT_TRUE(s.typing.typeCharacter(QStringLiteral("w")));
        ASSERT_EQ(cursor(), 1);
        s.preferences.setRepeatCount(count);
        settle();
        EXPECT_EQ(cursor(), 0) << count;
    }
}

TEST_F(PracticeHostTest, TheTypingLinesTypedThroughAndEachSpellingRoundDonePulseTheBackground)
{
    openInBothDrills({ QStringLiteral("a") });
    ASSERT_EQ(pulses(), 0);

    // The one line "word a" typed and confirmed: the lines start again with a pulse.
    for (const QChar ch : QStringLiteral("word a"))
        ASSERT_TRUE(s.typing.typeCharacter(QString(ch)));
    EXPECT_EQ(s.typing.advanceLine(), PracticeViewModel::Advance::refreshed);
    ASSERT_EQ(pulses(), 1);
    EXPECT_EQ(s.host.ambientResponder()->stamps().last().kind, AmbientEventKind::milestone);

    // The spelling drill's one item spelt: a round done, a pulse of its own.
    s.spelling.updateInput(QStringLiteral("word a"));
    s.spelling.submit();
    settle();
    ASSERT_EQ(s.spelling.roundsCompleted(), 1);
    ASSERT_EQ(pulses(), 2);
    EXPECT_EQ(s.host.ambientResponder()->stamps().last().kind, AmbientEventKind::milestone);
}

// The router's drill, whoever sets it (the sidebar, a menu): the host follows it, and only leaving
// the listening drill stops its playback and sleep timer, every time.
TEST_F(PracticeHostTest, TheHostShowsTheRoutersDrillAndLeavingListeningStopsIt)
{
    s.listening.serve(QStringLiteral("g"), { QStringLiteral("a"), QStringLiteral("b") });
    s.router.setPracticeMode(PracticeMode::listening);
    QSignalSpy modes(&s.host, &PracticeHost::modeChanged);
    const struct {
        Drill from;
        Drill to;
        bool stops;
    } cases[] = {
        { Drill::listening, Drill::typing, true },
        { Drill::typing, Drill::listening, false },
        { Drill::listening, Drill::spelling, true },
        { Drill::spelling, Drill::typing, false },
        { Drill::typing, Drill::listening, false },
        { Drill::listening, Drill::typing, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " → " << int(c.to));
        ASSERT_EQ(s.host.mode(), c.from);
        s.listening.loadGroups();
        s.listening.model->togglePlay();
        s.listening.model->setSleepTimer(15);
        settle();
        ASSERT_TRUE(s.listening.model->isPlaying());
        ASSERT_TRUE((s.listening.model->sleepTimerMinutesValue() > 0));
        const qsizetype before = modes.count();

        s.router.openPractice(c.to);
        settle();
        EXPECT_EQ(s.host.mode(), c.to);
        EXPECT_EQ(modes.count(), before + 1);
        EXPECT_EQ(s.listening.model->isPlaying(), !c.stops);
        EXPECT_EQ((s.listening.model->sleepTimerMinutesValue() > 0), !c.stops);
        EXPECT_EQ(s.listening.phase() == PlayerPhase::Kind::ready, !c.stops);
        s.listening.model->stop();
        settle();
    }
    s.router.openPractice(Drill::typing);
    EXPECT_EQ(modes.count(), qsizetype(std::size(cases))) << "the same drill again changes nothing";
}

// The listening drill wakes nothing while it does not play: opened and left paused, played and left,
// round after round, nothing waits on its clock once the watchdog's reading already asked for came.
TEST_F(PracticeHostTest, TheListeningDrillWakesNothingWhilePausedOrLeft)
{
    s.listening.serve(QStringLiteral("g"), { QStringLiteral("a"), QStringLiteral("b") });
    test::ManualClock &clock = s.listening.rig.clock;
    // After the reading already asked for, no wait is left and none is asked for over a minute.
    const auto wakesNothing = [&] {
        clock.advance(PracticeAudioQueueService::watchdogInterval);
        const qsizetype asked = clock.sleeps.size();
        EXPECT_EQ(clock.sleeperCount(), 0);
        clock.advance(std::chrono::minutes(1));
        EXPECT_EQ(clock.sleeps.size(), asked);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        s.router.openPractice(Drill::listening);
        s.listening.loadGroups();
        ASSERT_EQ(s.listening.phase(), PlayerPhase::Kind::ready);
        wakesNothing();
        s.router.openPractice(Drill::typing);
        settle();
        wakesNothing();

        s.router.openPractice(Drill::listening);
        s.listening.loadGroups();
        s.listening.model->togglePlay();
        settle();
        ASSERT_TRUE(s.listening.model->isPlaying());
        EXPECT_EQ(clock.sleeperCount(), 1) << "the watchdog, while it plays";
        s.router.openPractice(Drill::spelling);
        settle();
        ASSERT_FALSE(s.listening.model->isPlaying());
        wakesNothing();
    }
}

} // namespace
} // namespace lexo::test
