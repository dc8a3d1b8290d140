#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QUrl>

#include <optional>

namespace lexo {

// The microphone recorder as screens use it: permission, start, stop with the finished file, cancel,
// and a live input level for a meter. `reachedMax` turns true when the recording has run for the
// longest allowed time; the recording goes on until the screen stops it.
class VoiceCapturing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool reachedMax READ reachedMax NOTIFY reachedMaxChanged)

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool isRecording() const = 0;
    // 0 (silence) to 1 (loud).
    [[nodiscard]] virtual float level() const = 0;
    [[nodiscard]] virtual bool reachedMax() const = 0;

    // True when the microphone is denied or restricted (on Linux: no input device at all).
    [[nodiscard]] virtual bool isMicrophoneDenied() const = 0;
    virtual void openMicrophoneSettings() = 0;
    // Granted: true. Not asked yet: asks and returns the answer. Denied or restricted: false.
    virtual QCoro::Task<bool> requestPermission() = 0;

    // True when a recording runs afterwards (also when one was already running).
    virtual QCoro::Task<bool> start() = 0;
    // Ends the recording and hands over its finished file, which then belongs to the caller; none
    // when nothing was recording or the recording was too short. Idle as soon as it is called.
    virtual QCoro::Task<std::optional<QUrl>> stop() = 0;
    // Ends the recording and deletes its file.
    virtual void cancel() = 0;

Q_SIGNALS:
    void isRecordingChanged();
    void levelChanged();
    void reachedMaxChanged();
};

} // namespace lexo
