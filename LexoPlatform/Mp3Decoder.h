#pragma once

#include "LexoPlatform/PcmBuffer.h"

#include <QByteArray>
#include <QString>

namespace lexo {

// MPEG audio (MP3) to float PCM at the stream's own sample rate and channel count, through libmpg123
// with gapless decoding, so encoder delay and padding are cut where the stream records them.
class Mp3Decoder {
public:
    // Larger inputs are refused: pronunciation clips are a few kilobytes, and the decoded frame count
    // must stay far inside 32 bits.
    static constexpr qint64 maxInputBytes = 32 * 1024 * 1024;
    // Longer audio is refused while it is decoded: clips are words and sentences, seconds long, and a
    // small file of silent frames can otherwise ask for gigabytes of samples.
    static constexpr int maxDecodedSeconds = 120;

    // Throws AudioError::decodeFailed when the file cannot be read, the data is broken or it decodes
    // to more than maxDecodedSeconds of audio. Data without
    // a single MPEG frame gives an empty buffer.
    [[nodiscard]] static PcmBuffer decodeFile(const QString &path);
    [[nodiscard]] static PcmBuffer decode(const QByteArray &bytes);
};

} // namespace lexo
