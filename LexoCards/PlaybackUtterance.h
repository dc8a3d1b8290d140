#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace lexo {

// The text the shared pronunciation player speaks right now, for labels that light up while their
// text plays. The composition root owns the one instance and keeps it equal to the player's current
// utterance; QML reaches it as a singleton.
class PlaybackUtterance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The spoken text; undefined while the player is idle.
    Q_PROPERTY(QVariant current READ current NOTIFY currentChanged)

public:
    explicit PlaybackUtterance(QObject *parent = nullptr);
    ~PlaybackUtterance() override;

    [[nodiscard]] QVariant current() const;
    [[nodiscard]] const std::optional<QString> &text() const { return m_text; }
    void setText(const std::optional<QString> &text);

    // The instance QML gets; set by its owner before the first QML load, cleared when it goes.
    static void install(PlaybackUtterance *instance);
    static PlaybackUtterance *create(QQmlEngine *, QJSEngine *);

Q_SIGNALS:
    void currentChanged();

private:
    std::optional<QString> m_text;
};

} // namespace lexo
