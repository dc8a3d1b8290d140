#include "LexoPlatform/devices/PcmPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/devices/PulseClickVoice.h"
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
    m_startDeadline.setSingleShot(true);
    m_startDeadline.setInterval(PulseConnection::patience);
    connect(&m_startDeadline, &QTimer::timeout, this, &PcmPlayer::onStartOverdue);
    m_clock.start();
    const PulseConnection::Lock lock(*m_connection);
    m_connection->listen(this, [this] {
        // On libpulse's thread: the news goes to the player's.
        QMetaObject::invokeMethod(this, &PcmPlayer::onConnectionChanged, Qt::QueuedConnection);
    });
}

PcmPlayer::~PcmPlayer()
{
    stop();
    const PulseConnection::Lock lock(*m_connection);
    m_connection->forget(this);
    dropStream();
    dropLingering();
}

bool PcmPlayer::outputAvailable()
{
    const std::shared_ptr<PulseConnection> connection = PulseConnection::shared();
    const PulseConnection::Lock lock(*connection);
    return connection->waitUntilSettled() == PulseConnection::Reach::ready;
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
    if (m_clicks)
        m_clicks->setClip(m_clip, int(m_spec.rate), int(m_spec.channels));
}

void PcmPlayer::playAsClicks()
{
    if (m_clicks)
        return;
    m_clicks = std::make_unique<PulseClickVoice>(m_connection);
    m_clicks->setVolume(m_volume);
    if (!m_clip.empty())
        m_clicks->setClip(m_clip, int(m_spec.rate), int(m_spec.channels));
    connect(m_clicks.get(), &PulseClickVoice::started, this, &PcmPlaying::started);
    connect(m_clicks.get(), &PulseClickVoice::failed, this, &PcmPlaying::playbackFailed);
}

void PcmPlayer::playFromStart()
{
    if (m_clicks) {
        m_clicks->play();
        return;
    }
    stop();
    if (m_clip.empty() || !pa_sample_spec_valid(&m_spec))
        throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
    const PulseConnection::Lock lock(*m_connection);
    ++m_play;
    m_feed = Feed {};
    m_feed.volume = float(m_volume);
    m_feed.endsWhenHeard = m_bufferLength > bufferDuration;
    m_clips.clear();
    m_queuedBytes = 0;
    m_lastReadIndex = -1;
    m_retried = false;
    queueClip(m_clip, 0);
    if (const std::optional<AudioError> refused = startWhenReachable()) {
        dropStream();
        throw *refused;
    }
    m_active = true;
    m_startDeadline.start();
}

std::optional<AudioError> PcmPlayer::startWhenReachable()
{
    switch (m_connection->reach()) {
    case PulseConnection::Reach::connecting:
        return std::nullopt;
    case PulseConnection::Reach::silent:
        return AudioError::serverNotResponding();
    case PulseConnection::Reach::none:
        return AudioError::noOutputDevice(QStringLiteral("no sound server answers: ") + m_connection->errorString());
    case PulseConnection::Reach::ready:
        break;
    }
    pa_context *context = m_connection->context();
    const std::optional<QString> refusal = openStream(context);
    if (!refusal)
        return std::nullopt;
    // A server that just went away can still look connected until its loop hears of it: a stream
    // refused on a connection no longer ready is tried once more on a fresh one.
    if (pa_context_get_state(context) != PA_CONTEXT_READY && !m_retried) {
        m_retried = true;
        return startWhenReachable();
    }
    return AudioError::outputUnavailable(*refusal);
}

std::optional<QString> PcmPlayer::openStream(pa_context *context)
{
    pa_stream *stream = pa_stream_new(context, "Lexo", &m_spec, nullptr);
    if (!stream)
        return QStringLiteral("the sound server refused a stream");
    m_stream = stream;
    pa_stream_set_state_callback(stream, onStreamState, this);
    pa_stream_set_write_callback(stream, onWritable, this);
    pa_stream_set_latency_update_callback(stream, onTimingAnswered, this);
    const auto bufferBytes = quint32(pa_usec_to_bytes(pa_usec_t(m_bufferLength.count()) * 1000, &m_spec));
    const auto startBytes = quint32(pa_usec_to_bytes(pa_usec_t(bufferDuration.count()) * 1000, &m_spec));
    const pa_buffer_attr buffer { quint32(-1), bufferBytes, startBytes, quint32(-1), quint32(-1) };
    // libpulse's own timing questions start again after every write, seven in its first tenth of a
    // second: a round's stream, written once per clip, asks at its clips' ends (askReadIndex) and once
    // a second (refreshTiming), and its clock is interpolated from those answers in between.
    const auto timingUpdates = m_feed.endsWhenHeard ? 0 : PA_STREAM_AUTO_TIMING_UPDATE;
    const auto flags = pa_stream_flags_t(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | timingUpdates | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        closeStream();
        return QStringLiteral("the sound stream did not start: ") + reason;
    }
    return std::nullopt;
}

void PcmPlayer::onConnectionChanged()
{
    // Only a play still waiting for the connection (no stream yet) takes the news.
    if (!m_active || m_started)
        return;
    std::optional<AudioError> refused;
    {
        const PulseConnection::Lock lock(*m_connection);
        if (m_stream)
            return;
        refused = startWhenReachable();
    }
    if (refused)
        failClip(m_play, refused->kind(), refused->detail());
}

void PcmPlayer::onStreamReady(quint64 play)
{
    if (!m_active || play != m_play || m_started)
        return;
    m_started = true;
    m_startDeadline.stop();
    const auto clipLength = std::chrono::milliseconds(qint64(m_clip.size()) * 1000 / m_spec.channels / m_spec.rate);
    m_stallWatch.emplace(clipLength, elapsed());
    m_progressTimer.start();
    scheduleEndCheck(m_clips.empty() ? 0 : m_clips.front().start);
    {
        const PulseConnection::Lock lock(*m_connection);
        m_feed.answeredAt = elapsed();
        refreshTiming();
    }
    Q_EMIT started();
}

