/*
 * Walks the RIFF chunks in file order, keeping the format from "fmt " until "data" supplies the
 * samples and ends the walk. Other chunks are skipped by their size.
 */
#include "LexoPlatform/WavDecoder.h"

#include <QtEndian>

namespace lexo {

namespace {

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

std::optional<PcmBuffer> WavDecoder::decode(const QByteArray &wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<PcmBuffer> format;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        // Held in 64 bits so that a 32-bit size stays positive; comparing it with the bytes left
        // then avoids an overflowing sum.
        const qint64 size = u32(wav, at + 4);
        const qsizetype body = at + 8;
        if (size > wav.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            // The fields read here end 16 bytes into the chunk, so the size is tested before
            // either read.
            if (size < 16 || u16(wav, body) != 1 || u16(wav, body + 14) != 16)
                return std::nullopt;
            const int channels = u16(wav, body + 2);
            const int rate = int(u32(wav, body + 4));
            if (channels < 1 || rate < 1)
                return std::nullopt;
            format = PcmBuffer { rate, channels, {} };
        } else if (id == "data") {
            // The channel count must already be known, and the data must hold whole frames: stereo
            // needs a multiple of 4 bytes.
            if (!format || size % (2 * format->channels) != 0)
                return std::nullopt;
            format->samples.reserve(qsizetype(size / 2));
            // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5; the largest sample stays
            // just below 1.0.
            for (qsizetype i = 0; i < size; i += 2)
                format->samples.append(float(qint16(u16(wav, body + i))) / 32768.0f);
            return format;
        }
        at = body + qsizetype(size) + (size & 1); // chunks are padded to an even length
    }
    return std::nullopt;
}

} // namespace lexo
