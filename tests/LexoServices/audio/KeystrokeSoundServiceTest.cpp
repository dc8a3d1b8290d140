#include "LexoServices/audio/KeystrokeSoundService.h"

#include "LexoPlatform/WavDecoder.h"

#include "support/FakePcmOutput.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::FakePcmOutput;

quint32 u32At(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 u16At(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

qint16 sampleAt(const QByteArray &data, int index)
{
    return qint16(u16At(data, 44 + 2 * index));
}

TEST(KeystrokeSoundService, SynthesisesTheExactWavData)
{
    struct Case {
        const char *name;
        QByteArray data;
        int size;
        quint32 dataSize;
        qint16 first[3];
    };
    const Case cases[] = {
        { "click", KeystrokeSoundService::makeWAV(KeystrokeSoundService::synthesizeClick(), 44100), 3130, 3086,
            { -3595, 8991, 5861 } },
        { "error", KeystrokeSoundService::makeWAV(KeystrokeSoundService::synthesizeError(), 44100), 7982, 7938,
            { 0, 805, 1606 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.data.size(), c.size);
        EXPECT_EQ(c.data.left(4), "RIFF");
        EXPECT_EQ(u32At(c.data, 4), 36 + c.dataSize);
        EXPECT_EQ(c.data.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32At(c.data, 16), 16u);
        EXPECT_EQ(u16At(c.data, 20), 1); // PCM
        EXPECT_EQ(u16At(c.data, 22), 1); // mono
        EXPECT_EQ(u32At(c.data, 24), 44100u);
        EXPECT_EQ(u32At(c.data, 28), 88200u); // byte rate
        EXPECT_EQ(u16At(c.data, 32), 2); // block alignment
        EXPECT_EQ(u16At(c.data, 34), 16);
        EXPECT_EQ(c.data.mid(36, 4), "data");
        EXPECT_EQ(u32At(c.data, 40), c.dataSize);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sampleAt(c.data, i), c.first[i]) << "sample " << i;

        // What the players are made from: the same samples, read back as one channel at 44.1 kHz.
        const std::optional<PcmBuffer> pcm = WavDecoder::decode(c.data);
        ASSERT_TRUE(pcm.has_value());
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_EQ(pcm->channels, 1);
        EXPECT_EQ(pcm->frameCount(), qint64(c.dataSize / 2));
        EXPECT_FLOAT_EQ(pcm->samples[1], float(c.first[1]) / 32768.0f);
    }
}

TEST(KeystrokeSoundService, BothSoundsDecayToNearSilence)
{
    const QList<qint16> click = KeystrokeSoundService::synthesizeClick();
    const QList<qint16> error = KeystrokeSoundService::synthesizeError();
    EXPECT_LT(std::abs(click.last()), 32767 * 0.35 * 0.01); // e^(-35 ms / 6 ms) ≈ 0.3 %
    EXPECT_LT(std::abs(error.last()), 32767 * 0.54 * 0.02); // e^(-90 ms / 22 ms) ≈ 1.7 %
}

// One player per sound, each made a voice for clicks before the clip is loaded:
// every key plays the click's player (plays overlap there, so no pool of players takes turns), every
// wrong key the tone's.
TEST(KeystrokeSoundService, MakesEachSoundAVoiceForClicksAndPlaysItAtEachKey)
{
    std::vector<FakePcmOutput *> made;
    KeystrokeSoundService service([&made]() -> std::unique_ptr<PcmPlaying> {
        auto player = std::make_unique<FakePcmOutput>();
        made.push_back(player.get());
        return player;
    });
    ASSERT_EQ(made.size(), 2u); // the click's player, then the wrong key's
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->loads, 1);
        EXPECT_EQ(made[i]->loadsBeforePlayedAsClicks, 0) << "not made a voice for clicks first";
        EXPECT_DOUBLE_EQ(made[i]->volume, i == 0 ? 0.5 : 0.6);
        EXPECT_EQ(made[i]->loaded.frameCount(), i == 0 ? 1543 : 3969);
    }
    for (int press = 0; press < 9; ++press)
        service.playClick();
    for (int press = 0; press < 5; ++press)
        service.playError();
    EXPECT_EQ(made[0]->starts, 9);
    EXPECT_EQ(made[1]->starts, 5);
}

// Without a player nothing sounds and the keys go on. A device that went away after the players were
// made: the keys go on, each told as no output; so is a play that fails after it was started.
TEST(KeystrokeSoundService, AKeyThatCannotSoundIsToldAndTheKeysGoOn)
{
    KeystrokeSoundService none([] { return std::unique_ptr<PcmPlaying>(); });
    const QSignalSpy noneTold(&none, &KeystrokeSoundService::outputFailed);
    none.playClick();
    none.playError();
    EXPECT_EQ(noneTold.count(), 0);

    std::vector<FakePcmOutput *> made;
    KeystrokeSoundService gone([&made] {
        auto player = std::make_unique<FakePcmOutput>();
        player->failStart = true;
        made.push_back(player.get());
        return player;
    });
    const QSignalSpy told(&gone, &KeystrokeSoundService::outputFailed);
    gone.playClick();
    gone.playClick();
    gone.playError();
    ASSERT_EQ(told.count(), 3);
    for (const QList<QVariant> &failure : told)
        EXPECT_EQ(failure.first().value<AudioError::Kind>(), AudioError::Kind::noOutputDevice);
    EXPECT_EQ(made[0]->starts, 2);

    made[0]->failStart = false;
    made[0]->refuseLater = AudioError::Kind::serverNotResponding;
    gone.playClick();
    ASSERT_TRUE(test::waitFor([&] { return told.count() == 4; }));
    EXPECT_EQ(told.last().first().value<AudioError::Kind>(), AudioError::Kind::serverNotResponding);
}

} // namespace
} // namespace lexo
