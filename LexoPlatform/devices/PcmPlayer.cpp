#include "LexoPlatform/devices/PcmPlayer.h"

#include "LexoPlatform/AudioError.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace lexo {

PcmPlayer::PcmPlayer(QObject *parent)
    : PcmPlaying(parent)
{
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
    m_source.close();
    m_source.setData(m_data);
    m_source.open(QIODevice::ReadOnly);
    m_active = true;
    m_sink->start(&m_source);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        m_active = false;
        const int error = int(m_sink->error());
        dropSink();
        throw AudioError::outputUnavailable(QStringLiteral("audio sink did not start (error %1)").arg(error));
    }
}

void PcmPlayer::stop()
{
    m_active = false;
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

void PcmPlayer::onStateChanged()
{
    if (!m_active || !m_sink)
        return;
    const QAudio::State state = m_sink->state();
    if (state == QAudio::IdleState && m_source.atEnd()) {
        m_active = false;
        m_sink->stop();
        Q_EMIT playedBack();
    } else if (state == QAudio::StoppedState) {
        // The device went away while playing: nothing more will be heard of this clip.
        m_active = false;
    }
}

void PcmPlayer::dropSink()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
}

} // namespace lexo
