#pragma once

#include <QAudioFormat>
#include <QByteArrayView>

namespace lexo {

// The average power of channel 0 over the samples fed since the last reading, in dB relative to
// full scale: a full-scale square wave reads 0, a full-scale sine about -3, silence -160.
class AudioLevelMeter {
public:
    static constexpr float silence = -160.0f;

    explicit AudioLevelMeter(const QAudioFormat &format);

    // Whole frames only; a trailing partial frame is kept for the next call.
    void feed(QByteArrayView bytes);
    // Ends the current window. With no samples since the last reading the previous value repeats.
    [[nodiscard]] float averagePower();

private:
    QAudioFormat m_format;
    QByteArray m_partialFrame;
    double m_sumOfSquares = 0;
    qint64 m_sampleCount = 0;
    float m_last = silence;
};

} // namespace lexo
