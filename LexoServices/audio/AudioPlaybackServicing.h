#pragma once

#include "domain/core/RawEnum.h"

#include <QObject>
#include <QString>

#include <optional>

namespace lexo {

// The player of pronunciations as screens use it: speak a text, stop, and which text is being
// spoken, loading or already audible.
class AudioPlaybackServicing : public QObject {
    Q_OBJECT
    // The text being spoken ("" when idle) and the phase's raw value ("loading", "playing", "" idle).
    Q_PROPERTY(QString currentUtterance READ currentUtteranceText NOTIFY currentUtteranceChanged)
    Q_PROPERTY(QString playbackPhase READ playbackPhaseText NOTIFY playbackPhaseChanged)
public:
    enum class PlaybackPhase { loading, playing };

    using QObject::QObject;

    // Starts speaking `text` and returns at once.
    virtual void speak(const QString &text) = 0;
    // Stops whatever plays and returns to idle.
    virtual void stop() = 0;

    // The text exactly as passed to speak; none when idle.
    [[nodiscard]] virtual const std::optional<QString> &currentUtterance() const = 0;
    [[nodiscard]] virtual std::optional<PlaybackPhase> playbackPhase() const = 0;
    [[nodiscard]] QString currentUtteranceText() const { return currentUtterance().value_or(QString()); }
    [[nodiscard]] QString playbackPhaseText() const;

Q_SIGNALS:
    void currentUtteranceChanged();
    void playbackPhaseChanged();
};

template <> struct RawEnum<AudioPlaybackServicing::PlaybackPhase> {
    static constexpr std::u16string_view name = u"PlaybackPhase";
    static constexpr std::pair<AudioPlaybackServicing::PlaybackPhase, std::u16string_view> cases[] = {
        { AudioPlaybackServicing::PlaybackPhase::loading, u"loading" },
        { AudioPlaybackServicing::PlaybackPhase::playing, u"playing" },
    };
};

inline QString AudioPlaybackServicing::playbackPhaseText() const
{
    const std::optional<PlaybackPhase> phase = playbackPhase();
    return phase ? rawValue(*phase) : QString();
}

} // namespace lexo
