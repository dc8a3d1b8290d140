#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "LexoPlatform/devices/PulseConnection.h"

#include <QLocale>
#include <QTextToSpeech>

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
    stopSpeaking();
    const quint64 utterance = ++m_lastUtterance;
    m_current = utterance;
    m_sawSpeaking = false;
    if (!outputAnswers()) {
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
    if (!m_connection)
        m_connection = PulseConnection::shared();
    const PulseConnection::Lock lock(*m_connection);
    return m_connection->answers();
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
