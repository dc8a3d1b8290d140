#pragma once

#include "LexoServices/audio/AudioPlaybackServicing.h"

#include <QStringList>

namespace lexo::test {

// A pronunciation player without sound: speak makes the text current in the `loading` phase and
// records it; the test moves it on with play() and finish(); stop returns to idle. Signals fire only
// on real changes, as the service's do.
class FakeAudioPlayback final : public AudioPlaybackServicing {
public:
    QStringList spoken;
    int stops = 0;

    void speak(const QString &text) override
    {
        spoken.append(text);
        set(text, PlaybackPhase::loading);
    }
    void stop() override
    {
        ++stops;
        set(std::nullopt, std::nullopt);
    }
    [[nodiscard]] const std::optional<QString> &currentUtterance() const override { return m_utterance; }
    [[nodiscard]] std::optional<PlaybackPhase> playbackPhase() const override { return m_phase; }

    // The current text becomes audible.
    void play()
    {
        if (m_utterance)
            set(m_utterance, PlaybackPhase::playing);
    }
    // The current text has been spoken to its end.
    void finish() { set(std::nullopt, std::nullopt); }

private:
    void set(const std::optional<QString> &utterance, std::optional<PlaybackPhase> phase)
    {
        if (m_utterance != utterance) {
            m_utterance = utterance;
            Q_EMIT currentUtteranceChanged();
        }
        if (m_phase != phase) {
            m_phase = phase;
            Q_EMIT playbackPhaseChanged();
        }
    }

    std::optional<QString> m_utterance;
    std::optional<PlaybackPhase> m_phase;
};

} // namespace lexo::test
