/*
 * Drives one screen's voice recording from the press of the button to the hand-over of the file.
 * Starting and stopping are coroutines that wait on the shared recorder, and the screen may be
 * hidden or this object destroyed during the wait, so each checks what is left when it resumes.
 * Two flags carry the state between calls: one marks a start still pending, the other a recording
 * that belongs to this screen.
 */
#include "LexoFeatures/Capture/VoiceInputController.h"

#include "LexoFeatures/Capture/CaptureTurnQueue.h"

#include <QFile>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace lexo {

VoiceInputController::VoiceInputController(
    VoiceCapturing &capture, CaptureTurnQueue &queue, CaptureEntryPoint entryPoint, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_queue(queue)
    , m_entryPoint(entryPoint)
{
    // The time limit sends the recording, from a screen that is on show.
    connect(&m_capture, &VoiceCapturing::reachedMaxChanged, this, [this] {
        if (m_capture.reachedMax() && m_shown && m_capture.isRecording())
            stopAndSend();
    });
    // Ownership ends with the recording, however it ended, so hiding this screen later cannot
    // cancel a recording started elsewhere.
    connect(&m_capture, &VoiceCapturing::isRecordingChanged, this, [this] {
        if (!m_capture.isRecording())
            m_ownsRecording = false;
    });
}

// A bar is 4 high at rest and grows by up to 20 times its weight: level 0 gives five bars of 4,
// level 1 gives 14, 20, 24, 18 and 13.
QList<double> VoiceInputController::meterHeights(double level)
{
    QList<double> heights;
    for (const double weight : { 0.5, 0.8, 1.0, 0.7, 0.45 })
        heights.append(4 + level * 20 * weight);
    return heights;
}

QVariantList VoiceInputController::meterHeightsAt(double level) const
{
    QVariantList heights;
    for (const double height : meterHeights(level))
        heights.append(height);
    return heights;
}

void VoiceInputController::setShown(bool shown)
{
    m_shown = shown;
    // A recording this screen started does not outlive it: it is cancelled and its file deleted.
    if (!shown && m_ownsRecording && m_capture.isRecording())
        m_capture.cancel();
}

void VoiceInputController::setError(Error error)
{
    // A repeated failure with the same reason emits nothing until dismissError() has put the value
    // back to none.
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void VoiceInputController::start()
{
    (void)runStart();
}

QCoro::Task<> VoiceInputController::runStart()
{
    // The pending flag covers the time between the request and the recorder reporting that it
    // records, when a second press would otherwise start again.
    if (m_queue.state().isBusy() || m_capture.isRecording() || m_starting)
        co_return;
    m_starting = true;
    const QPointer<VoiceInputController> self(this);
    QCoro::Task<bool> starting = m_capture.start();
    const bool started = co_await std::move(starting);
    // Members may be touched only after this check, as the controller can be destroyed during the
    // wait.
    if (!self)
        co_return;
    m_starting = false;
    if (started) {
        m_ownsRecording = true;
        // Left while the start was pending: the recording does not outlive the screen.
        if (!m_shown)
            m_capture.cancel();
        co_return;
    }
    setError(m_capture.isMicrophoneDenied() ? Error::permissionDenied : Error::recorderFailed);
}

void VoiceInputController::stopAndSend()
{
    (void)runStopAndSend();
}

QCoro::Task<> VoiceInputController::runStopAndSend()
{
    // Both values are copied before the wait because nothing after it may use a member: a stopped
    // recording is still sent when the controller is gone but the queue is not.
    const QPointer<CaptureTurnQueue> queue(&m_queue);
    const CaptureEntryPoint from = m_entryPoint;
    QCoro::Task<std::optional<QUrl>> stopping = m_capture.stop();
    const std::optional<QUrl> file = co_await std::move(stopping);
    if (!file)
        co_return;
    if (queue) {
        queue->submitVoice(*file, from);
        co_return;
    }
    // With no queue left to take the file, it is deleted here so it does not stay on disk.
    QFile::remove(file->toLocalFile());
}

void VoiceInputController::cancel()
{
    m_capture.cancel();
}

void VoiceInputController::openMicrophoneSettings()
{
    m_capture.openMicrophoneSettings();
}

void VoiceInputController::dismissError()
{
    setError(Error::none);
}

} // namespace lexo
