#include "LexoPlatform/devices/PcmPlayer.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"

#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace lexo {

PcmPlayer::PcmPlayer(QObject *parent)
    : PcmPlaying(parent)
{
    m_progressTimer.setInterval(progressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &PcmPlayer::readProgress);
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_drainTimer, &QTimer::timeout, this, &PcmPlayer::endClip);
    m_clock.start();
}

PcmPlayer::~PcmPlayer()
{
    m_active = false;
    dropSink();
}

bool PcmPlayer::outputAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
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
    QAudioFormat format;
    format.setSampleRate(clip.sampleRate);
    format.setChannelCount(clip.channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (format != m_format)
        dropSink();
    m_format = format;
    m_data = QByteArray(
        reinterpret_cast<const char *>(clip.samples.constData()), clip.samples.size() * qsizetype(sizeof(float)));
}

void PcmPlayer::playFromStart()
{
    stop();
    if (!m_format.isValid())
        throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        throw AudioError::noOutputDevice();
    if (!device.isFormatSupported(m_format))
        throw AudioError::outputUnavailable(QStringLiteral("output does not take %1 Hz, %2 channels")
                                                .arg(m_format.sampleRate())
                                                .arg(m_format.channelCount()));
    if (m_sink && device != m_device)
        dropSink();
    if (!m_sink) {
        m_device = device;
        m_sink = std::make_unique<QAudioSink>(device, m_format);
        connect(m_sink.get(), &QAudioSink::stateChanged, this, &PcmPlayer::onStateChanged);
    }
    m_sink->setVolume(m_volume);
    m_sink->setBufferSize(m_format.bytesForDuration(qint64(bufferDuration.count()) * 1000));
    m_source.close();
    m_source.setData(m_data);
    m_source.open(QIODevice::ReadOnly);
    m_sink->start(&m_source);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        const int error = int(m_sink->error());
        dropSink();
        throw AudioError::outputUnavailable(QStringLiteral("audio sink did not start (error %1)").arg(error));
    }
    // Only now: the states the sink passes through while it starts are no news of this clip.
    m_active = true;
    const auto clipLength = std::chrono::milliseconds(m_format.durationForBytes(qint32(m_data.size())) / 1000);
    m_stallWatch.emplace(clipLength, elapsed());
    m_progressTimer.start();
}

void PcmPlayer::stop()
{
    m_active = false;
    m_progressTimer.stop();
    m_drainTimer.stop();
    m_stallWatch.reset();
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        m_sink->stop();
}

void PcmPlayer::setVolume(double volume)
{
    m_volume = qBound(0.0, volume, 1.0);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

double PcmPlayer::playedSeconds() const
{
    return m_sink ? double(m_sink->processedUSecs()) / 1e6 : 0.0;
}

void PcmPlayer::onStateChanged(QAudio::State state)
{
    if (!m_active || !m_sink)
        return;
    if (state == QAudio::IdleState && m_source.atEnd()) {
        if (m_drainTimer.isActive())
            return;
        // The sink has handed over the last data; stopping it now would drop what the server still
        // holds, the clip's last hundredths of a second.
        const qint64 held = std::max<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
        m_drainTimer.start(std::chrono::milliseconds(m_format.durationForBytes(qint32(held)) / 1000));
    } else if (state == QAudio::StoppedState) {
        failClip(u"The audio sink stopped (error %{public}s)");
    }
}

void PcmPlayer::readProgress()
{
    if (!m_active || !m_sink || !m_stallWatch)
        return;
    if (m_stallWatch->stalled(m_sink->processedUSecs(), elapsed()))
        failClip(u"The audio sink took nothing more (error %{public}s)");
}

void PcmPlayer::endClip()
{
    if (!m_active)
        return;
    stop();
    Q_EMIT playedBack();
}

void PcmPlayer::failClip(QStringView reason)
{
    LexoLog::warning(LexoLog::app(), reason, { QString::number(int(m_sink->error())) });
    stop();
    Q_EMIT playbackFailed();
}

void PcmPlayer::dropSink()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
}

std::chrono::milliseconds PcmPlayer::elapsed() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

} // namespace lexo