void PcmPlayer::onStreamFailed(quint64 play, const QString &reason, bool connectionLost)
{
    if (!m_active || play != m_play)
        return;
    if (!m_started && connectionLost && !m_retried) {
        // The stream was asked for on a connection that was going: once more on a fresh one.
        m_retried = true;
        std::optional<AudioError> refused;
        {
            const PulseConnection::Lock lock(*m_connection);
            closeStream();
            refused = startWhenReachable();
        }
        if (refused)
            failClip(play, refused->kind(), refused->detail());
        return;
    }
    failClip(play, connectionLost ? AudioError::Kind::noOutputDevice : AudioError::Kind::outputUnavailable, reason);
}

void PcmPlayer::onStartOverdue()
{
    if (!m_active || m_started)
        return;
    {
        const PulseConnection::Lock lock(*m_connection);
        m_connection->markSilent();
    }
    failClip(m_play, AudioError::Kind::serverNotResponding,
        QStringLiteral("the sound server made no stream ready within %1 ms").arg(PulseConnection::patience.count()));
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
    // Also while the stream is still being made: it takes the whole feed once ready.
    const PulseConnection::Lock lock(*m_connection);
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
    m_started = false;
    m_startDeadline.stop();
    m_progressTimer.stop();
    m_endCheck.stop();
    m_stallWatch.reset();
    const PulseConnection::Lock lock(*m_connection);
    if (m_stream && streamIdle()) {
        // Everything was taken, but the sink may still be playing the last frames: the stream goes
        // a while later. A new stream, not this one, takes the next play: data sent to a stream that
        // ran dry replaces what the sink already mixed, and its first milliseconds were lost.
        dropLingering();
        PulseConnection::cancel(m_readIndexQuestion);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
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
    if (m_clicks)
        m_clicks->setVolume(m_volume);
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
    if (stream != self->m_stream)
        return;
    const quint64 play = self->m_play;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        QMetaObject::invokeMethod(
            self, [self, play] { self->onStreamReady(play); }, Qt::QueuedConnection);
        return;
    }
    if (PA_STREAM_IS_GOOD(state))
        return;
    pa_context *context = pa_stream_get_context(stream);
    const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
    const bool connectionLost = pa_context_get_state(context) != PA_CONTEXT_READY;
    QMetaObject::invokeMethod(
        self, [self, play, reason, connectionLost] { self->onStreamFailed(play, reason, connectionLost); },
        Qt::QueuedConnection);
}

void PcmPlayer::onTimingAnswered(pa_stream *stream, void *player)
{
    auto *self = static_cast<PcmPlayer *>(player);
    if (stream == self->m_stream)
        self->m_feed.answeredAt = self->elapsed();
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
    if (!m_stream || m_readIndexQuestion)
        return; // a question still out brings the next check with its answer
    // Kept until answered, and cancelled with the stream: libpulse must not call back into a player
    // that dropped its stream (or is gone).
    m_readIndexQuestion = pa_stream_update_timing_info(m_stream, onTiming, this);
    if (!m_readIndexQuestion)
        m_endCheck.start(endCheckRetry); // too many questions out: asked again a little later
}

void PcmPlayer::refreshTiming()
{
    if (!m_stream || !m_feed.endsWhenHeard)
        return;
    // No callback: the answer only updates what pa_stream_get_time and feed() read.
    if (pa_operation *question = pa_stream_update_timing_info(m_stream, nullptr, nullptr))
        pa_operation_unref(question);
}

void PcmPlayer::onTiming(pa_stream *stream, int success, void *player)
{
    auto *self = static_cast<PcmPlayer *>(player);
    if (self->m_readIndexQuestion) {
        pa_operation_unref(self->m_readIndexQuestion);
        self->m_readIndexQuestion = nullptr;
    }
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
        // silence fills the period. Only behind the last one: a clip queued after it fills the period
        // itself, so a read index that stood still there was only a server not yet round to read (a
        // loaded machine), and padding, written ahead at once, put up to two seconds of silence before
        // the next clip appended.
        if (readIndex == m_lastReadIndex && m_clips.size() == 1) {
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
    std::chrono::milliseconds answeredAt { 0 };
    {
        const PulseConnection::Lock lock(*m_connection);
        taken = m_feed.writtenBytes;
        answeredAt = m_feed.answeredAt;
        refreshTiming();
    }
    if (!m_stallWatch->stalled(taken, elapsed()))
        return;
    // A server held up or hung answers nothing either; one that still answers has an output that
    // plays nothing.
    if (elapsed() - answeredAt >= silentServer)
        failClip(m_play, AudioError::Kind::serverNotResponding, QStringLiteral("the sound server stopped answering"));
    else
        failClip(m_play, AudioError::Kind::outputUnavailable, QStringLiteral("the sound server took nothing more"));
}

void PcmPlayer::failClip(quint64 play, AudioError::Kind kind, const QString &reason)
{
    if (!m_active || play != m_play)
        return;
    LexoLog::warning(LexoLog::app(), u"The sound stream stopped: %{public}s", { reason });
    stop();
    {
        const PulseConnection::Lock lock(*m_connection);
        dropStream();
    }
    Q_EMIT playbackFailed(kind);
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
    m_feed.segments.clear();
    closeStream();
}

void PcmPlayer::closeStream()
{
    PulseConnection::cancel(m_readIndexQuestion);
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

std::chrono::milliseconds PcmPlayer::elapsed() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

} // namespace lexo
