/*
 * Feeds the whole buffer to SoundTouch at once, then drains the result chunk by chunk into a new
 * buffer.
 */
#include "LexoPlatform/TempoStretcher.h"

#include <SoundTouch.h>

#include <algorithm>

namespace lexo {

PcmBuffer TempoStretcher::changeTempo(const PcmBuffer &input, double rate)
{
    rate = std::clamp(rate, minRate, maxRate);
    if (rate == 1.0 || input.frameCount() == 0)
        return input;

    soundtouch::SoundTouch stretcher;
    stretcher.setSampleRate(uint(input.sampleRate));
    stretcher.setChannels(uint(input.channels));
    stretcher.setTempo(rate);
    stretcher.setPitch(1.0);
    stretcher.setRate(1.0);
    stretcher.putSamples(input.samples.constData(), uint(input.frameCount()));
    // Pushes out the tail still held inside the stretcher; without it the end of the clip would be
    // cut off.
    stretcher.flush();

    PcmBuffer out { input.sampleRate, input.channels, {} };
    // An estimate to limit reallocation: 96000 samples at rate 2 reserve 48000 + 4096.
    out.samples.reserve(qsizetype(double(input.samples.size()) / rate) + 4096);
    float chunk[4096];
    // SoundTouch counts frames, not samples: 4096 floats hold 2048 stereo frames, and asking for
    // more would overrun the chunk.
    const uint framesPerChunk = uint(std::size(chunk)) / uint(input.channels);
    for (;;) {
        const uint got = stretcher.receiveSamples(chunk, framesPerChunk);
        if (got == 0)
            break;
        const qsizetype count = qsizetype(got) * input.channels;
        const qsizetype old = out.samples.size();
        out.samples.resize(old + count);
        std::copy_n(chunk, count, out.samples.begin() + old);
    }
    return out;
}

} // namespace lexo
