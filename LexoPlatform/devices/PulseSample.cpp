/*
 * Plays a short clip from the sound server's sample cache, with the player's thread and libpulse's
 * thread sharing state under the connection's lock. A play is either sent at once or counted in
 * m_waiting; a ready context starts the upload, and the end of the upload sends what waited.
 * Answers are queued back to the player's thread, where the deadline timer is handled and the
 * signals are emitted. m_uploadedOn ties the sound to one context, so a new clip, a new volume or
 * a lost connection clears it and the sound is uploaded again.
 */
#include "LexoPlatform/devices/PulseSample.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/scache.h>
#include <pulse/stream.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>

namespace lexo {

namespace {

// The process id and a counter give names such as lexo-4711-1, then lexo-4711-2. The cache is
// shared by the server's clients, and an upload under a name already there would replace that
// sound.
QByteArray uniqueSampleName()
{
    static std::atomic<int> made { 0 };
    return QByteArrayLiteral("lexo-") + QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(++made);
}

} // namespace

PulseSample::PulseSample(std::shared_ptr<PulseConnection> connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_name(uniqueSampleName())
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(PulseConnection::patience);
    connect(&m_deadline, &QTimer::timeout, this, &PulseSample::onOverdue);
    // Registered last, with the timer set up, because the listener may be called as soon as this
    // lock is released.
    const PulseConnection::Lock lock(*m_connection);
    // On libpulse's thread, under the lock.
    m_connection->listen(this, [this] { onConnectionChanged(); });
}

PulseSample::~PulseSample()
{
    // The lock keeps callbacks out while the listener, the operations and the upload are detached,
    // so none of them reaches a destroyed object afterwards. Outcomes already queued to this
    // object are dropped by Qt with it.
    const PulseConnection::Lock lock(*m_connection);
    m_connection->forget(this);
    for (pa_operation *&play : m_plays)
        PulseConnection::cancel(play);
    m_plays.clear();
    dropUpload();
    // The server's cache outlives the connection: the sound leaves it with its player.
    if (uploadedOnCurrent()) {
        if (pa_operation *removal = pa_context_remove_sample(m_uploadedOn, m_name.constData(), nullptr, nullptr))
            pa_operation_unref(removal);
    }
}

void PulseSample::setClip(std::vector<float> samples, int rate, int channels)
{
    const PulseConnection::Lock lock(*m_connection);
    // A negative rate or channel count becomes 0, which makes the specification invalid, so play()
    // throws instead of uploading.
    m_spec = pa_sample_spec { PA_SAMPLE_FLOAT32NE, quint32(std::max(0, rate)), quint8(std::max(0, channels)) };
    m_samples = std::move(samples);
    // The volume is worked into the samples because sendPlay() sends every play at PA_VOLUME_NORM.
    for (float &sample : m_samples)
        sample *= float(m_volume);
    m_uploadedOn = nullptr;
    dropUpload();
}

void PulseSample::setVolume(double volume)
{
    const double next = qBound(0.0, volume, 1.0);
    if (next == m_volume)
        return;
    const PulseConnection::Lock lock(*m_connection);
    // Rescales from the old volume, as the unscaled clip is not kept: a sample stored as 0.4 at
    // volume 0.5 becomes 0.2 at 0.25.
    for (float &sample : m_samples)
        sample = m_volume > 0.0 ? float(sample / m_volume * next) : 0.0f;
    m_volume = next;
    m_uploadedOn = nullptr;
    dropUpload();
}

void PulseSample::play()
{
    bool firstUnanswered = false;
    {
        const PulseConnection::Lock lock(*m_connection);
        if (m_samples.empty() || !pa_sample_spec_valid(&m_spec))
            throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
        pruneOperations();
        if (m_connection->reachForPlay() == PulseConnection::Reach::connecting) {
            // Sent once the connection is made and the sound is with the server (onConnectionChanged).
            ++m_waiting;
        } else if (uploadedOnCurrent()) {
            sendPlay(m_connection->context());
        } else {
            ++m_waiting;
            if (!m_upload)
                upload(m_connection->context());
        }
        // Counts this play and tells whether it must start the timer; with others already out,
        // their deadline covers it too. A send or upload that failed at once has already
        // subtracted its play, so from 0 the count went to -1, returns to 0 here, and the timer
        // stays off.
        firstUnanswered = m_unanswered++ == 0;
    }
    if (firstUnanswered)
        m_deadline.start();
}

bool PulseSample::uploadedOnCurrent() const
{
    pa_context *context = m_connection->context();
    return m_uploadedOn && m_uploadedOn == context && pa_context_get_state(context) == PA_CONTEXT_READY;
}

void PulseSample::onConnectionChanged()
{
    pa_context *context = m_connection->context();
    if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) {
        // Lost, or never made: the sound goes again to whichever server answers next.
        m_uploadedOn = nullptr;
        dropUpload();
        // A context that is still connecting keeps its waiting plays; they fail only when there is
        // no context or it has failed or ended.
        if (!context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            failWaiting(AudioError::Kind::noOutputDevice);
        return;
    }
    // Ready (again): the sound goes to the server now, not at the next key.
    if (!m_samples.empty() && !uploadedOnCurrent() && !m_upload)
        upload(context);
}

void PulseSample::upload(pa_context *context)
{
    m_upload = pa_stream_new(context, m_name.constData(), &m_spec, nullptr);
    if (!m_upload) {
        failWaiting(AudioError::Kind::outputUnavailable);
        return;
    }
    pa_stream_set_state_callback(m_upload, onUploadState, this);
    // The length is in bytes: 1000 samples of four bytes each announce 4000.
    if (pa_stream_connect_upload(m_upload, m_samples.size() * sizeof(float)) < 0) {
        dropUpload();
        failWaiting(PulseConnection::failureOn(context));
    }
}

void PulseSample::onUploadState(pa_stream *stream, void *sample)
{
    auto *self = static_cast<PulseSample *>(sample);
    if (stream != self->m_upload)
        return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        // The whole clip goes in one write. Without a free callback libpulse copies the data, so
        // m_samples may change afterwards.
        pa_stream_write(
            stream, self->m_samples.data(), self->m_samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
        pa_stream_finish_upload(stream);
        return;
    case PA_STREAM_TERMINATED: {
        // The server holds the sound: what waited for it sounds now.
        pa_context *context = pa_stream_get_context(stream);
        self->dropUpload();
        self->m_uploadedOn = context;
        // A waiting play becomes a sent one here; m_unanswered already includes it and is not
        // raised again.
        for (; self->m_waiting > 0; --self->m_waiting)
            self->sendPlay(context);
        return;
    }
    case PA_STREAM_FAILED: {
        pa_context *context = pa_stream_get_context(stream);
        LexoLog::warning(LexoLog::app(), u"A key sound did not reach the sound server: %{public}s",
            { QString::fromUtf8(pa_strerror(pa_context_errno(context))) });
        self->dropUpload();
        self->failWaiting(PulseConnection::failureOn(context));
        return;
    }
    default:
        return;
    }
}

void PulseSample::sendPlay(pa_context *context)
{
    pa_operation *play = pa_context_play_sample(context, m_name.constData(), nullptr, PA_VOLUME_NORM, onPlayed, this);
    if (play) {
        m_plays.push_back(play);
        return;
    }
    // No operation means onPlayed() will not be called, so the play is settled here. The failure
    // is queued because this may run on libpulse's thread, under the lock, while the signal
    // belongs to the player's thread.
    --m_unanswered;
    const AudioError::Kind reason = PulseConnection::failureOn(context);
    QMetaObject::invokeMethod(
        this, [this, reason] { onAnswered(false, reason); }, Qt::QueuedConnection);
}

void PulseSample::onPlayed(pa_context *context, int success, void *sample)
{
    auto *self = static_cast<PulseSample *>(sample);
    if (!success && pa_context_errno(context) == PA_ERR_NOENTITY && self->m_uploadedOn == context
        && pa_context_get_state(context) == PA_CONTEXT_READY) {
        // The server no longer holds the sound (its cache was emptied): sent again, then played.
        self->m_uploadedOn = nullptr;
        // The play goes back to waiting and stays in m_unanswered, so the running deadline still
        // covers it.
        ++self->m_waiting;
        if (!self->m_upload)
            self->upload(context);
        return;
    }
    --self->m_unanswered;
    // On success the reason is only a filler, which onAnswered() ignores.
    const AudioError::Kind reason = success ? AudioError::Kind::outputUnavailable : PulseConnection::failureOn(context);
    QMetaObject::invokeMethod(
        self, [self, success, reason] { self->onAnswered(success != 0, reason); }, Qt::QueuedConnection);
}

// Reports all waiting plays with a single signal: with 5 unanswered, 3 of them waiting, 2 remain
// unanswered and failed is emitted once.
void PulseSample::failWaiting(AudioError::Kind reason)
{
    if (m_waiting == 0)
        return;
    m_unanswered -= m_waiting;
    m_waiting = 0;
    QMetaObject::invokeMethod(
        this, [this, reason] { onAnswered(false, reason); }, Qt::QueuedConnection);
}

void PulseSample::onAnswered(bool success, AudioError::Kind reason)
{
    int unanswered = 0;
    {
        const PulseConnection::Lock lock(*m_connection);
        unanswered = m_unanswered;
    }
    // The server answers: what is still out has its time from now.
    if (unanswered > 0)
        m_deadline.start();
    else
        m_deadline.stop();
    // Emitted after the lock is released, so that a slot does not hold up libpulse's thread.
    if (success)
        Q_EMIT started();
    else
        Q_EMIT failed(reason);
}

void PulseSample::onOverdue()
{
    {
        const PulseConnection::Lock lock(*m_connection);
        // The last answer may have come on libpulse's thread after the timer ran out but before
        // this lock was taken.
        if (m_unanswered == 0)
            return;
        // Plays the server may still take once it goes on; none of them is told again.
        for (pa_operation *&play : m_plays)
            PulseConnection::cancel(play);
        m_plays.clear();
        m_waiting = 0;
        m_unanswered = 0;
        dropUpload();
        m_connection->markSilent();
    }
    Q_EMIT failed(AudioError::Kind::serverNotResponding);
}

// Releases the operations that are finished, since onPlayed() leaves them in m_plays and the list
// would otherwise grow with each play. Running ones stay, so they can still be cancelled.
void PulseSample::pruneOperations()
{
    std::erase_if(m_plays, [](pa_operation *play) {
        if (pa_operation_get_state(play) == PA_OPERATION_RUNNING)
            return false;
        pa_operation_unref(play);
        return true;
    });
}

void PulseSample::dropUpload()
{
    if (!m_upload)
        return;
    // The callback goes first: disconnecting ends in the terminated state, which onUploadState()
    // would take for a completed upload.
    pa_stream_set_state_callback(m_upload, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_upload)))
        pa_stream_disconnect(m_upload);
    pa_stream_unref(m_upload);
    m_upload = nullptr;
}

} // namespace lexo
