#include "LexoPlatform/devices/PcmPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>

#include <algorithm>
#include <utility>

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
    m_endCheck.setSingleShot(true);
    m_endCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_endCheck, &QTimer::timeout, this, &PcmPlayer::askReadIndex);
    m_lingerTimer.setSingleShot(true);
    m_lingerTimer.setInterval(lingering);
    connect(&m_lingerTimer, &QTimer::timeout, this, [this] {
        const PulseConnection::Lock lock(*m_connection);
        dropLingering();
    });
    m_clock.start();
}

PcmPlayer::~PcmPlayer()
{
    stop();
    const PulseConnection::Lock lock(*m_connection);
    dropStream();
    dropLingering();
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
    scheduleEndCheck(m_clips.front().start);
}

std::optional<QString> PcmPlayer::startStream(pa_context *context)
{
    pa_stream *stream = pa_stream_new(context, "Lexo", &m_spec, nullptr);
    if (!stream)
        return QStringLiteral("the sound server refused a stream");
    ++m_play;
    m_feed = Feed {};
    m_feed.volume = float(m_volume);
    m_feed.endsWhenHeard = m_bufferLength > bufferDuration;
    m_clips.clear();
    m_queuedBytes = 0;
    m_lastReadIndex = -1;
    m_stream = stream;
    queueClip(m_clip, 0);
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_stream_set_write_callback(stream, onWritable, this);
    const auto bufferBytes = quint32(pa_usec_to_bytes(pa_usec_t(m_bufferLength.count()) * 1000, &m_spec));
    const auto startBytes = quint32(pa_usec_to_bytes(pa_usec_t(bufferDuration.count()) * 1000, &m_spec));
    const pa_buffer_attr buffer { quint32(-1), bufferBytes, startBytes, quint32(-1), quint32(-1) };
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

void PcmPlayer::queueClip(std::vector<float> samples, qint64 silentFrames)
{
    // Padding not yet written gives way to the clip.
    if (!m_feed.segments.empty() && m_feed.segments.back().padding) {
        const Segment &padding = m_feed.segments.back();
        m_queuedBytes -= bytesOf(padding.silentFrames - padding.writtenFrames);
        m_feed.segments.pop_back();
    }
    if (silentFrames > 0) {
        m_feed.segments.push_back(Segment { {}, silentFrames, 0, false });
        m_queuedBytes += bytesOf(silentFrames);
    }
    const qint64 frames = qint64(samples.size()) / m_spec.channels;
    m_feed.segments.push_back(Segment { std::move(samples), 0, 0, false });
    m_clips.push_back(ClipSpan { m_queuedBytes, m_queuedBytes + bytesOf(frames) });
    m_queuedBytes += bytesOf(frames);
    feedWhatWasAsked();
}

void PcmPlayer::feedWhatWasAsked()
{
    // What the server asked for while the stream had nothing more goes out now.
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable != size_t(-1) && writable > 0)
        feed(m_stream, writable);
}

void PcmPlayer::queuePadding()
{
    const qint64 frames = qint64(m_bufferLength.count()) * m_spec.rate / 1000;
    m_feed.segments.push_back(Segment { {}, frames, 0, true });
    m_queuedBytes += bytesOf(frames);
    feedWhatWasAsked();
}

bool PcmPlayer::append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore)
{
    if (!m_active || clip.frameCount() == 0 || clip.sampleRate != int(m_spec.rate)
        || clip.channels != int(m_spec.channels))
        return false;
    const PulseConnection::Lock lock(*m_connection);
    if (!m_stream)
        return false;
    const qint64 silentFrames = std::max<qint64>(0, pauseBefore.count()) * m_spec.rate / 1000;
    queueClip(std::vector<float>(clip.samples.cbegin(), clip.samples.cend()), silentFrames);
    return true;
}

qint64 PcmPlayer::bytesOf(qint64 frames) const
{
    return frames * qint64(pa_frame_size(&m_spec));
}

void PcmPlayer::stop()
{
    m_active = false;
    m_progressTimer.stop();
    m_endCheck.stop();
    m_stallWatch.reset();
    const PulseConnection::Lock lock(*m_connection);
    if (m_stream && streamIdle()) {
        // Everything was taken, but the sink may still be playing the last frames: the stream goes
        // a while later. A new stream, not this one, takes the next play: data sent to a stream that
        // ran dry replaces what the sink already mixed, and its first milliseconds were lost.
        dropLingering();
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        m_lingeringStream = std::exchange(m_stream, nullptr);
        m_lingerTimer.start();
        return;
    }
    dropStream();
}

void PcmPlayer::setBufferLength(std::chrono::milliseconds length)
{
    m_bufferLength = std::max(length, bufferDuration);
}

void PcmPlayer::setVolume(double volume)
{
    m_volume = qBound(0.0, volume, 1.0);
    const PulseConnection::Lock lock(*m_connection);
    m_feed.volume = float(m_volume);
}

