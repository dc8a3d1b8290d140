#pragma once

#include "LexoPlatform/VoiceRecorderDevice.h"

namespace lexo {

// The microphone through Qt Multimedia: QMediaRecorder writes AAC into an MPEG-4 audio file from
// the default audio input, and a parallel QAudioSource on the same input feeds the level meter.
// Without an input device the microphone counts as denied.
class QtVoiceRecorderDevice final : public VoiceRecorderDevice {
public:
    [[nodiscard]] MicrophoneAuthorization authorization() const override;
    QCoro::Task<bool> requestAccess() override;
    [[nodiscard]] std::unique_ptr<VoiceRecorder> makeRecorder(
        const QString &filePath, const VoiceRecorderSettings &settings, QString &failure) override;
    // The desktop's sound settings (GNOME or KDE), when one of them is installed.
    void openMicrophoneSettings() override;
};

} // namespace lexo
