#pragma once

#include "LexoServices/capture/VoiceCapturing.h"

namespace lexo::test {

// A microphone recorder scripted by the test: whether access is granted (start asks), whether a
// recording starts, and the file stop() hands over. The level and the time limit are set by hand. Signals fire
// only on real changes, as the service's do.
class FakeVoiceCapture final : public VoiceCapturing {
public:
    bool denied = false;
    bool permission = true;
    bool startSucceeds = true;
    std::optional<QUrl> recordedFile = QUrl::fromLocalFile(QStringLiteral("/tmp/lexo-voice-fake.m4a"));
    int settingsOpened = 0;
    int cancels = 0;

    [[nodiscard]] bool isRecording() const override { return m_isRecording; }
    [[nodiscard]] float level() const override { return m_level; }
    [[nodiscard]] bool reachedMax() const override { return m_reachedMax; }
    [[nodiscard]] bool isMicrophoneDenied() const override { return denied; }
    void openMicrophoneSettings() override { ++settingsOpened; }
    QCoro::Task<bool> requestPermission() override { co_return permission; }

    QCoro::Task<bool> start() override
    {
        if (m_isRecording)
            co_return true;
        if (!permission || !startSucceeds)
            co_return false;
        setReachedMax(false);
        setRecording(true);
        co_return true;
    }
    QCoro::Task<std::optional<QUrl>> stop() override
    {
        const bool was = m_isRecording;
        setRecording(false);
        std::optional<QUrl> file = was ? recordedFile : std::nullopt;
        co_return file;
    }
    void cancel() override
    {
        ++cancels;
        setRecording(false);
    }

    void setLevel(float value)
    {
        if (m_level == value)
            return;
        m_level = value;
        Q_EMIT levelChanged();
    }
    void setReachedMax(bool value)
    {
        if (m_reachedMax == value)
            return;
        m_reachedMax = value;
        Q_EMIT reachedMaxChanged();
    }

private:
    void setRecording(bool value)
    {
        if (!value)
            setLevel(0);
        if (m_isRecording == value)
            return;
        m_isRecording = value;
        Q_EMIT isRecordingChanged();
    }

    bool m_isRecording = false;
    float m_level = 0;
    bool m_reachedMax = false;
};

} // namespace lexo::test
