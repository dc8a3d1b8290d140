#pragma once

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class UserDefaults;

// The accent chosen for speech, as stored under "lexo.settings.audioAccent", for labels that show
// the transcription of that accent: re-read whenever a write through the store changes the key,
// so a settings pull redraws the labels too. The composition root owns the one instance and
// installs it; QML reaches it as a singleton.
class AudioAccentSetting : public QObject, public RootOwnedSingleton<AudioAccentSetting> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The stored text; "en-US" when nothing is stored.
    Q_PROPERTY(QString raw READ raw NOTIFY rawChanged)

public:
    // The store must outlive this object.
    explicit AudioAccentSetting(const UserDefaults &defaults, QObject *parent = nullptr);

    [[nodiscard]] const QString &raw() const { return m_raw; }

Q_SIGNALS:
    void rawChanged();

private:
    // An absent value reads as the default "en-US".
    void setRaw(const std::optional<QString> &raw);

    QString m_raw = QStringLiteral("en-US");
};

} // namespace lexo
