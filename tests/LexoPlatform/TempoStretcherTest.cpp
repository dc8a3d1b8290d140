/*
 * Decodes short MP3 fixtures, changes their tempo and measures the samples that come out. Length
 * must follow the rate while frequency, channel order and sample rate stay as they were, with
 * tolerances because stretching does not give exact frame counts.
 */
#include "LexoPlatform/TempoStretcher.h"
#include "LexoPlatform/Mp3Decoder.h"

#include "support/TestData.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

PcmBuffer tempoStretcherTone()
{
    return Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/tone-440hz-24k.mp3")));
}

// Frequency from rising zero crossings in the middle half, away from the ramps at both ends.
double dominantFrequency(const PcmBuffer &pcm)
{
    // Samples are indexed by frame, which holds for mono only. At rate 2.0 about 12,000 frames
    // remain, so frames 3,000 to 9,000 are searched.
    const qint64 begin = pcm.frameCount() / 4;
    const qint64 end = pcm.frameCount() * 3 / 4;
    int crossings = 0;
    for (qint64 i = begin + 1; i < end; ++i) {
        if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0)
            ++crossings;
    }
    // A tone rises through zero once per cycle: 110 crossings in 6,000 frames at 24,000 per second
    // are 110 / 0.25 = 440 Hz.
    return crossings / (double(end - begin) / pcm.sampleRate);
}

TEST(TempoStretcher, ChangesLengthButNotPitch)
{
    const PcmBuffer input = tempoStretcherTone();
    // The lengths expected below are worked out from this count: rate 0.5 gives 48,000 frames,
    // give or take 1,440.
    ASSERT_EQ(input.frameCount(), 24000);
    for (const double rate : { 0.5, 0.75, 1.25, 2.0 }) {
        SCOPED_TRACE(rate);
        const PcmBuffer out = TempoStretcher::changeTempo(input, rate);
        EXPECT_EQ(out.sampleRate, 24000);
        EXPECT_EQ(out.channels, 1);
        EXPECT_NEAR(double(out.frameCount()), 24000.0 / rate, 24000.0 / rate * 0.03);
        EXPECT_NEAR(dominantFrequency(out), 440.0, 440.0 * 0.02);
    }
}

TEST(TempoStretcher, RateOneIsTheInput)
{
    const PcmBuffer input = tempoStretcherTone();
    EXPECT_EQ(TempoStretcher::changeTempo(input, 1.0), input);
}

TEST(TempoStretcher, KeepsStereoInterleaved)
{
    const PcmBuffer input = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/stereo-44k.mp3")));
    const PcmBuffer out = TempoStretcher::changeTempo(input, 0.8);
    ASSERT_EQ(out.channels, 2);
    EXPECT_EQ(out.samples.size() % 2, 0);
    // Left is five times louder than right in the fixture; a channel mix-up would show here.
    double left = 0;
    double right = 0;
    for (qsizetype i = 0; i + 1 < out.samples.size(); i += 2) {
        left += std::abs(out.samples[i]);
        right += std::abs(out.samples[i + 1]);
    }
    // Four rather than five leaves room for what stretching does to the levels.
    EXPECT_GT(left, right * 4);
}

TEST(TempoStretcher, ExtremeRatesAreClamped)
{
    const PcmBuffer input = tempoStretcherTone();
    // Unclamped, this rate would ask for 24,000 / 1e-9 frames, far more than memory holds.
    const PcmBuffer slow = TempoStretcher::changeTempo(input, 1e-9);
    EXPECT_LE(slow.frameCount(), qint64(24000 * TempoStretcher::maxRate * 1.05));
    const PcmBuffer fast = TempoStretcher::changeTempo(input, 1e9);
    EXPECT_LE(fast.frameCount(), qint64(24000 / TempoStretcher::maxRate) + 4096);
}

} // namespace
} // namespace lexo
