/*
 * Mirrors the player's current utterance: the constructor copies it, each change signal re-reads
 * it, and listeners are notified only when the text differs.
 */
#include "LexoCards/PlaybackUtterance.h"

#include "LexoServices/audio/AudioPlaybackServicing.h"

namespace lexo {

PlaybackUtterance::PlaybackUtterance(const AudioPlaybackServicing &player, QObject *parent)
    : QObject(parent)
    , m_text(player.currentUtterance())
{
    connect(&player, &AudioPlaybackServicing::currentUtteranceChanged, this,
        [this, &player] { setText(player.currentUtterance()); });
}

PlaybackUtterance::~PlaybackUtterance() = default;

QVariant PlaybackUtterance::current() const
{
    // An invalid QVariant reaches QML as undefined, which keeps an idle player distinct from an
    // empty text.
    return m_text ? QVariant(*m_text) : QVariant();
}

void PlaybackUtterance::setText(const std::optional<QString> &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT currentChanged();
}

} // namespace lexo
