/*
 * Builds two short sounds in memory and hands each to a player of its own. The constructor
 * synthesises the samples, wraps them as WAV and lets makeSound decode and load them and set the
 * volume, so a key press later only has to play a loaded clip. A sound that could not be made is a
 * null player, which play skips in silence, while a failure of an existing player reaches
 * listeners through outputFailed.
 */
#include "LexoServices/audio/KeystrokeSoundService.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/WavDecoder.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

// At 44100 samples a second the click lasts about 35 ms and the error tone 90 ms (3969 / 44100 =
// 0.09).
constexpr int clickSamples = 1543;
constexpr int errorSamples = 3969;

// Clamps to -1..1 and cuts towards zero, so results span -32767..32767: 0.5 gives 16383.5 and so
// 16383, and -3.0 gives -32767.
qint16 toSample(double value)
{
    if (value >= 1.0)
        return 32767;
    return qint16(std::trunc(std::max(value, -1.0) * 32767.0));
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

KeystrokeSoundService::KeystrokeSoundService(const PlayerFactory &makePlayer)
    : m_click(makeSound(makePlayer, makeWAV(synthesizeClick(), sampleRate), 0.5))
    , m_error(makeSound(makePlayer, makeWAV(synthesizeError(), sampleRate), 0.6))
{
}

// Defined here, where PcmPlaying is a complete type, as the unique_ptr members need to delete it.
KeystrokeSoundService::~KeystrokeSoundService() = default;

std::unique_ptr<PcmPlaying> KeystrokeSoundService::makeSound(
    const PlayerFactory &makePlayer, const QByteArray &wav, double volume)
{
    const std::optional<PcmBuffer> clip = WavDecoder::decode(wav);
    std::unique_ptr<PcmPlaying> player = clip ? makePlayer() : nullptr;
    if (!player)
        return nullptr;
    player->playAsClicks();
    player->load(*clip);
    player->setVolume(volume);
    connect(player.get(), &PcmPlaying::playbackFailed, this, &KeystrokeSoundService::outputFailed);
    return player;
}

void KeystrokeSoundService::playClick()
{
    play(m_click.get());
}

void KeystrokeSoundService::playError()
{
    play(m_error.get());
}

void KeystrokeSoundService::play(PcmPlaying *sound)
{
    if (!sound)
        return;
    try {
        sound->playFromStart();
    } catch (const AudioError &error) {
        // Refused at once (no server answers, or one that did not answer in time has not since).
        Q_EMIT outputFailed(error.kind());
    }
}

QByteArray KeystrokeSoundService::makeWAV(const QList<qint16> &samples, int sampleRate)
{
    const quint32 dataSize = quint32(samples.size()) * 2;
    QByteArray out;
    out.reserve(44 + qsizetype(dataSize));
    out.append("RIFF");
    // The size after RIFF leaves out the tag and itself, 8 of the 44 header bytes: 1543 samples
    // make 3086 data bytes, a field of 3122 and 3130 bytes in all.
    appendU32(out, 36 + dataSize);
    out.append("WAVE");
    out.append("fmt ");
    appendU32(out, 16);
    appendU16(out, 1); // PCM
    appendU16(out, 1); // one channel
    appendU32(out, quint32(sampleRate));
    appendU32(out, quint32(sampleRate) * 2);
    appendU16(out, 2);
    appendU16(out, 16);
    out.append("data");
    appendU32(out, dataSize);
    for (const qint16 sample : samples)
        appendU16(out, quint16(sample));
    return out;
}

QList<qint16> KeystrokeSoundService::synthesizeClick()
{
    QList<qint16> samples;
    samples.reserve(clickSamples);
    quint64 state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < clickSamples; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The signed remainder lies in -1999..1999, so the noise stays strictly between -1 and 1.
        const double noise = double(qint64(state) % 2000) / 2000.0;
        const double envelope = std::exp((double(i) / -44100.0) / 0.006);
        samples.append(toSample(envelope * noise * 0.35));
    }
    return samples;
}

QList<qint16> KeystrokeSoundService::synthesizeError()
{
    QList<qint16> samples;
    samples.reserve(errorSamples);
    for (int i = 0; i < errorSamples; ++i) {
        const double t = double(i) / 44100.0;
        const double envelope = std::exp(t / -0.022);
        const double value
            = (std::sin(1507.9644737231006 * t) + 0.5 * std::sin(3015.928947446201 * t)) * envelope * 0.36;
        samples.append(toSample(value));
    }
    return samples;
}

} // namespace lexo
