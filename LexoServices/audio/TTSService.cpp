/*
 * Speaks one text at a time through the platform synthesiser and passes its signals on as this
 * object's own. Commands go straight to the synthesiser, while its signals come back queued and
 * count only when their id equals m_currentUtterance.
 */
#include "LexoServices/audio/TTSService.h"

#include "LexoPlatform/SpeechSynthesizing.h"

namespace lexo {

TTSService::TTSService(SpeechSynthesizing &synthesizer, QObject *parent)
    : SystemSpeaking(parent)
    , m_synthesizer(synthesizer)
{
    // Queued: the end is handled later on this thread, after whatever call stopped the utterance.
    connect(
        &m_synthesizer, &SpeechSynthesizing::utteranceEnded, this, &TTSService::onUtteranceEnded, Qt::QueuedConnection);
    connect(
        &m_synthesizer, &SpeechSynthesizing::outputUnavailable, this,
        [this](quint64 utterance) {
            if (m_currentUtterance == utterance)
                Q_EMIT outputUnavailable(utterance);
        },
        Qt::QueuedConnection);
}

TTSService::~TTSService() = default;

void TTSService::speak(const QString &text, const QString &language)
{
    if (text.isEmpty())
        return;
    if (m_currentUtterance)
        m_synthesizer.stopSpeaking();
    const QString voice = language == u"en-GB" ? QStringLiteral("en-GB") : QStringLiteral("en-US");
    m_currentUtterance = m_synthesizer.speak(text, voice);
}

void TTSService::stop()
{
    // The id stays set: onUtteranceEnded() needs it to match before it emits finished().
    if (m_currentUtterance)
        m_synthesizer.stopSpeaking();
}

void TTSService::onUtteranceEnded(quint64 utterance)
{
    if (m_currentUtterance != utterance)
        return; // an utterance replaced by a newer one
    // Cleared before the signal, so the id of a text that a slot starts from finished() is not
    // wiped afterwards.
    m_currentUtterance.reset();
    Q_EMIT finished(utterance);
}

} // namespace lexo
