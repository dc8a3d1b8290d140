#pragma once

#include "LexoServices/capture/VoiceCapturing.h"
#include "domain/capture/CaptureEntryPoint.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class CaptureTurnQueue;

// The capture dock's voice input for one screen: starts a recording unless a translation runs, sends
// the stopped recording to the model as a voice turn (also when the recorder's time limit is reached
// on a screen on show), cancels a recording this screen started once the screen is hidden, and
// holds the microphone alert's reason.
class VoiceInputController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its capture view")
    Q_PROPERTY(lexo::VoiceCapturing *capture READ capture CONSTANT)
    // Why the microphone alert is up; none while it is not.
    Q_PROPERTY(Error error READ error NOTIFY errorChanged)

public:
    enum class Error { none, permissionDenied, recorderFailed };
    Q_ENUM(Error)

    // `entryPoint` is where a sent recording says it came from. Both collaborators outlive the
    // controller.
    VoiceInputController(
        VoiceCapturing &capture, CaptureTurnQueue &queue, CaptureEntryPoint entryPoint, QObject *parent = nullptr);

    [[nodiscard]] VoiceCapturing *capture() const { return &m_capture; }
    [[nodiscard]] Error error() const { return m_error; }
    // The five bars of the level meter at `level` (0…1).
    [[nodiscard]] static QList<double> meterHeights(double level);
    [[nodiscard]] Q_INVOKABLE QVariantList meterHeightsAt(double level) const;

    // Whether the screen is on show; hiding it cancels a recording it started.
    void setShown(bool shown);

    // A press while a translation runs, while recording or while a start is pending does nothing; a
    // start that fails shows the alert with its reason.
    Q_INVOKABLE void start();
    QCoro::Task<> runStart();
    Q_INVOKABLE void stopAndSend();
    QCoro::Task<> runStopAndSend();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openMicrophoneSettings();
    Q_INVOKABLE void dismissError();

Q_SIGNALS:
    void errorChanged();

private:
    void setError(Error error);

    VoiceCapturing &m_capture;
    CaptureTurnQueue &m_queue;
    const CaptureEntryPoint m_entryPoint;
    Error m_error = Error::none;
    bool m_shown = false;
    bool m_starting = false;
    // This controller started the running recording.
    bool m_ownsRecording = false;
};

} // namespace lexo
