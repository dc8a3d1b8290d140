#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/Mp3Decoder.h"

#include "support/MachineSkip.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// CI machines have no sound device: there the player must refuse with an output error (never crash).
// Where a device exists (a desktop, or a PulseAudio null sink), the clip plays to its end once.
TEST(PcmPlayer, PlaysAClipToItsEndOrReportsAMissingOutput)
{
    PcmPlayer player;
    const PcmBuffer clip = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/hello.mp3")));
    player.load(clip);
    int playedBack = 0;
    QObject::connect(&player, &PcmPlaying::playedBack, [&] { ++playedBack; });
    if (!PcmPlayer::outputAvailable()) {
        try {
            player.playFromStart();
            ADD_FAILURE() << "played without an output device";
        } catch (const AudioError &error) {
            EXPECT_EQ(error.kind(), AudioError::Kind::noOutputDevice);
        }
        EXPECT_EQ(playedBack, 0);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    player.playFromStart();
    ASSERT_TRUE(test::waitFor([&] { return playedBack > 0; }, int(clip.duration() * 1000) + 5000));
    EXPECT_GE(timer.elapsed(), qint64(clip.duration() * 1000 * 0.5));
    EXPECT_FALSE(test::waitFor([&] { return playedBack > 1; }, 300)); // exactly once
}

TEST(PcmPlayer, StopSilencesWithoutReportingAnEnd)
{
    if (!PcmPlayer::outputAvailable())
        LEXO_SKIP_FOR_THIS_MACHINE() << "no audio output device";
    PcmPlayer player;
    player.load(Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/tone-440hz-24k.mp3"))));
    int playedBack = 0;
    QObject::connect(&player, &PcmPlaying::playedBack, [&] { ++playedBack; });
    player.playFromStart();
    player.stop();
    EXPECT_FALSE(test::waitFor([&] { return playedBack > 0; }, 1500));
}

} // namespace
} // namespace lexo
