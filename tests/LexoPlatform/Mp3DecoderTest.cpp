/*
 * Feeds Mp3Decoder recorded clips and byte strings built here, and checks either the PCM that
 * comes out or the AudioError thrown instead. Good clips are judged by sample rate, channels,
 * frame count and loudness per channel, so a decoder that returned the right length of wrong sound
 * would fail too. Bad, cut, oversized or overlong input must end in a decodeFailed error or in no
 * more audio than it holds.
 */
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/AudioError.h"

#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace lexo {
namespace {

QByteArray readFixture(const QString &name)
{
    QFile file(test::testDataPath(QStringLiteral("audio/") + name));
    // EXPECT, because a fatal ASSERT needs a function that returns void. After a failed open the
    // test is already marked failed and goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

double channelRms(const PcmBuffer &pcm, int channel)
{
    double sum = 0;
    const qint64 frames = pcm.frameCount();
    for (qint64 i = 0; i < frames; ++i) {
        // Samples are interleaved: in stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
        const double s = pcm.samples[i * pcm.channels + channel];
        sum += s * s;
    }
    return frames ? std::sqrt(sum / double(frames)) : 0.0;
}

TEST(Mp3Decoder, DecodesFixturesAtTheirOwnRateAndLength)
{
    struct Case {
        const char *file;
        int sampleRate;
        int channels;
        qint64 frames; // exact when the encoder's Info tag gives it; -1: only "some"
        double rms[2]; // expected RMS per channel (sine amplitude / sqrt 2), -1 to skip
    };
    const Case cases[] = {
        { "tone-440hz-24k.mp3", 24000, 1, 24000, { 0.25 / std::sqrt(2.0), -1 } },
        { "stereo-44k.mp3", 44100, 2, 8820, { 0.5 / std::sqrt(2.0), 0.1 / std::sqrt(2.0) } },
        { "hello.mp3", 24000, 1, -1, { -1, -1 } }, // starts with an ID3v2 tag
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const PcmBuffer pcm
            = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/") + QLatin1String(c.file)));
        EXPECT_EQ(pcm.sampleRate, c.sampleRate);
        EXPECT_EQ(pcm.channels, c.channels);
        if (c.frames >= 0) {
            EXPECT_EQ(pcm.frameCount(), c.frames);
        } else {
            // With no exact length to compare, more than a quarter of a second is asked for: 6000
            // frames at 24 kHz.
            EXPECT_GT(pcm.frameCount(), c.sampleRate / 4);
        }
        for (int ch = 0; ch < c.channels; ++ch) {
            if (c.rms[ch] >= 0) {
                // The margin is a tenth of the expected value. For the stereo clip that is 0.354 ±
                // 0.035 and 0.071 ± 0.007, so swapped or mixed channels fail.
                EXPECT_NEAR(channelRms(pcm, ch), c.rms[ch], c.rms[ch] * 0.1) << "channel " << ch;
            }
        }
    }
}

TEST(Mp3Decoder, TheToneReportsOneSecond)
{
    const PcmBuffer pcm = Mp3Decoder::decode(readFixture(QStringLiteral("tone-440hz-24k.mp3")));
    EXPECT_DOUBLE_EQ(pcm.duration(), 1.0);
}

TEST(Mp3Decoder, DataWithoutAnyFrameGivesNoAudio)
{
    QByteArray id3Only = "ID3";
    id3Only += QByteArray(600, '\x01');
    const QByteArray inputs[] = { QByteArray(), QByteArray(2048, '\0'), id3Only, QByteArray(1024, 'x') };
    for (const QByteArray &input : inputs) {
        PcmBuffer pcm;
        // Two outcomes pass: a decodeFailed error, or a normal return with zero frames. The buffer
        // is declared outside the try so that the frame check below runs after a normal return.
        try {
            pcm = Mp3Decoder::decode(input);
        } catch (const AudioError &error) {
            EXPECT_EQ(error.kind(), AudioError::Kind::decodeFailed);
            continue;
        }
        EXPECT_EQ(pcm.frameCount(), 0) << input.left(8).toHex().toStdString();
    }
}

TEST(Mp3Decoder, ATruncatedClipDecodesWhatItHas)
{
    const QByteArray whole = readFixture(QStringLiteral("tone-440hz-24k.mp3"));
    // Half the bytes must give some sound, but fewer than the whole clip's 24000 frames.
    const PcmBuffer pcm = Mp3Decoder::decode(whole.left(whole.size() / 2));
    EXPECT_EQ(pcm.sampleRate, 24000);
    EXPECT_GT(pcm.frameCount(), 0);
    EXPECT_LT(pcm.frameCount(), 24000);
}

TEST(Mp3Decoder, AMissingOrOversizedFileIsADecodeFailure)
{
    test::TempFolder folder;
    QFile big(folder.filePath(QStringLiteral("big.mp3")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte past the limit, reached by setting the file's size without writing any audio.
    ASSERT_TRUE(big.resize(Mp3Decoder::maxInputBytes + 1));
    big.close();
    for (const QString &path : { folder.filePath(QStringLiteral("missing.mp3")), big.fileName() }) {
        try {
            (void)Mp3Decoder::decodeFile(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const AudioError &error) {
            EXPECT_EQ(error.kind(), AudioError::Kind::decodeFailed);
            EXPECT_EQ(error.code(), u"audio.decode_failed");
        }
    }
}

// MPEG-1 Layer III frames of silence: 32 kbit/s, 48 kHz, stereo, no CRC; 96 bytes each, 1,152 frames
// of stereo audio when decoded (about a hundred times their size as float samples).
QByteArray silentFrames(int count)
{
    // The length follows from the format: 144 * 32000 / 48000 = 96 bytes. What follows the four
    // header bytes stays zero, which makes the frame silent.
    QByteArray frame(96, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x14);
    frame[3] = char(0x00);
    return frame.repeated(count);
}

TEST(Mp3Decoder, AudioLongerThanTheLimitIsRefusedWhileDecoding)
{
    // Integer division gives 41 instead of 41.67, so a nominal second lasts 41 * 1152 / 48000 =
    // 0.984 s.
    const int framesPerSecond = 48000 / 1152; // whole frames, so "under" stays under
    struct Case {
        const char *name;
        int seconds;
        bool decodes;
    };
    const Case cases[] = {
        { "a long sentence", 30, true },
        { "just under the limit", Mp3Decoder::maxDecodedSeconds - 2, true },
        { "just over the limit", Mp3Decoder::maxDecodedSeconds + 2, false },
        { "ten times the limit", 10 * Mp3Decoder::maxDecodedSeconds, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = silentFrames(c.seconds * framesPerSecond);
        ASSERT_LT(data.size(), Mp3Decoder::maxInputBytes); // the input cap alone lets it through
        try {
            const PcmBuffer pcm = Mp3Decoder::decode(data);
            // Both ways out check the flag: a refused case that decodes fails here, and a good one
            // that throws fails in the catch.
            EXPECT_TRUE(c.decodes);
            EXPECT_EQ(pcm.sampleRate, 48000);
            EXPECT_EQ(pcm.channels, 2);
            // The shortfall grows with the length: 30 nominal seconds are really 29.52 s. A margin
            // of 2 s covers it up to 125 nominal seconds.
            EXPECT_NEAR(double(pcm.frameCount()) / 48000.0, c.seconds, 2.0);
            EXPECT_EQ(channelRms(pcm, 0), 0.0);
        } catch (const AudioError &error) {
            EXPECT_FALSE(c.decodes) << error.what();
            EXPECT_EQ(error.kind(), AudioError::Kind::decodeFailed);
        }
    }
}

} // namespace
} // namespace lexo
