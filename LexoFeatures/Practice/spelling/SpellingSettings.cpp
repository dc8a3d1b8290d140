/*
 * Reads and writes the drill's settings straight through UserDefaults, holding no copy of its own.
 * Setters go through store(), which skips a value equal to the current reading; the change signals
 * come back by way of the defaults' observer and announce(), so setters emit nothing themselves.
 */
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"

#include "LexoFeatures/Practice/drills/PracticeWordOrder.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

SpellingSettings::SpellingSettings(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, &SpellingSettings::announce);
}

QString SpellingSettings::infoLayoutJSON() const
{
    return m_defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString());
}

void SpellingSettings::setInfoLayoutJSON(const QString &json)
{
    store(LexoSettingsKeys::spellingInfoLayout, json, infoLayoutJSON());
}

SpellingInfoConfigSet SpellingSettings::configSet() const
{
    return SpellingInfoConfigSet::decoded(infoLayoutJSON());
}

SpellingSettings::EnterBehavior SpellingSettings::enterBehavior() const
{
    // Both an unset key and a text that matches no case end in `next`: the unset key becomes an
    // empty string, which is neither "next" nor "repeat".
    return fromRawValue<EnterBehavior>(m_defaults.string(LexoSettingsKeys::spellingEnterBehavior).value_or(QString()))
        .value_or(EnterBehavior::next);
}

void SpellingSettings::setEnterBehavior(EnterBehavior behavior)
{
    store(LexoSettingsKeys::spellingEnterBehavior, rawValue(behavior), rawValue(enterBehavior()));
}

bool SpellingSettings::speaksOnAppear() const
{
    // The key's presence is tested first so that an unset key reads as yes, while a stored false
    // still reads as no.
    return !m_defaults.contains(LexoSettingsKeys::spellingSpeakOnAppear)
        || m_defaults.boolValue(LexoSettingsKeys::spellingSpeakOnAppear);
}

void SpellingSettings::setSpeakOnAppear(bool speak)
{
    store(LexoSettingsKeys::spellingSpeakOnAppear, speak, speaksOnAppear());
}

bool SpellingSettings::randomOrder() const
{
    // An unset key compares unequal to the raw value, so the order is not random by default.
    return m_defaults.string(LexoSettingsKeys::practiceWordOrder) == rawValue(PracticeWordOrder::random);
}

void SpellingSettings::store(const QString &key, const QVariant &value, const QVariant &current)
{
    // The store announces the change, which notifies the property.
    if (value != current)
        m_defaults.setValue(key, value);
}

// Keys outside these three, the shared word order among them, pass without a signal from this
// object.
void SpellingSettings::announce(const QString &key)
{
    if (key == LexoSettingsKeys::spellingInfoLayout)
        Q_EMIT infoLayoutJSONChanged();
    else if (key == LexoSettingsKeys::spellingEnterBehavior)
        Q_EMIT enterBehaviorChanged();
    else if (key == LexoSettingsKeys::spellingSpeakOnAppear)
        Q_EMIT speakOnAppearChanged();
}

} // namespace lexo
