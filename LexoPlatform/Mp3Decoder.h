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

    // Throws AudioError::decodeFailed when the file cannot be read or the data is broken. Data without
    // a single MPEG frame gives an empty buffer.
    [[nodiscard]] static PcmBuffer decodeFile(const QString &path);
    [[nodiscard]] static PcmBuffer decode(const QByteArray &bytes);
};

} // namespace lexo
