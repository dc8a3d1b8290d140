#include "LexoPlatform/StretchingMediaPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/TempoStretcher.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lexo {

StretchingMediaPlayer::StretchingMediaPlayer(std::unique_ptr<PcmPlaying> output, QObject *parent)
    : MediaPlaying(parent)
    , m_output(std::move(output))
    , m_preparer([this](quint64 ticket, ClipPreparer::Clip clip) { onNextPrepared(ticket, std::move(clip)); })
{
    connect(m_output.get(), &PcmPlaying::playedBack, this, &StretchingMediaPlayer::onPlayedBack);
    connect(m_output.get(), &PcmPlaying::playbackFailed, this, &StretchingMediaPlayer::onOutputFailed);
}

StretchingMediaPlayer::~StretchingMediaPlayer() = default;

void StretchingMediaPlayer::setSource(const QUrl &file)
{
    m_output->stop();
    m_next.reset();
    m_advanced = false;
    const quint64 serial = ++m_sourceSerial;
    m_source = file;
    m_audio = {};
    m_loaded = false;
    m_playing = false;
    m_waiting = false;
    m_position = 0;
    m_segmentStart = 0;
    if (file.isEmpty())
        return;
    try {
        m_audio = Mp3Decoder::decodeFile(file.toLocalFile());
        m_loaded = m_audio.frameCount() > 0;
    } catch (const AudioError &) {
        m_loaded = false;
    }
    if (!m_loaded) {
        // Reported after the caller has finished setting up this item, as a player reports a
        // failed load later.
        QTimer::singleShot(0, this, [this, serial] {
            if (serial == m_sourceSerial)
                Q_EMIT loadFailed();
        });
    }
}

QUrl StretchingMediaPlayer::source() const
{
    return m_source;
}

void StretchingMediaPlayer::play()
{
    setRate(1.0f);
}

void StretchingMediaPlayer::pause()
{
    if (!m_playing)
        return;
    m_position = positionFrames();
    m_playing = false;
    m_waiting = false;
    m_next.reset();
    m_output->stop();
}

float StretchingMediaPlayer::rate() const
{
    return m_playing ? m_rate : 0.0f;
}

void StretchingMediaPlayer::setRate(float rate)
{
    if (!(rate > 0.0f)) {
        pause();
        return;
    }
    if (m_playing)
        m_position = positionFrames();
    m_rate = rate;
    if (m_loaded && m_position >= m_audio.frameCount())
        return; // stays paused on the end of its file
    m_playing = true;
    startFromPosition();
}

TimeControlStatus StretchingMediaPlayer::timeControlStatus() const
{
    if (!m_playing)
        return TimeControlStatus::paused;
    return m_waiting ? TimeControlStatus::waitingToPlayAtSpecifiedRate : TimeControlStatus::playing;
}

bool StretchingMediaPlayer::isOutputUnavailable() const
{
    // A loaded file waits only for an output that did not start.
    return m_playing && m_waiting && m_loaded;
}

qint64 StretchingMediaPlayer::positionFrames() const
{
    if (!m_playing || m_waiting)
        return m_position;
    const double advanced = m_output->playedSeconds() * m_audio.sampleRate * double(m_rate);
    return std::min(m_audio.frameCount(), m_segmentStart + qint64(std::llround(advanced)));
}

void StretchingMediaPlayer::startFromPosition()
{
    m_output->stop();
    m_next.reset();
    m_waiting = true;
    if (!m_loaded)
        return; // a file that failed to load never plays
    PcmBuffer rest { m_audio.sampleRate, m_audio.channels, m_audio.samples.mid(m_position * m_audio.channels) };
    m_output->load(TempoStretcher::changeTempo(rest, double(m_rate)));
    m_segmentStart = m_position;
    try {
        m_output->playFromStart();
        m_waiting = false;
    } catch (const AudioError &error) {
        // No output device: keep waiting, as a player without an audio route does.
        m_outputFailure = error.kind();
        reportOutputLost();
    }
}

void StretchingMediaPlayer::reportOutputLost()
{
    // After the call that started the play has returned, as the loss of a playing file comes.
    QTimer::singleShot(0, this, [this, serial = m_sourceSerial] {
        if (serial == m_sourceSerial && isOutputUnavailable())
            Q_EMIT outputLost();
    });
}

void StretchingMediaPlayer::onOutputFailed(AudioError::Kind reason)
{
    if (!m_playing || m_waiting)
        return;
    m_outputFailure = reason;
    // The output went away under the clip: it waits for an output as one that could not start does,
    // and plays its part again from where that began when asked to play.
    m_position = m_segmentStart;
    m_waiting = true;
    m_next.reset();
    reportOutputLost();
}

void StretchingMediaPlayer::setNextSource(const QUrl &file, std::chrono::milliseconds pause)
{
    m_next.reset();
    if (!m_playing || m_waiting || !m_loaded || file.isEmpty())
        return;
    m_next = Next { file, pause, ++m_nextTicket, false, {} };
    m_preparer.prepare(m_next->ticket, file, double(m_rate));
}

void StretchingMediaPlayer::onNextPrepared(quint64 ticket, ClipPreparer::Clip clip)
{
    m_answeredTicket = ticket;
    if (!m_next || m_next->ticket != ticket)
        return; // dropped meanwhile
    if (!m_playing || m_waiting || clip.decoded.frameCount() == 0 || !m_output->append(clip.stretched, m_next->pause)) {
        // Not joined: the file is loaded on its own when its turn comes, and a broken one fails then.
        m_next.reset();
        return;
    }
    m_next->joined = true;
    m_next->decoded = std::move(clip.decoded);
}

void StretchingMediaPlayer::onPlayedBack()
{
    if (!m_playing)
        return;
    if (m_next && m_next->joined) {
        // The output goes on into the next file: it is the loaded one from its first frame.
        Next next = std::move(*m_next);
        m_next.reset();
        ++m_sourceSerial;
        m_source = next.file;
        m_audio = std::move(next.decoded);
        m_loaded = true;
        m_position = 0;
        m_segmentStart = 0;
        m_advanced = true;
        Q_EMIT endOfMedia();
        return;
    }
    m_next.reset();
    m_advanced = false;
    m_playing = false;
    m_waiting = false;
    m_position = m_audio.frameCount();
    Q_EMIT endOfMedia();
}

} // namespace lexo
