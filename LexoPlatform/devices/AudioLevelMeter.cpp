/*
 * Adds up the squares of channel 0's samples across feed calls; averagePower turns their mean into
 * decibels and starts a new sum.
 */
#include "LexoPlatform/devices/AudioLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace lexo {

AudioLevelMeter::AudioLevelMeter(const QAudioFormat &format)
    : m_format(format)
{
}

void AudioLevelMeter::feed(QByteArrayView bytes)
{
    const qsizetype frameBytes = m_format.bytesPerFrame();
    if (frameBytes <= 0)
        return;
    // With 4-byte frames, 10 bytes give two samples and leave 2 bytes for the next call.
    QByteArray data = m_partialFrame + bytes.toByteArray();
    const qsizetype whole = data.size() - data.size() % frameBytes;
    for (qsizetype offset = 0; offset < whole; offset += frameBytes) {
        const double sample = m_format.normalizedSampleValue(data.constData() + offset);
        m_sumOfSquares += sample * sample;
        ++m_sampleCount;
    }
    m_partialFrame = data.mid(whole);
}

float AudioLevelMeter::averagePower()
{
    if (m_sampleCount > 0) {
        const double meanSquare = m_sumOfSquares / double(m_sampleCount);
        // The factor is 10, not 20, because the mean is already squared: a constant 0.5 gives
        // 0.25, about -6 dB.
        m_last = meanSquare > 0 ? std::max(silence, float(10.0 * std::log10(meanSquare))) : silence;
    }
    m_sumOfSquares = 0;
    m_sampleCount = 0;
    return m_last;
}

} // namespace lexo
