/*
 * Runs one microphone recording at a time. start() gets permission, records into a new file in a
 * temporary folder and launches the meter, a loop that polls the input level and the elapsed time.
 * stop() and cancel() take the recorder out, reset the shared state and only then let the file be
 * finished, so a new recording can begin meanwhile. The service can be destroyed while a coroutine
 * waits, so code after an await checks a QPointer first or uses locals only.
 */
#include "LexoServices/capture/VoiceCaptureService.h"

#include "LexoPlatform/LexoLog.h"

#include <QCoro/QCoroTimer>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace lexo {
namespace {

// Lets the recorder finish its file, then deletes it: removing the name at once already hides it,
// the second removal covers a writer that recreates the file while finishing.
QCoro::Task<void> discard(std::unique_ptr<VoiceRecorder> recorder, QString path)
{
    QFile::remove(path);
    co_await recorder->stop();
    QFile::remove(path);
}

} // namespace

VoiceCaptureService::VoiceCaptureService(
    VoiceRecorderDevice &device, QString temporaryRoot, Clock clock, Sleep sleep, QObject *parent)
    : VoiceCapturing(parent)
    , m_device(device)
    , m_temporaryRoot(std::move(temporaryRoot))
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
    , m_sleep(sleep ? std::move(sleep) : Sleep([](std::chrono::milliseconds wait) { return QCoro::sleepFor(wait); }))
{
}

VoiceCaptureService::~VoiceCaptureService()
{
    // The meter may be asleep at this point; its cancelled token makes it return when it wakes.
    if (m_meterTask)
        m_meterTask->cancel();
}

bool VoiceCaptureService::isMicrophoneDenied() const
{
    const MicrophoneAuthorization status = m_device.authorization();
    return status == MicrophoneAuthorization::denied || status == MicrophoneAuthorization::restricted;
}

void VoiceCaptureService::openMicrophoneSettings()
{
    m_device.openMicrophoneSettings();
}

QCoro::Task<bool> VoiceCaptureService::requestPermission()
{
    switch (m_device.authorization()) {
    case MicrophoneAuthorization::granted:
        co_return true;
    case MicrophoneAuthorization::notDetermined:
        co_return co_await m_device.requestAccess();
    case MicrophoneAuthorization::denied:
    case MicrophoneAuthorization::restricted:
        break;
    }
    co_return false;
}

float VoiceCaptureService::levelFor(float averagePower)
{
    // For example, -25 dB gives 25 / 50 = 0.5, and -80 dB gives -0.6, which is clamped to 0.
    return std::clamp((averagePower + 50.0f) / 50.0f, 0.0f, 1.0f);
}

std::optional<QString> VoiceCaptureService::recordingsFolder()
{
    // The folder is made on first use and kept for later recordings; if creating it failed, the
    // next start tries again. QTemporaryDir deletes its folder with the contents when destroyed,
    // so a file left in it does not outlive the service.
    if (!m_folder || !m_folder->isValid())
        m_folder = std::make_unique<QTemporaryDir>(m_temporaryRoot + QStringLiteral("/lexo-recordings-XXXXXX"));
    if (!m_folder->isValid())
        return std::nullopt;
    return m_folder->path();
}

