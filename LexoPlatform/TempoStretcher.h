#pragma once

#include "LexoPlatform/PcmBuffer.h"

namespace lexo {

// Changes the playing speed of PCM audio without changing its pitch (libsoundtouch, time domain).
class TempoStretcher {
public:
    // The range a time-pitch unit accepts; rates outside it are clamped.
    static constexpr double minRate = 1.0 / 32.0;
    static constexpr double maxRate = 32.0;

    // `rate` 2 plays twice as fast (half the frames). A rate of 1 returns the input unchanged.
    [[nodiscard]] static PcmBuffer changeTempo(const PcmBuffer &input, double rate);
};

} // namespace lexo
