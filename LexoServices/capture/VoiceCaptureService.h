#pragma once

#include "LexoPlatform/VoiceRecorderDevice.h"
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
class VoiceCaptureService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool reachedMax READ reachedMax NOTIFY reachedMaxChanged)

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

    [[nodiscard]] bool isRecording() const { return m_isRecording; }
    [[nodiscard]] float level() const { return m_level; }
    [[nodiscard]] bool reachedMax() const { return m_reachedMax; }

    // True when the microphone is denied or restricted (on Linux: no input device at all).
    [[nodiscard]] bool isMicrophoneDenied() const;
    void openMicrophoneSettings();
    // Granted: true. Not asked yet: asks and returns the answer. Denied or restricted: false.
    QCoro::Task<bool> requestPermission();

    // True when a recording runs afterwards (also when one was already running).
    QCoro::Task<bool> start();
    // Ends the recording and hands over its finished file; none when nothing was recording or the
    // recording was too short (its file is then deleted). The state is idle as soon as it is called.
    QCoro::Task<std::optional<QUrl>> stop();
    // Ends the recording and deletes its file.
    void cancel();

    // The meter's reading for an average power in dBFS: -50 dB and below 0, 0 dB and above 1.
    [[nodiscard]] static float levelFor(float averagePower);

Q_SIGNALS:
    void isRecordingChanged();
    void levelChanged();
    void reachedMaxChanged();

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
