#include "LexoPlatform/devices/PulseClickStream.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

std::chrono::nanoseconds clickStreamNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

quint32 clickStreamBytes(const pa_sample_spec &spec, std::chrono::milliseconds length)
{
    return quint32(pa_usec_to_bytes(pa_usec_t(std::chrono::microseconds(length).count()), &spec));
}

} // namespace

PulseClickStream::PulseClickStream(std::shared_ptr<PulseConnection> connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(PulseConnection::patience);
    connect(&m_deadline, &QTimer::timeout, this, &PulseClickStream::onOverdue);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleClosing);
    connect(&m_idle, &QTimer::timeout, this, &PulseClickStream::onIdle);
    const PulseConnection::Lock lock(*m_connection);
    // On libpulse's thread, under the lock.
    m_connection->listen(this, [this] { onConnectionChanged(); });
}

PulseClickStream::~PulseClickStream()
{
    const PulseConnection::Lock lock(*m_connection);
    m_connection->forget(this);
    dropStream();
}

void PulseClickStream::setClip(std::vector<float> samples, int rate, int channels)
{
    const PulseConnection::Lock lock(*m_connection);
    m_spec = pa_sample_spec { PA_SAMPLE_FLOAT32NE, quint32(std::max(0, rate)), quint8(std::max(0, channels)) };
    m_samples = std::move(samples);
    for (float &sample : m_samples)
        sample *= float(m_volume);
}

void PulseClickStream::setVolume(double volume)
{
    const double next = qBound(0.0, volume, 1.0);
    if (next == m_volume)
        return;
    const PulseConnection::Lock lock(*m_connection);
    for (float &sample : m_samples)
        sample = m_volume > 0.0 ? float(sample / m_volume * next) : 0.0f;
    m_volume = next;
}

void PulseClickStream::play()
{
    bool firstUnanswered = false;
    {
        const PulseConnection::Lock lock(*m_connection);
        if (m_samples.empty() || !pa_sample_spec_valid(&m_spec))
            throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
        const PulseConnection::Reach reach = m_connection->reachForPlay();
        const std::chrono::nanoseconds now = clickStreamNow();
        m_clicks.push_back(Click { now, -1 });
        firstUnanswered = m_unanswered++ == 0;
        if (reach == PulseConnection::Reach::ready) {
            if (m_stream && !pa_sample_spec_equal(&m_streamSpec, &m_spec))
                dropStream();
            if (!m_stream)
                openStream();
            else if (pa_stream_get_state(m_stream) == PA_STREAM_READY && now - m_timingAskedAt >= timingRefresh)
                refreshTiming(m_stream);
        }
        // While the connection is being made, the stream opens once it is (onConnectionChanged).
    }
    if (firstUnanswered)
        m_deadline.start();
    m_idle.start();
}

bool PulseClickStream::isOpen() const
{
    const PulseConnection::Lock lock(*m_connection);
    return m_stream != nullptr;
}

void PulseClickStream::onConnectionChanged()
{
    pa_context *context = m_connection->context();
    if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) {
        // Lost, or never made: the stream opens again on whichever server answers next.
        dropStream();
        if (!context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            failWaiting(AudioError::Kind::noOutputDevice);
        return;
    }
    // Ready (again): what waited for it sounds now.
    if (m_unanswered > 0 && !m_stream)
        openStream();
}

void PulseClickStream::openStream()
{
    pa_context *context = m_connection->context();
    m_stream = pa_stream_new(context, "Lexo key sound", &m_spec, nullptr);
    if (!m_stream) {
        failWaiting(PulseConnection::failureOn(context));
        return;
    }
    m_streamSpec = m_spec;
    m_writtenFrames = 0;
    m_delay = delay;
    pa_stream_set_state_callback(m_stream, onStreamState, this);
    pa_stream_set_write_callback(m_stream, onWritable, this);
    pa_stream_set_underflow_callback(m_stream, onUnderflow, this);
    // A short buffer taken in short requests: a click is heard soon after its key, and the server's
    // graph wakes no more often than a frame or so (PipeWire runs it at the smallest latency asked).
    pa_buffer_attr attributes {};
    attributes.maxlength = quint32(-1);
    attributes.tlength = clickStreamBytes(m_spec, bufferLength);
    attributes.prebuf = quint32(-1);
    attributes.minreq = clickStreamBytes(m_spec, requestLength);
    attributes.fragsize = quint32(-1);
    // Timing is asked for only now and then (refreshTiming) and interpolated in between: libpulse's
    // automatic updates would ask the server after every write.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        dropStream();
        failWaiting(PulseConnection::failureOn(context));
    }
}

void PulseClickStream::onStreamState(pa_stream *stream, void *clicks)
{
    auto *self = static_cast<PulseClickStream *>(clicks);
    if (stream != self->m_stream)
        return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        self->refreshTiming(stream);
        return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: {
        pa_context *context = pa_stream_get_context(stream);
        LexoLog::warning(LexoLog::app(), u"The key sound's stream ended: %{public}s",
            { QString::fromUtf8(pa_strerror(pa_context_errno(context))) });
        const AudioError::Kind reason = PulseConnection::failureOn(context);
        self->dropStream();
        self->failWaiting(reason);
        return;
    }
    default:
        return;
    }
}

