/*
 * Mirrors one stored preference into a property: the constructor reads it once, then each change
 * the store reports for that key goes through setRaw, which signals only when the resulting text
 * differs.
 */
#include "LexoCards/AudioAccentSetting.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

AudioAccentSetting::AudioAccentSetting(const UserDefaults &defaults, QObject *parent)
    : QObject(parent)
{
    setRaw(defaults.string(LexoSettingsKeys::audioAccent));
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this, &defaults](const QString &key) {
        if (key == LexoSettingsKeys::audioAccent)
            setRaw(defaults.string(key));
    });
}

void AudioAccentSetting::setRaw(const std::optional<QString> &raw)
{
    // Removing the key while "en-US" is held changes nothing, so no signal goes out.
    const QString value = raw.value_or(QStringLiteral("en-US"));
    if (m_raw == value)
        return;
    m_raw = value;
    Q_EMIT rawChanged();
}

} // namespace lexo
