#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include <QByteArray>
#include <QLocale>
#include <QTextToSpeech>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lexo {

SpeechSynthesizer::SpeechSynthesizer(QObject *parent)
    : SpeechSynthesizing(parent)
{
}

QTextToSpeech *SpeechSynthesizer::engine()
{
    // Started with the first utterance: loading the engine and its voices slows the application's
    // start, and most sessions never speak through it.
    if (m_engine)
        return m_engine;
    m_engine = new QTextToSpeech(this);
    // The default engine (speech-dispatcher) needs its daemon; without it, take the next engine that
    // starts, such as flite, which speaks offline.
    if (m_engine->state() == QTextToSpeech::Error) {
        const QString failed = m_engine->engine();
        const QStringList engines = QTextToSpeech::availableEngines();
        for (const QString &name : engines) {
            if (name != failed && m_engine->setEngine(name) && m_engine->state() != QTextToSpeech::Error)
                break;
        }
    }
    connect(m_engine, &QTextToSpeech::stateChanged, this,
        [this](QTextToSpeech::State state) { onStateChanged(int(state)); });
    return m_engine;
}

SpeechSynthesizer::~SpeechSynthesizer() = default;

quint64 SpeechSynthesizer::speak(const QString &text, const QString &languageCode)
{
    // Asked before the engine is stopped, so that the stop and the next text reach it together: the
    // flite engine drops its sink on its own thread when a text arrives while it takes in a stop.
    const bool heard = outputAnswers();
    stopSpeaking();
    const quint64 utterance = ++m_lastUtterance;
    m_current = utterance;
    m_sawSpeaking = false;
    if (!heard) {
        // Nothing would be heard, and an in-process engine (flite) opening its sink on no sound
        // server, or on one that went away, crashes: the engine is not even started.
        endCurrent();
        return utterance;
    }
    QTextToSpeech *speech = engine();
    speech->setLocale(QLocale(languageCode));
    speech->setRate(0.0);
    speech->setPitch(0.0);
    speech->say(text);
    if (speech->state() == QTextToSpeech::Error && m_current == utterance)
        endCurrent(); // no engine, or it refused the text: nothing will ever be heard
    return utterance;
}

bool SpeechSynthesizer::outputAnswers()
{
    // Whether a sound server listens at the address libpulse would use, asked of its socket alone: a
    // client connection of our own beside the engine's makes the flite engine crash when it drops its
    // sink for the next text.
    QByteArray address = qgetenv("PULSE_SERVER");
    if (address.startsWith("unix:"))
        address = address.mid(5);
    if (address.isEmpty()) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        address = runtime + "/pulse/native";
    }
    if (!address.startsWith('/'))
        return true; // a network server: the engine finds out for itself
    sockaddr_un socketAddress {};
    if (std::size_t(address.size()) >= sizeof(socketAddress.sun_path))
        return false;
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, address.constData(), std::size_t(address.size()));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const bool listens
        = ::connect(socketFd, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof(socketAddress)) == 0;
    ::close(socketFd);
    return listens;
}

void SpeechSynthesizer::stopSpeaking()
{
    if (m_current == 0)
        return;
    const quint64 stopped = m_current;
    m_current = 0; // a Ready caused by stopping is not a finish of the next utterance
    if (m_engine)
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    Q_EMIT utteranceEnded(stopped);
}

void SpeechSynthesizer::onStateChanged(int state)
{
    if (m_current == 0)
        return;
    switch (QTextToSpeech::State(state)) {
    case QTextToSpeech::Speaking:
        m_sawSpeaking = true;
        break;
    case QTextToSpeech::Ready:
        if (m_sawSpeaking)
            endCurrent();
        break;
    case QTextToSpeech::Error:
        endCurrent();
        break;
    case QTextToSpeech::Paused:
        break;
    }
}

void SpeechSynthesizer::endCurrent()
{
    const quint64 ended = m_current;
    m_current = 0;
    Q_EMIT utteranceEnded(ended);
}

} // namespace lexo