QCoro::Task<bool> VoiceCaptureService::start()
{
    if (m_isRecording)
        co_return true;
    QPointer<VoiceCaptureService> self(this);
    const bool allowed = co_await requestPermission();
    // The permission prompt can outlast the service, so no member may be read before this check.
    if (!self)
        co_return false;
    if (!allowed) {
        LexoLog::error(LexoLog::app(), u"Mic permission denied · voice record aborted");
        co_return false;
    }
    // Another start may have begun a recording while the user was being asked.
    if (m_isRecording)
        co_return true;

    const std::optional<QString> folder = recordingsFolder();
    if (!folder) {
        LexoLog::error(LexoLog::app(), u"AVAudioRecorder init failed · %{public}s",
            { QString(u"temporary folder: " % m_folder->errorString()) });
        co_return false;
    }
    // A fresh UUID keeps this file apart from an earlier one that is still being finished or is in
    // a caller's hands.
    const QString path
        = QString(*folder % u"/lexo-voice-" % QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() % u".m4a");
    QString failure;
    std::unique_ptr<VoiceRecorder> recorder = m_device.makeRecorder(path, recorderSettings, failure);
    if (!recorder) {
        LexoLog::error(LexoLog::app(), u"AVAudioRecorder init failed · %{public}s", { failure });
        co_return false;
    }
    if (!recorder->record()) {
        LexoLog::error(LexoLog::app(), u"AVAudioRecorder.record() returned false");
        QFile::remove(path);
        co_return false;
    }

    // State changes only once the recorder is running, so every failure above leaves the service
    // idle. Recorder, file and start time are stored before the signals, so a slot run by
    // isRecordingChanged finds them in place.
    m_recorder = std::move(recorder);
    m_fileURL = QUrl::fromLocalFile(path);
    m_startedAt = m_clock();
    setIsRecording(true);
    setReachedMax(false);
    m_meterTask = CancellationToken();
    // The task is not awaited: the loop runs up to its first sleep inside this call, then
    // continues by itself. It needs the recorder and the recording flag set beforehand, or it
    // would return at once.
    meter(*m_meterTask);
    co_return true;
}

QCoro::Task<void> VoiceCaptureService::meter(CancellationToken token)
{
    QPointer<VoiceCaptureService> self(this);
    for (;;) {
        // The token and the QPointer are tested before any member, since the service may have gone
        // during the sleep. After a quick stop and restart, the old loop ends by its own cancelled
        // token instead of running beside the new one.
        if (token.isCancelled() || !self || !m_recorder || !m_isRecording)
            co_return;
        // The limit is noticed at the first poll at or after 30,000 ms, so roughly one interval
        // late at worst.
        if (m_startedAt && m_clock() - *m_startedAt >= maxDuration) {
            // Only the meter stops; ending the recording is the caller's decision.
            setReachedMax(true);
            co_return;
        }
        setLevel(levelFor(m_recorder->averagePower()));
        co_await m_sleep(meterInterval);
    }
}

// Returns the state to idle. Callers must move the recorder out first, because whatever is left in
// m_recorder is destroyed here, and they must clear m_fileURL themselves. The reachedMax flag
// keeps its value until the next start().
void VoiceCaptureService::tearDown()
{
    if (m_meterTask) {
        m_meterTask->cancel();
        m_meterTask.reset();
    }
    setIsRecording(false);
    setLevel(0);
    m_recorder.reset();
    m_startedAt.reset();
}

QCoro::Task<std::optional<QUrl>> VoiceCaptureService::stop()
{
    if (!m_isRecording || !m_recorder)
        co_return std::nullopt;
    // Measured before tearDown() clears the start time, and without the time needed to finish the
    // file: 599 ms is too short, 600 ms is kept.
    const bool tooShort = !m_startedAt || m_clock() - *m_startedAt < minDuration;
    std::unique_ptr<VoiceRecorder> recorder = std::move(m_recorder);
    tearDown();
    const std::optional<QUrl> url = std::exchange(m_fileURL, std::nullopt);
    // From here on nothing touches the service: it may be gone when the file is finished.
    co_await recorder->stop();
    if (tooShort) {
        if (url)
            QFile::remove(url->toLocalFile());
        co_return std::nullopt;
    }
    co_return url;
}

void VoiceCaptureService::cancel()
{
    if (!m_isRecording || !m_recorder)
        return;
    std::unique_ptr<VoiceRecorder> recorder = std::move(m_recorder);
    tearDown();
    const std::optional<QUrl> url = std::exchange(m_fileURL, std::nullopt);
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle,
    // so cancel() returns without waiting while the coroutine owns the recorder until it has
    // stopped.
    discard(std::move(recorder), url ? url->toLocalFile() : QString());
}

void VoiceCaptureService::setIsRecording(bool value)
{
    if (m_isRecording == value)
        return;
    m_isRecording = value;
    Q_EMIT isRecordingChanged();
}

void VoiceCaptureService::setLevel(float value)
{
    if (m_level == value)
        return;
    m_level = value;
    Q_EMIT levelChanged();
}

void VoiceCaptureService::setReachedMax(bool value)
{
    if (m_reachedMax == value)
        return;
    m_reachedMax = value;
    Q_EMIT reachedMaxChanged();
}

} // namespace lexo
