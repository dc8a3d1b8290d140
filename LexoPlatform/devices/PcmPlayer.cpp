#include "LexoPlatform/devices/PcmPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <algorithm>

namespace lexo {

qint64 PcmPlayer::Segment::frames(int channels) const
{
    return samples.empty() ? silentFrames : qint64(samples.size()) / channels;
}

PcmPlayer::PcmPlayer(QObject *parent)
    : PcmPlaying(parent)
    , m_connection(PulseConnection::shared())
{
    m_progressTimer.setInterval(progressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &PcmPlayer::readProgress);
    m_clock.start();
}

PcmPlayer::~PcmPlayer()
{
    stop();
}

bool PcmPlayer::outputAvailable()
{
    const std::shared_ptr<PulseConnection> connection = PulseConnection::shared();
    const PulseConnection::Lock lock(*connection);
    return connection->connectedContext() != nullptr;
}

std::unique_ptr<PcmPlaying> PcmPlayer::createIfAvailable()
{
    if (!outputAvailable())
        return nullptr;
    return std::make_unique<PcmPlayer>();
}

void PcmPlayer::load(PcmBuffer clip)
{
    stop();
    m_spec = pa_sample_spec { PA_SAMPLE_FLOAT32NE, quint32(std::max(0, clip.sampleRate)), quint8(clip.channels) };
    m_clip.assign(clip.samples.cbegin(), clip.samples.cend());
}

void PcmPlayer::playFromStart()
{
    stop();
    if (m_clip.empty() || !pa_sample_spec_valid(&m_spec))
        throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
    const PulseConnection::Lock lock(*m_connection);
    // A server that just went away can still look connected until its loop hears of it: a stream that
    // fails on a connection no longer ready is tried once more on a fresh one, so the press reports the
    // missing server (or plays, where a new server already answers) rather than a refused stream.
    for (int attempt = 1;; ++attempt) {
        pa_context *context = m_connection->connectedContext();
        if (!context)
            throw AudioError::noOutputDevice(QStringLiteral("no sound server answers: ") + m_connection->errorString());
        const std::optional<QString> refusal = startStream(context);
        if (!refusal)
            break;
        if (pa_context_get_state(context) == PA_CONTEXT_READY || attempt == 2)
            throw AudioError::outputUnavailable(*refusal);
    }
    // Only now: what the stream passed through while it started is no news of this clip.
    m_active = true;
    const auto clipLength = std::chrono::milliseconds(qint64(m_clip.size()) * 1000 / m_spec.channels / m_spec.rate);
    m_stallWatch.emplace(clipLength, elapsed());
    m_progressTimer.start();
}

std::optional<QString> PcmPlayer::startStream(pa_context *context)
{
    pa_stream *stream = pa_stream_new(context, "Lexo", &m_spec, nullptr);
    if (!stream)
        return QStringLiteral("the sound server refused a stream");
    ++m_play;
    m_feed.segments.clear();
    m_feed.segments.push_back(Segment { m_clip, 0, 0 });
    m_feed.volume = float(m_volume);
    m_feed.writtenBytes = 0;
    m_stream = stream;
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_stream_set_write_callback(stream, onWritable, this);
    const auto bufferBytes = quint32(pa_usec_to_bytes(pa_usec_t(bufferDuration.count()) * 1000, &m_spec));
    const pa_buffer_attr buffer { quint32(-1), bufferBytes, quint32(-1), quint32(-1), quint32(-1) };
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
        | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) < 0
        || !m_connection->waitUntilReady(stream)) {
        const QString reason = m_connection->errorString();
        dropStream();
        return QStringLiteral("the sound stream did not start: ") + reason;
    }
    return std::nullopt;
}

void PcmPlayer::stop()
{
    m_active = false;
    m_progressTimer.stop();
    m_stallWatch.reset();
    const PulseConnection::Lock lock(*m_connection);
    dropStream();
}

