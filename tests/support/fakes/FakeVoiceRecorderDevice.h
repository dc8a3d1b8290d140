/*
 * Lets recording code run without audio hardware while a test sets the answers and reads back the
 * calls. makeRecorder hands out recorders that hold a reference to the device, so each looks up
 * recordStarts and power at the moment it is called and adds its stops to one shared counter; the
 * device must therefore outlive them.
 */
#pragma once

#include "LexoPlatform/VoiceRecorderDevice.h"

#include <QFile>
#include <QStringList>

#include <optional>

namespace lexo::test {

// The microphone, scripted: what the system answers, whether recorders can be made and start, and
// the power the meter reads. A recorder writes a few bytes to its file when it starts.
class FakeVoiceRecorderDevice final : public VoiceRecorderDevice {
public:
    MicrophoneAuthorization status = MicrophoneAuthorization::granted;
    bool promptAnswer = true;
    std::optional<QString> makeFailure;
    bool recordStarts = true;
    float power = -160;

    int prompts = 0;
    int stops = 0;
    int settingsOpened = 0;
    QStringList paths;
    std::optional<VoiceRecorderSettings> settings;

    [[nodiscard]] MicrophoneAuthorization authorization() const override { return status; }

    QCoro::Task<bool> requestAccess() override
    {
        ++prompts;
        // The answer also replaces status, so authorization() agrees with it from then on: a
        // refused prompt turns granted into denied.
        status = promptAnswer ? MicrophoneAuthorization::granted : MicrophoneAuthorization::denied;
        co_return promptAnswer;
    }

    std::unique_ptr<VoiceRecorder> makeRecorder(
        const QString &filePath, const VoiceRecorderSettings &s, QString &failure) override
    {
        // Noted before makeFailure is looked at, so a refused attempt still shows up in paths and
        // settings.
        paths.append(filePath);
        settings = s;
        if (makeFailure) {
            failure = *makeFailure;
            return nullptr;
        }
        return std::make_unique<Recorder>(*this, filePath);
    }

    void openMicrophoneSettings() override { ++settingsOpened; }

private:
    class Recorder final : public VoiceRecorder {
    public:
        Recorder(FakeVoiceRecorderDevice &device, QString path)
            : m_device(device)
            , m_path(std::move(path))
        {
        }
        bool record() override
        {
            // Written whatever recordStarts says, so a start that fails still leaves 8 bytes on a
            // writable path.
            QFile file(m_path);
            if (file.open(QIODevice::WriteOnly))
                file.write("ftypM4A ");
            return m_device.recordStarts;
        }
        QCoro::Task<void> stop() override
        {
            ++m_device.stops;
            co_return;
        }
        float averagePower() override { return m_device.power; }

    private:
        FakeVoiceRecorderDevice &m_device;
        QString m_path;
    };
};

} // namespace lexo::test
