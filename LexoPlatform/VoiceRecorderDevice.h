#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>

namespace lexo {

// Whether the program may use the microphone. Linux has no per-program permission: a machine with an
// audio input is `granted`, one without any is `denied`.
enum class MicrophoneAuthorization { notDetermined, granted, denied, restricted };

// How a voice recording is encoded. The container is always MPEG-4 audio (".m4a") with AAC.
struct VoiceRecorderSettings {
    enum class Quality { low, medium, high };

    int sampleRate = 44'100;
    int numberOfChannels = 1;
    Quality quality = Quality::high;

    friend bool operator==(const VoiceRecorderSettings &, const VoiceRecorderSettings &) = default;
};

// One recording into one file, with a meter on the input.
class VoiceRecorder {
public:
    virtual ~VoiceRecorder() = default;

    // Starts recording; false when the recording did not start.
    virtual bool record() = 0;
    // Ends the recording; the file is complete when the task finishes. Never fails.
    virtual QCoro::Task<void> stop() = 0;
    // The average power of channel 0 since the previous reading, in dB relative to full scale
    // (-160 for digital silence).
    virtual float averagePower() = 0;
};

// The microphone side of the desktop. The real one sits on Qt Multimedia; tests script a fake.
class VoiceRecorderDevice {
public:
    virtual ~VoiceRecorderDevice() = default;

    [[nodiscard]] virtual MicrophoneAuthorization authorization() const = 0;
    // Asks the user when the answer is not known yet; true when the microphone may be used.
    virtual QCoro::Task<bool> requestAccess() = 0;
    // A recorder that writes `filePath`, or nullptr with the reason in `failure`.
    [[nodiscard]] virtual std::unique_ptr<VoiceRecorder> makeRecorder(
        const QString &filePath, const VoiceRecorderSettings &settings, QString &failure)
        = 0;
    // Shows the desktop's settings where a microphone is chosen; does nothing when there are none.
    virtual void openMicrophoneSettings() = 0;
};

} // namespace lexo
