#pragma once

#include "LexoPlatform/VoiceRecorderDevice.h"

namespace lexo {

class DeviceLibrary;

// The microphone from the sound library, made when it is first asked about. When the library cannot
// be loaded the microphone counts as denied (the user is told it cannot be used) and no recorder is
// made.
class LoadedMicrophone final : public VoiceRecorderDevice {
public:
    explicit LoadedMicrophone(DeviceLibrary &library);
    ~LoadedMicrophone() override;

    [[nodiscard]] MicrophoneAuthorization authorization() const override;
    QCoro::Task<bool> requestAccess() override;
    [[nodiscard]] std::unique_ptr<VoiceRecorder> makeRecorder(
        const QString &filePath, const VoiceRecorderSettings &settings, QString &failure) override;
    void openMicrophoneSettings() override;

private:
    VoiceRecorderDevice *device() const;

    DeviceLibrary &m_library;
    mutable std::unique_ptr<VoiceRecorderDevice> m_device;
};

} // namespace lexo
