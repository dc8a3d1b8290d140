#pragma once

#include "LexoPlatform/VoiceRecorderDevice.h"
#include "LexoServices/capture/VoiceCapturing.h"
#include "domain/core/CancellationToken.h"

#include <QCoro/QCoroTask>

#include <QDir>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace lexo {

// The application's one microphone recorder, shared by every screen that records: a short phrase
// into an AAC file, with a live input level for a meter. A recording shorter than `minDuration` is
// thrown away by stop(); after `maxDuration` the recording goes on but `reachedMax` turns true and
// the meter stops, so the screen can stop and send. Lives and runs on the main thread.
//
// Recordings are written to a private folder (mode 0700) of the temporary directory as
// "lexo-voice-<UUID>.m4a"; a file handed out by stop() belongs to the caller.
class VoiceCaptureService final : public VoiceCapturing {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds minDuration { 600 };
    static constexpr std::chrono::milliseconds maxDuration { 30'000 };
    static constexpr std::chrono::milliseconds meterInterval { 80 };
    // AAC at 44.1 kHz, one channel, high quality.
    static constexpr VoiceRecorderSettings recorderSettings {};

    // `clock` and `sleep` drive the meter and the limits (the monotonic clock and a timer when not
    // given); `temporaryRoot` is where the private recordings folder is made.
    explicit VoiceCaptureService(VoiceRecorderDevice &device, QString temporaryRoot = QDir::tempPath(),
        Clock clock = {}, Sleep sleep = {}, QObject *parent = nullptr);
    ~VoiceCaptureService() override;

    [[nodiscard]] bool isRecording() const override { return m_isRecording; }
    [[nodiscard]] float level() const override { return m_level; }
    [[nodiscard]] bool reachedMax() const override { return m_reachedMax; }

    [[nodiscard]] bool isMicrophoneDenied() const override;
    void openMicrophoneSettings() override;
    QCoro::Task<bool> requestPermission() override;

    QCoro::Task<bool> start() override;
    // A recording shorter than minDuration is thrown away: its file is deleted and none returned.
    QCoro::Task<std::optional<QUrl>> stop() override;
    void cancel() override;

    // The meter's reading for an average power in dBFS: -50 dB and below 0, 0 dB and above 1.
    [[nodiscard]] static float levelFor(float averagePower);

private:
    QCoro::Task<void> meter(CancellationToken token);
    void tearDown();
    [[nodiscard]] std::optional<QString> recordingsFolder();
    void setIsRecording(bool value);
    void setLevel(float value);
    void setReachedMax(bool value);

    VoiceRecorderDevice &m_device;
    QString m_temporaryRoot;
    Clock m_clock;
    Sleep m_sleep;
    std::unique_ptr<QTemporaryDir> m_folder;

    bool m_isRecording = false;
    float m_level = 0;
    bool m_reachedMax = false;
    std::unique_ptr<VoiceRecorder> m_recorder;
    std::optional<QUrl> m_fileURL;
    std::optional<CancellationToken> m_meterTask;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
};

} // namespace lexo
