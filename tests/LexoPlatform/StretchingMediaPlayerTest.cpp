#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoPlatform/devices/PcmPlayer.h"

#include "support/FakePcmOutput.h"
#include "support/MachineSkip.h"
#include "support/Settle.h"
#include "support/SoundServer.h"
#include "support/TempFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace lexo {
namespace {

QUrl tone()
{
    return QUrl::fromLocalFile(test::testDataPath(QStringLiteral("audio/tone-440hz-24k.mp3")));
}

struct Rig {
    Rig()
    {
        auto fake = std::make_unique<test::FakePcmOutput>();
        output = fake.get();
        player = std::make_unique<StretchingMediaPlayer>(std::move(fake));
        QObject::connect(player.get(), &MediaPlaying::endOfMedia, [this] { ++ends; });
        QObject::connect(player.get(), &MediaPlaying::loadFailed, [this] { ++failures; });
        QObject::connect(player.get(), &MediaPlaying::outputLost, [this] { ++outputLosses; });
    }
    test::FakePcmOutput *output = nullptr;
    std::unique_ptr<StretchingMediaPlayer> player;
    int ends = 0;
    int failures = 0;
    int outputLosses = 0;
};

TEST(StretchingMediaPlayer, AFileThatCannotLoadFailsOnceAfterItWasSet)
{
    test::TempFolder folder;
    QFile junk(folder.filePath(QStringLiteral("junk.mp3")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    for (const QString &path : { folder.filePath(QStringLiteral("missing.mp3")), junk.fileName() }) {
        SCOPED_TRACE(path.toStdString());
        Rig rig;
        rig.player->setSource(QUrl::fromLocalFile(path));
        EXPECT_EQ(rig.failures, 0); // not while the caller is still setting the item up
        rig.player->play();
        ASSERT_TRUE(test::waitFor([&] { return rig.failures > 0; }));
        test::settle();
        EXPECT_EQ(rig.failures, 1);
        EXPECT_EQ(rig.output->starts, 0);
    }
}

TEST(StretchingMediaPlayer, AFailureOfAReplacedSourceIsNotReported)
{
    Rig rig;
    rig.player->setSource(QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.mp3")));
    rig.player->setSource(tone());
    test::settle();
    EXPECT_EQ(rig.failures, 0);
}

TEST(StretchingMediaPlayer, PlaysAtTheRateFromThePositionReached)
{
    Rig rig;
    rig.player->setSource(tone());
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    EXPECT_EQ(rig.player->rate(), 0.0f);

    rig.player->play();
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::playing);
    EXPECT_EQ(rig.player->rate(), 1.0f);
    EXPECT_EQ(rig.output->loaded.frameCount(), 24000);

    // A quarter second in, the speed halves: the remaining 18,000 frames become about 36,000.
    rig.output->played = 0.25;
    rig.player->setRate(0.5f);
    EXPECT_EQ(rig.player->rate(), 0.5f);
    EXPECT_NEAR(double(rig.output->loaded.frameCount()), 36000.0, 36000.0 * 0.03);
    EXPECT_TRUE(rig.output->playing);

    // Pause half a second into the slow part (a quarter second of the file), then resume at rate 1.
    rig.output->played = 0.5;
    rig.player->pause();
    EXPECT_FALSE(rig.output->playing);
    EXPECT_EQ(rig.player->positionFrames(), 12000);
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    rig.output->played = 0.0;
    rig.player->play();
    EXPECT_EQ(rig.output->loaded.frameCount(), 12000);
}

TEST(StretchingMediaPlayer, EndsOnceAndStaysPausedOnTheEnd)
{
    Rig rig;
    rig.player->setSource(tone());
    rig.player->play();
    rig.output->finish();
    EXPECT_EQ(rig.ends, 1);
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    EXPECT_EQ(rig.player->rate(), 0.0f);

    const int starts = rig.output->starts;
    rig.player->play();
    EXPECT_EQ(rig.output->starts, starts);
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    rig.output->finish();
    EXPECT_EQ(rig.ends, 1);
}

TEST(StretchingMediaPlayer, WithoutAnOutputItWaitsAndDoesNotFailTheFile)
{
    Rig rig;
    rig.output->failStart = true;
    rig.player->setSource(tone());
    EXPECT_FALSE(rig.player->isOutputUnavailable());
    rig.player->setRate(1.5f);
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::waitingToPlayAtSpecifiedRate);
    EXPECT_TRUE(rig.player->isOutputUnavailable());
    EXPECT_EQ(rig.outputLosses, 0) << "not while the caller is still starting it";
    test::settle();
    EXPECT_EQ(rig.outputLosses, 1);
    EXPECT_EQ(rig.failures, 0);
    rig.player->pause();
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    EXPECT_FALSE(rig.player->isOutputUnavailable());

    // The output is back: asking again plays.
    rig.output->failStart = false;
    rig.player->play();
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::playing);
    EXPECT_FALSE(rig.player->isOutputUnavailable());

    // The output goes away under the file: said at once, once; a pause before it is sent keeps it back.
    rig.output->lose();
    test::settle();
    EXPECT_EQ(rig.outputLosses, 2);
    rig.player->play();
    rig.output->lose();
    rig.player->pause();
    test::settle();
    EXPECT_EQ(rig.outputLosses, 2);
    EXPECT_EQ(rig.failures, 0);
}

// Whichever way the output could not play (refused at once, refused once asked, lost midway), the
// player tells why while it waits: a sound server that does not answer, or no output.
TEST(StretchingMediaPlayer, TellsWhyItsOutputCouldNotPlay)
{
    enum class Road { atOnce, later, midway };
    for (const Road road : { Road::atOnce, Road::later, Road::midway }) {
        for (const AudioError::Kind reason : { AudioError::Kind::serverNotResponding, AudioError::Kind::noOutputDevice,
                 AudioError::Kind::outputUnavailable }) {
            SCOPED_TRACE(testing::Message() << "road " << int(road) << ", reason " << int(reason));
            Rig rig;
            if (road == Road::atOnce)
                rig.output->startError = AudioError::ofKind(reason, QStringLiteral("refused"));
            if (road == Road::later)
                rig.output->refuseLater = reason;
            rig.player->setSource(tone());
            rig.player->play();
            test::settle();
            if (road == Road::midway)
                rig.output->lose(reason);
            test::settle();
            ASSERT_TRUE(rig.player->isOutputUnavailable());
            EXPECT_EQ(rig.player->outputFailure(), reason);
            EXPECT_EQ(rig.outputLosses, 1);
        }
    }
}

QUrl blip()
{
    return QUrl::fromLocalFile(test::testDataPath(QStringLiteral("audio/blip-660hz-24k.mp3")));
}

// The next file is decoded and stretched away from this thread and joined to the output with its
// pause while the loaded one plays; at the loaded one's end the player goes on into it: it is the
// loaded file, playing, and its own end ends it.
TEST(StretchingMediaPlayer, JoinsTheNextFileToTheOutputAndGoesOnIntoIt)
{
    Rig rig;
    rig.output->joins = true;
    rig.player->setSource(tone());
    rig.player->setRate(2.0f);
    rig.player->setNextSource(blip(), std::chrono::milliseconds(300));
    ASSERT_TRUE(test::waitFor([&] { return rig.output->appended.size() == 1; }));
    EXPECT_EQ(rig.output->appended[0].pause, std::chrono::milliseconds(300));
    // 8,400 frames of the blip at twice the speed.
    EXPECT_NEAR(double(rig.output->appended[0].clip.frameCount()), 4200.0, 200.0);

    rig.output->finish();
    EXPECT_EQ(rig.ends, 1);
    EXPECT_TRUE(rig.player->advancedToNext());
    EXPECT_EQ(rig.player->source(), blip());
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::playing);
    EXPECT_EQ(rig.output->starts, 1) << "the output went on without a new start";
    rig.output->finish();
    EXPECT_EQ(rig.ends, 2);
    EXPECT_FALSE(rig.player->advancedToNext());
    EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
}

