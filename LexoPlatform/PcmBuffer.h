#pragma once

#include <QList>

namespace lexo {

// Decoded audio as interleaved 32-bit float samples in [-1, 1].
struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;
    QList<float> samples;

    [[nodiscard]] qint64 frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
    // Seconds of audio at the buffer's own sample rate.
    [[nodiscard]] double duration() const { return sampleRate > 0 ? double(frameCount()) / double(sampleRate) : 0.0; }

    friend bool operator==(const PcmBuffer &, const PcmBuffer &) = default;
};

} // namespace lexo