void PcmPlayer::setVolume(double volume)
{
    m_volume = qBound(0.0, volume, 1.0);
    const PulseConnection::Lock lock(*m_connection);
    m_feed.volume = float(m_volume);
}

double PcmPlayer::playedSeconds() const
{
    const PulseConnection::Lock lock(*m_connection);
    pa_usec_t played = 0;
    if (!m_stream || pa_stream_get_time(m_stream, &played) < 0)
        return 0.0;
    return double(played) / 1e6;
}

void PcmPlayer::onStreamState(pa_stream *stream, void *player)
{
    auto *self = static_cast<PcmPlayer *>(player);
    self->m_connection->wake();
    if (stream != self->m_stream || PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        return;
    const quint64 play = self->m_play;
    const int error = pa_context_errno(pa_stream_get_context(stream));
    QMetaObject::invokeMethod(
        self, [self, play, error] { self->failClip(play, QString::fromUtf8(pa_strerror(error))); },
        Qt::QueuedConnection);
}

void PcmPlayer::onWritable(pa_stream *stream, size_t bytes, void *player)
{
    static_cast<PcmPlayer *>(player)->feed(stream, bytes);
}

void PcmPlayer::onDrained(pa_stream *stream, int success, void *player)
{
    auto *self = static_cast<PcmPlayer *>(player);
    if (stream != self->m_stream || !success)
        return;
    const quint64 play = self->m_play;
    QMetaObject::invokeMethod(
        self, [self, play] { self->endClip(play); }, Qt::QueuedConnection);
}

void PcmPlayer::feed(pa_stream *stream, size_t bytes)
{
    if (stream != m_stream)
        return;
    const int channels = m_spec.channels;
    const size_t frameBytes = pa_frame_size(&m_spec);
    qint64 frames = qint64(bytes / frameBytes);
    while (frames > 0 && !m_feed.segments.empty()) {
        Segment &segment = m_feed.segments.front();
        const qint64 chunk = std::min(frames, segment.frames(channels) - segment.writtenFrames);
        std::vector<float> &out = m_feed.scratch;
        out.resize(size_t(chunk * channels));
        if (segment.samples.empty()) {
            std::fill(out.begin(), out.end(), 0.0f);
        } else {
            const float *from = segment.samples.data() + segment.writtenFrames * channels;
            std::transform(from, from + out.size(), out.begin(), [this](float s) { return s * m_feed.volume; });
        }
        pa_stream_write(stream, out.data(), out.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
        segment.writtenFrames += chunk;
        m_feed.writtenBytes += qint64(out.size() * sizeof(float));
        frames -= chunk;
        if (segment.writtenFrames >= segment.frames(channels))
            m_feed.segments.pop_front();
    }
    if (m_feed.segments.empty() && !m_drain)
        m_drain = pa_stream_drain(stream, onDrained, this);
}

void PcmPlayer::readProgress()
{
    if (!m_active || !m_stallWatch)
        return;
    qint64 taken = 0;
    {
        const PulseConnection::Lock lock(*m_connection);
        taken = m_feed.writtenBytes;
    }
    if (m_stallWatch->stalled(taken, elapsed()))
        failClip(m_play, QStringLiteral("the sound server took nothing more"));
}

void PcmPlayer::endClip(quint64 play)
{
    if (!m_active || play != m_play)
        return;
    stop();
    Q_EMIT playedBack();
}

void PcmPlayer::failClip(quint64 play, const QString &reason)
{
    if (!m_active || play != m_play)
        return;
    LexoLog::warning(LexoLog::app(), u"The sound stream stopped: %{public}s", { reason });
    stop();
    Q_EMIT playbackFailed();
}

void PcmPlayer::dropStream()
{
    if (m_drain) {
        pa_operation_cancel(m_drain);
        pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_feed.segments.clear();
}

std::chrono::milliseconds PcmPlayer::elapsed() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

} // namespace lexo