void PulseClickStream::onWritable(pa_stream *stream, size_t bytes, void *clicks)
{
    auto *self = static_cast<PulseClickStream *>(clicks);
    if (stream == self->m_stream)
        self->write(stream, bytes);
}

void PulseClickStream::onUnderflow(pa_stream *stream, void *clicks)
{
    // The server ran out and moved on: where the next frame is heard is asked anew.
    auto *self = static_cast<PulseClickStream *>(clicks);
    if (stream == self->m_stream)
        self->refreshTiming(stream);
}

std::chrono::nanoseconds PulseClickStream::nextFrameHeardAt(pa_stream *stream) const
{
    const std::chrono::nanoseconds now = clickStreamNow();
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &latency, &negative) < 0)
        return now + bufferLength; // no timing yet: the stream holds about its buffer
    const std::chrono::microseconds ahead { qint64(latency) };
    return negative ? now - ahead : now + ahead;
}

void PulseClickStream::write(pa_stream *stream, size_t bytes)
{
    const int channels = m_streamSpec.channels;
    const size_t frameBytes = sizeof(float) * size_t(channels);
    const qint64 frames = qint64(bytes / frameBytes);
    if (frames <= 0)
        return;
    m_mix.assign(size_t(frames) * size_t(channels), 0.0f);
    int placed = 0;
    if (std::any_of(m_clicks.cbegin(), m_clicks.cend(), [](const Click &click) { return click.startFrame < 0; })) {
        const std::chrono::nanoseconds heardAt = nextFrameHeardAt(stream);
        // A server that holds more than the stream asked for (one a loaded machine made raise its
        // latency) moves every click later by as much, so that they keep their spacing.
        m_delay = std::min(std::max(m_delay, heardAt - clickStreamNow() + requestLength + delayMargin),
            std::chrono::nanoseconds(longestDelay));
        for (Click &click : m_clicks) {
            if (click.startFrame >= 0)
                continue;
            // Its place after the stream's next frame; one already due sounds at once.
            const double after = double((click.pressed + m_delay - heardAt).count()) * m_streamSpec.rate / 1e9;
            click.startFrame = m_writtenFrames + std::max<qint64>(0, std::llround(after));
            ++placed;
        }
    }
    const qint64 clipFrames = qint64(m_samples.size()) / channels;
    const qint64 end = m_writtenFrames + frames;
    for (const Click &click : m_clicks) {
        const qint64 from = std::max(click.startFrame, m_writtenFrames);
        const qint64 to = std::min(click.startFrame + clipFrames, end);
        for (qint64 frame = from; frame < to; ++frame) {
            const size_t source = size_t(frame - click.startFrame) * size_t(channels);
            const size_t target = size_t(frame - m_writtenFrames) * size_t(channels);
            for (int channel = 0; channel < channels; ++channel)
                m_mix[target + size_t(channel)] += m_samples[source + size_t(channel)];
        }
    }
    std::erase_if(m_clicks, [clipFrames, end](const Click &click) { return click.startFrame + clipFrames <= end; });
    pa_stream_write(stream, m_mix.data(), size_t(frames) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    m_writtenFrames = end;
    if (!m_clicks.empty() && clickStreamNow() - m_timingAskedAt >= timingRefresh)
        refreshTiming(stream);
    if (placed > 0) {
        m_unanswered -= placed;
        QMetaObject::invokeMethod(
            this, [this, placed] { onAnswered(placed, true, AudioError::Kind::outputUnavailable); },
            Qt::QueuedConnection);
    }
}

void PulseClickStream::refreshTiming(pa_stream *stream)
{
    m_timingAskedAt = clickStreamNow();
    // No callback: libpulse keeps the answer for the stream's latency, and nothing here is named.
    if (pa_operation *update = pa_stream_update_timing_info(stream, nullptr, nullptr))
        pa_operation_unref(update);
}

void PulseClickStream::failWaiting(AudioError::Kind reason)
{
    const auto waiting = std::erase_if(m_clicks, [](const Click &click) { return click.startFrame < 0; });
    if (waiting == 0)
        return;
    m_unanswered -= int(waiting);
    QMetaObject::invokeMethod(
        this, [this, reason] { onAnswered(0, false, reason); }, Qt::QueuedConnection);
}

void PulseClickStream::dropStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    // What was placed in it went with it; what waits takes the next stream.
    std::erase_if(m_clicks, [](const Click &click) { return click.startFrame >= 0; });
}

void PulseClickStream::onAnswered(int placed, bool success, AudioError::Kind reason)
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
    if (!success) {
        Q_EMIT failed(reason);
        return;
    }
    for (int click = 0; click < placed; ++click)
        Q_EMIT started();
}

void PulseClickStream::onOverdue()
{
    {
        const PulseConnection::Lock lock(*m_connection);
        if (m_unanswered == 0)
            return;
        // Plays the server may still take once it goes on: none of them is told again, and the
        // stream is opened anew once it answers.
        m_clicks.clear();
        m_unanswered = 0;
        dropStream();
        m_connection->markSilent();
    }
    Q_EMIT failed(AudioError::Kind::serverNotResponding);
}

void PulseClickStream::onIdle()
{
    const PulseConnection::Lock lock(*m_connection);
    if (!m_clicks.empty()) {
        m_idle.start();
        return;
    }
    dropStream();
}

} // namespace lexo