double PcmPlayer::playedSeconds() const
{
    if (m_clips.empty())
        return 0.0;
    const PulseConnection::Lock lock(*m_connection);
    pa_usec_t played = 0;
    if (!m_stream || pa_stream_get_time(m_stream, &played) < 0)
        return 0.0;
    const pa_usec_t clipStart = pa_bytes_to_usec(quint64(m_clips.front().start), &m_spec);
    return played > clipStart ? double(played - clipStart) / 1e6 : 0.0;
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

void PcmPlayer::feed(pa_stream *stream, size_t bytes)
{
    if (stream != m_stream || m_feed.segments.empty())
        return;
    const int channels = m_spec.channels;
    const size_t frameBytes = pa_frame_size(&m_spec);
    // What the server asked for, and more up to writeAhead past where it last said it had read.
    const pa_timing_info *timing = pa_stream_get_timing_info(stream);
    const qint64 readIndex = timing && !timing->read_index_corrupt ? qint64(timing->read_index) : 0;
    const qint64 ahead = readIndex + bytesOf(qint64(writeAhead.count()) * m_spec.rate / 1000) - m_feed.writtenBytes;
    qint64 frames = std::max(qint64(bytes), ahead) / qint64(frameBytes);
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
    // All of it is with the server: it plays even when less than its prebuffer is there.
    if (m_feed.segments.empty()) {
        if (pa_operation *trigger = pa_stream_trigger(stream, nullptr, nullptr))
            pa_operation_unref(trigger);
    }
}

void PcmPlayer::scheduleEndCheck(qint64 readIndex)
{
    if (m_clips.empty())
        return;
    const qint64 left = std::max<qint64>(0, m_clips.front().end - readIndex);
    const auto wait = std::chrono::milliseconds(qint64(pa_bytes_to_usec(quint64(left), &m_spec) / 1000));
    m_endCheck.start(std::max(wait, std::chrono::milliseconds(2)));
}

void PcmPlayer::askReadIndex()
{
    const PulseConnection::Lock lock(*m_connection);
    if (!m_stream)
        return;
    if (pa_operation *question = pa_stream_update_timing_info(m_stream, onTiming, this))
        pa_operation_unref(question);
    else
        m_endCheck.start(endCheckRetry); // too many questions out: asked again a little later
}

void PcmPlayer::onTiming(pa_stream *stream, int success, void *player)
{
    auto *self = static_cast<PcmPlayer *>(player);
    if (stream != self->m_stream)
        return;
    const quint64 play = self->m_play;
    const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (!timing || timing->read_index_corrupt) {
        // No answer to go by: asked again a little later.
        QMetaObject::invokeMethod(
            self,
            [self, play] {
                if (self->m_active && play == self->m_play)
                    self->m_endCheck.start(endCheckRetry);
            },
            Qt::QueuedConnection);
        return;
    }
    const qint64 readIndex = timing->read_index;
    // With a longer buffer the sink mixes further ahead: what it holds has not been heard yet.
    const qint64 heard
        = readIndex - (self->m_feed.endsWhenHeard ? qint64(pa_usec_to_bytes(timing->sink_usec, &self->m_spec)) : 0);
    QMetaObject::invokeMethod(
        self, [self, play, readIndex, heard] { self->onReadIndex(play, readIndex, heard); }, Qt::QueuedConnection);
}

void PcmPlayer::onReadIndex(quint64 play, qint64 readIndex, qint64 heard)
{
    if (!m_active || play != m_play || m_clips.empty())
        return;
    if (m_clips.front().end > heard) {
        // PipeWire's server reads whole periods: a last clip that ends inside one is read once
        // silence fills the period.
        if (readIndex == m_lastReadIndex) {
            const PulseConnection::Lock lock(*m_connection);
            if (m_feed.segments.empty())
                queuePadding();
        }
        m_lastReadIndex = readIndex;
        scheduleEndCheck(heard);
        return;
    }
    m_lastReadIndex = readIndex;
    m_clips.pop_front();
    if (m_clips.empty()) {
        stop();
    } else {
        // The next one may have been taken already too: asked again at once.
        scheduleEndCheck(heard);
    }
    Q_EMIT playedBack();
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

void PcmPlayer::failClip(quint64 play, const QString &reason)
{
    if (!m_active || play != m_play)
        return;
    LexoLog::warning(LexoLog::app(), u"The sound stream stopped: %{public}s", { reason });
    stop();
    {
        const PulseConnection::Lock lock(*m_connection);
        dropStream();
    }
    Q_EMIT playbackFailed();
}

bool PcmPlayer::streamIdle() const
{
    return m_clips.empty() && m_feed.segments.empty();
}

void PcmPlayer::dropLingering()
{
    if (!m_lingeringStream)
        return;
    pa_stream_disconnect(m_lingeringStream);
    pa_stream_unref(m_lingeringStream);
    m_lingeringStream = nullptr;
}

void PcmPlayer::dropStream()
{
    m_clips.clear();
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
