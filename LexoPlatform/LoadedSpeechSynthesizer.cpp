/*
 * Passes utterances to a synthesiser from the sound library, made by the first speak() that can
 * get it, and repeats its signals as its own. Without one, speak() numbers the utterance itself
 * and reports it as ended. stopSpeaking() never makes a synthesiser.
 */
#include "LexoPlatform/LoadedSpeechSynthesizer.h"

#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/SoundDevices.h"

namespace lexo {

LoadedSpeechSynthesizer::LoadedSpeechSynthesizer(DeviceLibrary &library, QObject *parent)
    : SpeechSynthesizing(parent)
    , m_library(library)
{
}

LoadedSpeechSynthesizer::~LoadedSpeechSynthesizer() = default;

SpeechSynthesizing *LoadedSpeechSynthesizer::synthesizer()
{
    if (m_synthesizer)
        return m_synthesizer.get();
    const SoundDevices *devices = m_library.devices<SoundDevices>();
    if (!devices)
        return nullptr;
    m_synthesizer = devices->makeSpeechSynthesizer();
    // Connected before speak() is forwarded, so signals sent during the first utterance's call are
    // passed on too.
    connect(m_synthesizer.get(), &SpeechSynthesizing::utteranceEnded, this, &SpeechSynthesizing::utteranceEnded);
    connect(m_synthesizer.get(), &SpeechSynthesizing::outputUnavailable, this, &SpeechSynthesizing::outputUnavailable);
    return m_synthesizer.get();
}

quint64 LoadedSpeechSynthesizer::speak(const QString &text, const QString &languageCode)
{
    if (SpeechSynthesizing *engine = synthesizer())
        return engine->speak(text, languageCode);
    // A library that failed is not tried again, so these numbers never meet a synthesiser's.
    const quint64 utterance = ++m_lastRefused;
    // Both signals go out before the number is returned: a directly connected listener hears of
    // utterance 1 before the caller knows its number.
    Q_EMIT outputUnavailable(utterance);
    Q_EMIT utteranceEnded(utterance);
    return utterance;
}

void LoadedSpeechSynthesizer::stopSpeaking()
{
    if (m_synthesizer)
        m_synthesizer->stopSpeaking();
}

} // namespace lexo
