#pragma once

#include "LexoPlatform/PcmBuffer.h"

#include <QByteArray>

#include <optional>

namespace lexo {

// Reads 16-bit PCM WAV data (RIFF/WAVE with "fmt " and "data" chunks) into float samples.
class WavDecoder {
public:
    // None when the data is not 16-bit PCM WAV or is cut short.
    [[nodiscard]] static std::optional<PcmBuffer> decode(const QByteArray &wav);
};

} // namespace lexo
