#pragma once

#include "LexoPlatform/SpeechSynthesizing.h"

#include <memory>

class QTextToSpeech;

namespace lexo {

// SpeechSynthesizing over Qt TextToSpeech: the system's default engine (speech-dispatcher), or the
// first other engine that starts (flite) when the default cannot; the engine starts with the first
// utterance, and only while a sound server answers.
// Qt 6.4 reports only engine states, so the utterance in flight is tracked here: it ends when the
// engine returns to Ready after having spoken, or at once when stopped or when the engine fails.
class SpeechSynthesizer final : public SpeechSynthesizing {
    Q_OBJECT
public:
    explicit SpeechSynthesizer(QObject *parent = nullptr);
    ~SpeechSynthesizer() override;

    quint64 speak(const QString &text, const QString &languageCode) override;
    void stopSpeaking() override;

private:
    QTextToSpeech *engine();
    // Whether a sound server answers now.
    static bool outputAnswers();
    void onStateChanged(int state);
    void endCurrent();

    QTextToSpeech *m_engine = nullptr;
    quint64 m_lastUtterance = 0;
    quint64 m_current = 0; // 0 when idle
    bool m_sawSpeaking = false;
};

} // namespace lexo
