/*
 * Checks how AudioClipPlayer prepares an MP3 clip and reports its end. A played file is decoded,
 * measured for loudness, boosted if quiet, fitted to the speech rate from the settings and loaded
 * into a PCM output, which is a fake here. The tests read the loaded samples back from the fake,
 * and trigger its signals to see which clip's callback runs. Further cases cover the remembered
 * gain and the errors for bad files and a missing output.
 */
#include "LexoServices/audio/AudioClipPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/FakePcmOutput.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

using test::FakePcmOutput;

QUrl fixture(const char *name)
{
    return QUrl::fromLocalFile(test::testDataPath(QStringLiteral("audio/") + QLatin1String(name)));
}

// Uses absolute values, since the largest swing may be negative; an empty buffer gives 0.
float peakOf(const PcmBuffer &buffer)
{
    float peak = 0;
    for (const float s : buffer.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Member order matters: the defaults are built from the settings, and the player, declared last,
// is destroyed before both. The output pointer is borrowed from the player, which owns the fake.
struct AudioClipPlayerRig {
    AudioClipPlayerRig()
        : defaults(settings.settings())
    {
        auto fake = std::make_unique<FakePcmOutput>();
        output = fake.get();
        player = std::make_unique<AudioClipPlayer>(defaults, std::move(fake));
    }
    test::TempSettings settings;
    SettingsUserDefaults defaults;
    FakePcmOutput *output = nullptr;
    std::unique_ptr<AudioClipPlayer> player;
};

TEST(AudioClipPlayer, LoudnessGainFollowsTheLevels)
{
    struct Case {
        std::optional<AudioClipPlayer::Levels> levels;
        float gain;
    };
    // The gain is the smallest of three: what lifts the RMS to -16 dBFS, what lifts the peak to -1
    // dBFS, and 12 dB; it never goes below 0. First row: RMS 0.05 is -26.02 dBFS and would allow
    // 10.02 dB, but peak 0.5 is -6.02 dBFS and allows only 5.02. Second row: RMS 0.0707 is -23.01
    // dBFS, so 7.01 dB, while the peak would allow 19.
    const Case cases[] = {
        { AudioClipPlayer::Levels { 0.05f, 0.5f }, 5.0206f }, // the peak limit wins over the RMS target
        { AudioClipPlayer::Levels { 0.0707f, 0.1f }, 7.0115f }, // the RMS target wins
        { AudioClipPlayer::Levels { 0.3162f, 0.5f }, 0.0f }, // already at -10 dBFS: never attenuated
        { AudioClipPlayer::Levels { 0.001f, 0.01f }, 12.0f }, // very quiet: at most 12 dB
        { AudioClipPlayer::Levels { 0.0f, 0.0f }, 0.0f }, // silence
        { std::nullopt, 0.0f }, // nothing to measure
    };
    for (const Case &c : cases)
        EXPECT_NEAR(AudioClipPlayer::loudnessGain(c.levels), c.gain, 0.001f) << (c.levels ? c.levels->rms : -1);
}

TEST(AudioClipPlayer, MeasuresRmsAndPeakOverAllChannels)
{
    // One sample at 0.5 among 99 zeros: RMS 0.05, peak 0.5, so about 5.02 dB.
    PcmBuffer mono { 24000, 1, QList<float>(100, 0.0f) };
    // Negative on purpose: the peak has to be taken from the absolute value.
    mono.samples[42] = -0.5f;
    const auto levels = AudioClipPlayer::measureLevels(mono);
    ASSERT_TRUE(levels.has_value());
    EXPECT_NEAR(levels->rms, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(levels->peak, 0.5f);
    EXPECT_NEAR(AudioClipPlayer::loudnessGain(levels), 5.02f, 0.01f);

    // Left constant 0.2, right constant 0.4: RMS is the root of the channels' mean squares averaged.
    PcmBuffer stereo { 44100, 2, { 0.2f, 0.4f, 0.2f, -0.4f } };
    const auto both = AudioClipPlayer::measureLevels(stereo);
    ASSERT_TRUE(both.has_value());
    // Samples are interleaved left, right. The mean squares are 0.04 and 0.16, their average is
    // 0.1, and the RMS is about 0.316.
    EXPECT_NEAR(both->rms, std::sqrt((0.04f + 0.16f) / 2.0f), 1e-6f);
    EXPECT_FLOAT_EQ(both->peak, 0.4f);

    // Without samples or without channels there is nothing to average, so the result is empty
    // rather than zero levels.
    EXPECT_FALSE(AudioClipPlayer::measureLevels(PcmBuffer { 24000, 1, {} }).has_value());
    EXPECT_FALSE(AudioClipPlayer::measureLevels(PcmBuffer { 24000, 0, { 0.1f } }).has_value());
}

TEST(AudioClipPlayer, ReportsTheClipsOwnDurationAtAnyRate)
{
    struct Case {
        std::optional<QVariant> stored;
        double rate;
    };
    // A stored rate counts only if it is a positive number or text that reads as one; the other
    // rows fall back to 1.0.
    const Case cases[] = {
        { std::nullopt, 1.0 },
        { QVariant(0.0), 1.0 },
        { QVariant(-0.5), 1.0 },
        { QVariant(0.75), 0.75 },
        { QVariant(QStringLiteral("1.5")), 1.5 },
        { QVariant(QStringLiteral("fast")), 1.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        AudioClipPlayerRig rig;
        if (c.stored)
            rig.defaults.setValue(LexoSettingsKeys::audioSpeechRate, *c.stored);
        // The rate must be stored before play. The returned duration stays that of the clip at
        // normal speed.
        EXPECT_DOUBLE_EQ(rig.player->play(fixture("tone-440hz-24k.mp3"), [] {}), 1.0);
        EXPECT_TRUE(rig.output->playing);
        // The loaded audio is already stretched: the 24000 frames become 32000 at rate 0.75 and
        // 16000 at 1.5. The 3% margin leaves room for a stretch that is not frame-exact.
        EXPECT_NEAR(double(rig.output->loaded.frameCount()), 24000.0 / c.rate, 24000.0 / c.rate * 0.03);
    }
}

TEST(AudioClipPlayer, BoostsAQuietClipAndRemembersTheGainPerFileName)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp3"));
    ASSERT_TRUE(QFile::copy(fixture("quiet-440hz-24k.mp3").toLocalFile(), path));
    const QUrl url = QUrl::fromLocalFile(path);
    const PcmBuffer quiet = Mp3Decoder::decodeFile(path);
    const float expected = AudioClipPlayer::loudnessGain(AudioClipPlayer::measureLevels(quiet));
    // Keeps the fixture useful: a gain above 5 dB is clearly audible in the peaks, and one below
    // 12 shows that the upper limit did not decide it.
    ASSERT_GT(expected, 5.0f);
    ASSERT_LT(expected, 12.0f);

    AudioClipPlayerRig rig;
    rig.player->play(url, [] {});
    EXPECT_NEAR(*rig.player->cachedGain(url), expected, 1e-4f);
    // A gain in dB multiplies amplitudes by 10^(gain / 20), so 6 dB roughly doubles the peak.
    EXPECT_NEAR(peakOf(rig.output->loaded) / peakOf(quiet), std::pow(10.0f, expected / 20.0f), 0.01f);

    // A louder file under the same name keeps the remembered gain until it is forgotten.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(fixture("tone-440hz-24k.mp3").toLocalFile(), path));
    rig.player->play(url, [] {});
    EXPECT_NEAR(*rig.player->cachedGain(url), expected, 1e-4f);
    rig.player->forgetGain(url);
    EXPECT_FALSE(rig.player->cachedGain(url).has_value());
    rig.player->play(url, [] {});
    // Once forgotten, the gain is measured anew from the louder file now at that path, which needs
    // no boost.
    EXPECT_FLOAT_EQ(*rig.player->cachedGain(url), 0.0f);
}

TEST(AudioClipPlayer, OnlyTheCurrentClipReportsItsEnd)
{
    AudioClipPlayerRig rig;
    int first = 0;
    int second = 0;
    rig.player->play(fixture("hello.mp3"), [&] { ++first; });
    // Replaces the first clip before it ends, so the first callback must never run.
    rig.player->play(fixture("tone-440hz-24k.mp3"), [&] { ++second; });
    rig.output->finish();
    Q_EMIT rig.output->playedBack(); // a late duplicate from the device
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A clip the output lost midway is over as well: nothing more of it will sound.
    int lost = 0;
    rig.player->play(fixture("hello.mp3"), [&] { ++lost; });
    rig.output->lose();
    Q_EMIT rig.output->playbackFailed();
    EXPECT_EQ(lost, 1);

    int stopped = 0;
    rig.player->play(fixture("hello.mp3"), [&] { ++stopped; });
    // A stop is not an end: the callback is dropped, and a late signal from the output finds
    // nothing to call.
    rig.player->stop();
    EXPECT_FALSE(rig.output->playing);
    Q_EMIT rig.output->playedBack();
    EXPECT_EQ(stopped, 0);
}

TEST(AudioClipPlayer, TellsABadFileFromAMissingOutput)
{
    test::TempFolder folder;
    const QString junk = folder.filePath(QStringLiteral("junk.mp3"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3");
    file.write(QByteArray(2000, '\x07'));
    // Closing writes out the buffered bytes before the player reads the file.
    file.close();

    AudioClipPlayerRig rig;
    EXPECT_THROW(rig.player->play(QUrl::fromLocalFile(junk), [] {}), RemoteTTSError);
    try {
        rig.player->play(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.mp3"))), [] {});
        // Without this line a play that does not throw would pass unnoticed.
        ADD_FAILURE() << "a missing file played";
    } catch (const AudioError &error) {
        EXPECT_EQ(error.kind(), AudioError::Kind::decodeFailed);
    }
    // Both files failed before the output was started.
    EXPECT_EQ(rig.output->starts, 0);

    rig.output->failStart = true;
    int finished = 0;
    try {
        rig.player->play(fixture("hello.mp3"), [&] { ++finished; });
        ADD_FAILURE() << "played without an output";
    } catch (const AudioError &error) {
        EXPECT_EQ(error.kind(), AudioError::Kind::noOutputDevice);
    }
    // The gain is measured before the output starts, so it is kept although the start failed. The
    // callback is not: the signal below must not reach it.
    EXPECT_TRUE(rig.player->cachedGain(fixture("hello.mp3")).has_value());
    Q_EMIT rig.output->playedBack();
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace lexo
