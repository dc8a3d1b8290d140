#pragma once

#include "LexoPlatform/SpeechSynthesizing.h"

#include <QList>

namespace lexo::test {

// A speech engine that speaks instantly into a list. `finishSpeaking()` ends the current utterance as
// the engine does when the text has been spoken, `failOutput()` as it does when its sound output is
// missing; stopping ends it at once.
class FakeSpeechSynthesizer : public SpeechSynthesizing {
public:
    struct Said {
        QString text;
        QString language;
        quint64 utterance = 0;
    };

    quint64 speak(const QString &text, const QString &languageCode) override
    {
        stopSpeaking();
        current = ++last;
        said.append({ text, languageCode, current });
        return current;
    }
    void stopSpeaking() override
    {
        if (current == 0)
            return;
        ++stops;
        Q_EMIT utteranceEnded(std::exchange(current, 0));
    }
    void finishSpeaking()
    {
        if (current != 0)
            Q_EMIT utteranceEnded(std::exchange(current, 0));
    }
    // Ends the current utterance as one whose sound output is missing.
    void failOutput()
    {
        if (current == 0)
            return;
        Q_EMIT outputUnavailable(current);
        finishSpeaking();
    }

    QList<Said> said;
    quint64 current = 0;
    quint64 last = 0;
    int stops = 0;
};

} // namespace lexo::test
