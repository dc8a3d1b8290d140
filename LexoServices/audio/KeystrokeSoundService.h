#pragma once

#include "LexoServices/audio/KeystrokeSounding.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace lexo {

class PcmPlaying;

// The typing drill's two feedback sounds: a short click per accepted keystroke and a low double tone
// for a wrong key. Both are synthesised once, as 16-bit PCM WAV data, and loaded into small pools of
// ready players used in turn, so fast typing never waits for a player to finish.
class KeystrokeSoundService final : public KeystrokeSounding {
public:
    // Makes one ready player; none when no output device exists.
    using PlayerFactory = std::function<std::unique_ptr<PcmPlaying>()>;

    static constexpr int poolSize = 8;
    static constexpr int errorPoolSize = 4;
    static constexpr int sampleRate = 44100;

    explicit KeystrokeSoundService(const PlayerFactory &makePlayer);
    ~KeystrokeSoundService() override;
    KeystrokeSoundService(const KeystrokeSoundService &) = delete;
    KeystrokeSoundService &operator=(const KeystrokeSoundService &) = delete;

    void playClick() override;
    void playError() override;

    [[nodiscard]] int cursor() const { return m_cursor; }
    [[nodiscard]] int errorCursor() const { return m_errorCursor; }

    // A canonical 44-byte WAV header (PCM, one channel, 16 bits) followed by the samples.
    [[nodiscard]] static QByteArray makeWAV(const QList<qint16> &samples, int sampleRate);
    // Decaying white noise from a fixed xorshift seed: the same click on every run.
    [[nodiscard]] static QList<qint16> synthesizeClick();
    // A decaying 240 Hz tone with half as much of its octave.
    [[nodiscard]] static QList<qint16> synthesizeError();

private:
    using Pool = std::vector<std::unique_ptr<PcmPlaying>>;
    static Pool makePool(const PlayerFactory &makePlayer, const QByteArray &wav, int count, double volume);
    static void playNext(Pool &pool, int &cursor);

    Pool m_pool;
    int m_cursor = 0;
    Pool m_errorPool;
    int m_errorCursor = 0;
};

} // namespace lexo
