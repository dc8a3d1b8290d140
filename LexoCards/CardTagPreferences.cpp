/*
 * Keeps a decoded copy of one stored setting: the constructor reads it once, and read() runs again
 * whenever the store's observer reports that key.
 */
#include "LexoCards/CardTagPreferences.h"

#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

CardTagPreferences::CardTagPreferences(const UserDefaults &defaults, QObject *parent)
    : QObject(parent)
{
    read(defaults);
    // The lambda refers to the store itself. Passing `this` as context ends the connection when
    // this object is destroyed.
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this, &defaults](const QString &key) {
        if (key == LexoSettingsKeys::cardTagPrefs)
            read(defaults);
    });
}

void CardTagPreferences::read(const UserDefaults &defaults)
{
    CardTagPrefsItem value { CardTagPrefsByType::decode(
        defaults.string(LexoSettingsKeys::cardTagPrefs).value_or(QString())) };
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT valueChanged();
}

} // namespace lexo
