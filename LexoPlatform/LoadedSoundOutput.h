#pragma once

#include "LexoPlatform/PcmPlaying.h"

#include <memory>
#include <optional>

namespace lexo {

class DeviceLibrary;

// One voice of the sound output whose device comes from the sound library, made when the voice first
// plays: a voice that never plays never loads the library. When the library cannot be loaded every
// play throws AudioError::noOutputDevice, which the player tells the user about as a machine without
// sound output.
class LoadedSoundOutput final : public PcmPlaying {
    Q_OBJECT
public:
    explicit LoadedSoundOutput(DeviceLibrary &library, QObject *parent = nullptr);
    ~LoadedSoundOutput() override;

    void load(PcmBuffer clip) override;
    void playFromStart() override;
    void stop() override;
    void setVolume(double volume) override;
    [[nodiscard]] double playedSeconds() const override;
    [[nodiscard]] bool append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore) override;
    void setBufferLength(std::chrono::milliseconds length) override;
    void playAsClicks() override;

private:
    PcmPlaying *output();

    DeviceLibrary &m_library;
    std::unique_ptr<PcmPlaying> m_output;
    std::optional<PcmBuffer> m_clip; // loaded before the device was made
    double m_volume = 1.0;
    std::optional<std::chrono::milliseconds> m_bufferLength; // asked for before the device was made
    bool m_playsAsClicks = false; // asked for before the device was made
};

} // namespace lexo
