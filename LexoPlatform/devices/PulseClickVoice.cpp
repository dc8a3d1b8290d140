/*
 * Counts the plays asked for while the connection is being made and, once the server is known,
 * hands each one to a PulseClickStream or a PulseSample created at its first need. Clip and volume
 * are kept here as well, so a player created later starts with the current ones. Calls, the timer
 * and the queued connection news run on this object's thread. The connection's lock is held around
 * calls into the connection and released before a player is asked to play.
 */
#include "LexoPlatform/devices/PulseClickVoice.h"

#include "LexoPlatform/devices/PulseClickStream.h"
#include "LexoPlatform/devices/PulseConnection.h"
#include "LexoPlatform/devices/PulseSample.h"

namespace lexo {

PulseClickVoice::PulseClickVoice(std::shared_ptr<PulseConnection> connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(PulseConnection::patience);
    connect(&m_deadline, &QTimer::timeout, this, &PulseClickVoice::onOverdue);
    const PulseConnection::Lock lock(*m_connection);
    // On libpulse's thread, under the lock: the news goes to this object's thread, which looks at
    // where the connection stands once it takes it.
    m_connection->listen(
        this, [this] { QMetaObject::invokeMethod(this, &PulseClickVoice::onConnectionChanged, Qt::QueuedConnection); });
}

// Listeners are called with the lock held, so once forget() returns no callback can still be using
// this object. News already queued for it is dropped by Qt along with the receiver.
PulseClickVoice::~PulseClickVoice()
{
    const PulseConnection::Lock lock(*m_connection);
    m_connection->forget(this);
}

void PulseClickVoice::setClip(std::vector<float> samples, int rate, int channels)
{
    m_samples = std::move(samples);
    m_rate = rate;
    m_channels = channels;
    // Both players can exist once the server's kind has changed between connections, so each one
    // made so far gets the clip.
    if (m_sample)
        m_sample->setClip(m_samples, m_rate, m_channels);
    if (m_stream)
        m_stream->setClip(m_samples, m_rate, m_channels);
}

void PulseClickVoice::setVolume(double volume)
{
    m_volume = volume;
    if (m_sample)
        m_sample->setVolume(m_volume);
    if (m_stream)
        m_stream->setVolume(m_volume);
}

void PulseClickVoice::play()
{
    if (m_samples.empty())
        throw AudioError::outputUnavailable(QStringLiteral("no clip loaded"));
    bool pipeWire = false;
    {
        const PulseConnection::Lock lock(*m_connection);
        // Asking also starts a connection where there is none. Three plays during one connecting
        // give a count of 3 and one deadline, measured from the first.
        if (m_connection->reachForPlay() == PulseConnection::Reach::connecting) {
            // Which server answers is known once the connection is made (onConnectionChanged).
            if (m_waiting++ == 0)
                m_deadline.start();
            return;
        }
        pipeWire = m_connection->onPipeWire();
    }
    playOn(pipeWire);
}

void PulseClickVoice::playOn(bool pipeWire)
{
    if (pipeWire) {
        if (!m_stream) {
            m_stream = std::make_unique<PulseClickStream>(m_connection);
            m_stream->setClip(m_samples, m_rate, m_channels);
            m_stream->setVolume(m_volume);
            connect(m_stream.get(), &PulseClickStream::started, this, &PulseClickVoice::started);
            connect(m_stream.get(), &PulseClickStream::failed, this, &PulseClickVoice::failed);
        }
        m_stream->play();
        return;
    }
    if (!m_sample) {
        m_sample = std::make_unique<PulseSample>(m_connection);
        m_sample->setVolume(m_volume);
        m_sample->setClip(m_samples, m_rate, m_channels);
        connect(m_sample.get(), &PulseSample::started, this, &PulseClickVoice::started);
        connect(m_sample.get(), &PulseSample::failed, this, &PulseClickVoice::failed);
    }
    m_sample->play();
}

void PulseClickVoice::onConnectionChanged()
{
    if (m_waiting == 0)
        return;
    PulseConnection::Reach reach = PulseConnection::Reach::none;
    bool pipeWire = false;
    {
        const PulseConnection::Lock lock(*m_connection);
        reach = m_connection->standing();
        pipeWire = reach == PulseConnection::Reach::ready && m_connection->onPipeWire();
    }
    switch (reach) {
    case PulseConnection::Reach::connecting:
    case PulseConnection::Reach::silent:
        // Still being made, or held up: the plays wait on, for their deadline at most.
        return;
    case PulseConnection::Reach::ready:
        break;
    case PulseConnection::Reach::none:
        m_waiting = 0;
        m_deadline.stop();
        // One signal stands for the whole group of waiting plays, however many there were.
        Q_EMIT failed(AudioError::Kind::noOutputDevice);
        return;
    }
    // Taken and cleared before the loop, so that a play asked for by a slot of the signals below
    // starts a fresh count instead of being wiped.
    const int waiting = m_waiting;
    m_waiting = 0;
    m_deadline.stop();
    for (int play = 0; play < waiting; ++play) {
        try {
            // Caught for each play: with 3 waiting, a first one that throws still leaves the other
            // 2 their turn.
            playOn(pipeWire);
        } catch (const AudioError &error) {
            Q_EMIT failed(error.kind());
        }
    }
}

void PulseClickVoice::onOverdue()
{
    if (m_waiting == 0)
        return;
    m_waiting = 0;
    {
        const PulseConnection::Lock lock(*m_connection);
        // From here reachForPlay() throws for new plays until the server answers.
        m_connection->markSilent();
    }
    Q_EMIT failed(AudioError::Kind::serverNotResponding);
}

} // namespace lexo
