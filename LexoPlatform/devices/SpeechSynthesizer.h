#pragma once

#include "LexoPlatform/SpeechSynthesizing.h"

class QProcess;

namespace lexo {

// SpeechSynthesizing through the lexo-voice program (SystemVoiceMain.cpp): each utterance is spoken
// by a process of its own, with the system's default engine (speech-dispatcher) or the first other
// one that starts (flite), and only while a sound server answers. Qt 6.4's flite engine crashes in
// its audio sink when it is stopped and given the next text, when its server goes away and when it
// is destroyed: in a process of its own that crash ends the utterance, with a log line, and the next
// utterance starts a fresh process. An utterance ends when its process ends, or at once when it is
// stopped or replaced (its process is killed), or when it outlasts any text's length.
class SpeechSynthesizer final : public SpeechSynthesizing {
    Q_OBJECT
public:
    // `voiceProgram`: the path of lexo-voice.
    explicit SpeechSynthesizer(QString voiceProgram, QObject *parent = nullptr);
    ~SpeechSynthesizer() override;

    quint64 speak(const QString &text, const QString &languageCode) override;
    void stopSpeaking() override;

private:
    // Whether a sound server answers now.
    static bool outputAnswers();
    void onVoiceEnded(quint64 utterance, const QString &outcome);
    // Kills the current utterance's process and lets it go once it has ended.
    void dropVoice();
    void endCurrent();

    const QString m_program;
    QProcess *m_voice = nullptr; // the current utterance's process, if any
    quint64 m_lastUtterance = 0;
    quint64 m_current = 0; // 0 when idle
};

} // namespace lexo