// What drops the next file: a pause, a new rate, a new source, an end before it was ready, and an
// output that cannot join it. The loaded file then ends on its own, and a late preparation joins
// nothing.
TEST(StretchingMediaPlayer, DropsTheNextFileOnEveryOtherCallAndWhenItCannotJoin)
{
    const struct {
        const char *name;
        std::function<void(Rig &)> act;
    } cases[] = {
        { "pause", [](Rig &rig) { rig.player->pause(); } },
        { "new rate", [](Rig &rig) { rig.player->setRate(1.5f); } },
        { "new source", [](Rig &rig) { rig.player->setSource(tone()); } },
        { "ended before ready", [](Rig &rig) { rig.output->finish(); } },
        { "output cannot join", [](Rig &rig) { rig.output->joins = false; } },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        Rig rig;
        rig.output->joins = true;
        rig.player->setSource(tone());
        rig.player->play();
        rig.player->setNextSource(blip(), std::chrono::milliseconds(0));
        each.act(rig);
        test::settle();
        ASSERT_TRUE(test::waitFor([&] { return !rig.player->isPreparingNext(); }));
        EXPECT_TRUE(rig.output->appended.isEmpty());
        rig.player->play();
        rig.output->finish();
        EXPECT_FALSE(rig.player->advancedToNext());
        EXPECT_EQ(rig.player->timeControlStatus(), TimeControlStatus::paused);
    }
}

TEST(StretchingMediaPlayer, PlaysThroughTheDevice)
{
    LEXO_SKIP_WITHOUT_SOUND_OUTPUT(PcmPlayer::outputAvailable());
    StretchingMediaPlayer player(std::make_unique<PcmPlayer>());
    int ends = 0;
    QObject::connect(&player, &MediaPlaying::endOfMedia, [&] { ++ends; });
    player.setSource(tone());
    QElapsedTimer timer;
    timer.start();
    player.play();
    player.setRate(2.0f);
    ASSERT_TRUE(test::waitFor([&] { return ends > 0; }, 10000));
    EXPECT_GE(timer.elapsed(), 400); // half a second of audio at twice the speed
    EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::paused);
}

} // namespace
} // namespace lexo
