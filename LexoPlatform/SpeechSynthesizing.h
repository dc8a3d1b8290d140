#pragma once

#include <QObject>
#include <QString>

namespace lexo {

// The system speech synthesiser, one utterance at a time. Every utterance ends exactly once with
// utteranceEnded: when it was spoken to its end, stopped, replaced or refused by the engine.
class SpeechSynthesizing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Speaks `text` with a system voice of `languageCode` ("en-US", "en-GB") at the engine's default
    // rate and pitch; an utterance still speaking ends first. Returns the new utterance's number.
    virtual quint64 speak(const QString &text, const QString &languageCode) = 0;
    // Stops the current utterance at once (immediate boundary).
    virtual void stopSpeaking() = 0;

Q_SIGNALS:
    void utteranceEnded(quint64 utterance);
    // `utterance` cannot be heard: the sound output it plays on is missing or failed. Its end follows.
    void outputUnavailable(quint64 utterance);
};

} // namespace lexo
