#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoServices/audio/KeystrokeSounding.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace lexo {

class PcmPlaying;

// The typing drill's two feedback sounds: a short click per accepted keystroke and a low double tone
// for a wrong key. Both are synthesised once, as 16-bit PCM WAV data, each loaded into a player of its
// own made a voice for clicks (PcmPlaying::playAsClicks): a key costs the server neither a stream
// nor a wait, each click keeps its place relative to its key, and fast typing overlaps its clicks. A
// key that cannot sound is told as `outputFailed`, as a pronunciation is.
class KeystrokeSoundService final : public QObject, public KeystrokeSounding {
    Q_OBJECT
public:
    // Makes one ready player; none when no output device exists.
    using PlayerFactory = std::function<std::unique_ptr<PcmPlaying>()>;

    static constexpr int sampleRate = 44100;

    explicit KeystrokeSoundService(const PlayerFactory &makePlayer);
    ~KeystrokeSoundService() override;
    KeystrokeSoundService(const KeystrokeSoundService &) = delete;
    KeystrokeSoundService &operator=(const KeystrokeSoundService &) = delete;

    void playClick() override;
    void playError() override;

    // A canonical 44-byte WAV header (PCM, one channel, 16 bits) followed by the samples.
    [[nodiscard]] static QByteArray makeWAV(const QList<qint16> &samples, int sampleRate);
    // Decaying white noise from a fixed xorshift seed: the same click on every run.
    [[nodiscard]] static QList<qint16> synthesizeClick();
    // A decaying 240 Hz tone with half as much of its octave.
    [[nodiscard]] static QList<qint16> synthesizeError();

Q_SIGNALS:
    // A key's sound did not reach the output (none on the machine, or the sound server went away or
    // did not answer in time).
    void outputFailed(lexo::AudioError::Kind reason);

private:
    std::unique_ptr<PcmPlaying> makeSound(const PlayerFactory &makePlayer, const QByteArray &wav, double volume);
    void play(PcmPlaying *sound);

    std::unique_ptr<PcmPlaying> m_click;
    std::unique_ptr<PcmPlaying> m_error;
};

} // namespace lexo
