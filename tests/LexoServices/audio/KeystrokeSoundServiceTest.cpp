#include "LexoServices/audio/KeystrokeSoundService.h"

#include "LexoPlatform/WavDecoder.h"

#include "support/FakePcmOutput.h"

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

TEST(KeystrokeSoundService, UsesThePlayersInTurn)
{
    std::vector<FakePcmOutput *> made;
    KeystrokeSoundService service([&made]() -> std::unique_ptr<PcmPlaying> {
        auto player = std::make_unique<FakePcmOutput>();
        made.push_back(player.get());
        return player;
    });
    ASSERT_EQ(made.size(), 12u); // eight click players, then four error players
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->loads, 1);
        EXPECT_DOUBLE_EQ(made[i]->volume, i < 8 ? 0.5 : 0.6);
        EXPECT_EQ(made[i]->loaded.frameCount(), i < 8 ? 1543 : 3969);
    }

    QList<int> order;
    for (int press = 0; press < 9; ++press) {
        const QList<int> before = [&] {
            QList<int> starts;
            for (FakePcmOutput *p : made)
                starts.append(p->starts);
            return starts;
        }();
        service.playClick();
        for (int i = 0; i < 12; ++i) {
            if (made[size_t(i)]->starts != before[i])
                order.append(i);
        }
    }
    EXPECT_EQ(order, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 0 }));

    for (int press = 0; press < 5; ++press)
        service.playError();
    EXPECT_EQ(made[8]->starts, 2);
    EXPECT_EQ(made[9]->starts, 1);
    EXPECT_EQ(made[11]->starts, 1);
    EXPECT_EQ(service.errorCursor(), 1);
}

TEST(KeystrokeSoundService, WithoutPlayersOrDeviceItStaysSilent)
{
    KeystrokeSoundService none([] { return std::unique_ptr<PcmPlaying>(); });
    none.playClick();
    none.playError();
    EXPECT_EQ(none.cursor(), 0);
    EXPECT_EQ(none.errorCursor(), 0);

    // A device that went away after the players were made: keystrokes go on, silently.
    KeystrokeSoundService gone([] {
        auto player = std::make_unique<FakePcmOutput>();
        player->failStart = true;
        return player;
    });
    gone.playClick();
    gone.playClick();
    EXPECT_EQ(gone.cursor(), 2);
}

} // namespace
} // namespace lexo
