#include "LexoPlatform/Mp3Decoder.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "emulator/ToneMp3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lexo {
namespace {

using namespace test;

// The backend emulator's stand-in speech, decoded by the application's own decoder: whole frames
// covering the length asked for, even the shortest, a steady tone near 1 kHz at about a third of full scale, and a body
// the speech client accepts.
TEST(EmulatorToneTest, DecodesToASteadyToneOfTheLengthAskedFor)
{
    for (const int ms : { 1, 27, 53, 300, 1000, 3000 }) {
        SCOPED_TRACE(ms);
        const QByteArray mp3 = toneMp3(ms);
        // Two frames at least: a decoder gives nothing for a lone one.
        const int frames = std::max(2, int(std::ceil(ms * toneMp3SampleRate / 1000.0 / toneMp3FrameSamples)));
        ASSERT_EQ(mp3.size(), qsizetype(frames) * toneMp3FrameBytes);
        EXPECT_EQ(RemoteTTSService::isPlayableAudio(mp3), mp3.size() >= 512);

        const PcmBuffer pcm = Mp3Decoder::decode(mp3);
        ASSERT_EQ(pcm.sampleRate, toneMp3SampleRate);
        ASSERT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.frameCount(), qint64(frames) * toneMp3FrameSamples);
        EXPECT_GE(pcm.duration(), ms / 1000.0);

        // Past the first granule, which the transform only fades in: every granule as loud as the
        // next, and the zero crossings of a tone between 0.9 and 1.2 kHz.
        constexpr qsizetype granule = 576;
        float peak = 0;
        double lowest = 1.0;
        double highest = 0.0;
        for (qsizetype start = granule; start + granule <= pcm.samples.size(); start += granule) {
            double energy = 0;
            for (qsizetype i = start; i < start + granule; ++i) {
                energy += double(pcm.samples[i]) * pcm.samples[i];
                peak = std::max(peak, std::abs(pcm.samples[i]));
            }
            const double rms = std::sqrt(energy / granule);
            lowest = std::min(lowest, rms);
            highest = std::max(highest, rms);
        }
        EXPECT_GT(peak, 0.25F);
        EXPECT_LT(peak, 0.5F);
        EXPECT_GT(lowest, 0.9 * highest);
        int crossings = 0;
        for (qsizetype i = granule + 1; i < pcm.samples.size(); ++i)
            crossings += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0) ? 1 : 0;
        const double hertz = crossings / 2.0 / (double(pcm.samples.size() - granule) / toneMp3SampleRate);
        EXPECT_GT(hertz, 900.0);
        EXPECT_LT(hertz, 1200.0);
    }
}

} // namespace
} // namespace lexo
