#pragma once

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class AudioPlaybackServicing;

// The text the shared pronunciation player speaks right now, for labels that light up while their
// text plays: equal to the player's current utterance from construction on. The composition root
// owns the one instance and installs it; QML reaches it as a singleton.
class PlaybackUtterance : public QObject, public RootOwnedSingleton<PlaybackUtterance> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The spoken text; undefined while the player is idle.
    Q_PROPERTY(QVariant current READ current NOTIFY currentChanged)

public:
    // The player must outlive this object.
    explicit PlaybackUtterance(const AudioPlaybackServicing &player, QObject *parent = nullptr);
    ~PlaybackUtterance() override;

    [[nodiscard]] QVariant current() const;
    [[nodiscard]] const std::optional<QString> &text() const { return m_text; }

Q_SIGNALS:
    void currentChanged();

private:
    void setText(const std::optional<QString> &text);

    std::optional<QString> m_text;
};

} // namespace lexo
