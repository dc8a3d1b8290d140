/*
 * Gives QML typed properties over UserDefaults and keeps no copy of the values. Getters ask the
 * store each time and fall back to a default, and setters go through store(). The change signals
 * are emitted only in announce(), driven by the store's observer, so a change made here and one
 * made elsewhere reach QML by the same path.
 */
#include "LexoFeatures/Practice/PracticePreferences.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

PracticePreferences::PracticePreferences(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, &PracticePreferences::announce);
}

bool PracticePreferences::flag(const QString &key, bool fallback) const
{
    // The key's presence is checked first because a bool cannot say "unset": a stored false must
    // win over a fallback of true.
    return m_defaults.contains(key) ? m_defaults.boolValue(key) : fallback;
}

QString PracticePreferences::text(const QString &key, const QString &fallback) const
{
    return m_defaults.string(key).value_or(fallback);
}

// `current` is the value as the getter reads it, default included. Setting showHands to true while
// its key is unset therefore leaves the key unset, and no change signal follows.
void PracticePreferences::store(const QString &key, const QVariant &value, const QVariant &current)
{
    // The store announces the change, which notifies the property.
    if (value != current)
        m_defaults.setValue(key, value);
}

bool PracticePreferences::showHands() const
{
    return flag(showHandsKey, true);
}
bool PracticePreferences::showItemsList() const
{
    return flag(showItemsListKey, true);
}
bool PracticePreferences::keySound() const
{
    return flag(keySoundKey, true);
}
bool PracticePreferences::speakOnType() const
{
    return flag(LexoSettingsKeys::practiceSpeakOnType, true);
}
bool PracticePreferences::showKeyboard() const
{
    return flag(showKeyboardKey, true);
}

int PracticePreferences::repeatCount() const
{
    bool ok = false;
    // An unset key reads as empty text, which toInt rejects, so the count is 1, as it is for text
    // that is no number. A stored number is returned as it stands, with no range applied.
    const int stored = text(LexoSettingsKeys::practiceRepeatCount, QString()).toInt(&ok);
    return ok ? stored : 1;
}

PracticePreferences::WordOrder PracticePreferences::wordOrder() const
{
    // The cast between the two enums relies on the static_assert in the header that keeps their
    // values equal.
    return WordOrder(fromRawValue<PracticeWordOrder>(storedWordOrder()).value_or(PracticeWordOrder::library));
}

QString PracticePreferences::ambientStyleRaw() const
{
    // The text is returned as stored, without a check that it names a known style.
    return text(LexoSettingsKeys::practiceAmbientStyle, QStringLiteral("rain"));
}

void PracticePreferences::setShowHands(bool value)
{
    store(showHandsKey, value, showHands());
}
void PracticePreferences::setShowItemsList(bool value)
{
    store(showItemsListKey, value, showItemsList());
}
void PracticePreferences::setKeySound(bool value)
{
    store(keySoundKey, value, keySound());
}
void PracticePreferences::setSpeakOnType(bool value)
{
    store(LexoSettingsKeys::practiceSpeakOnType, value, speakOnType());
}
void PracticePreferences::setShowKeyboard(bool value)
{
    store(showKeyboardKey, value, showKeyboard());
}
void PracticePreferences::setRepeatCount(int value)
{
    store(LexoSettingsKeys::practiceRepeatCount, value, repeatCount());
}
void PracticePreferences::setWordOrder(WordOrder value)
{
    // Compared with the stored text and not with wordOrder(): if the store holds an unknown text,
    // the order reads as library, yet choosing library still differs from that text and replaces
    // it.
    store(LexoSettingsKeys::practiceWordOrder, rawValue(PracticeWordOrder(value)), storedWordOrder());
}

QString PracticePreferences::storedWordOrder() const
{
    return text(LexoSettingsKeys::practiceWordOrder, rawValue(PracticeWordOrder::library));
}
void PracticePreferences::setAmbientStyleRaw(const QString &value)
{
    store(LexoSettingsKeys::practiceAmbientStyle, value, ambientStyleRaw());
}

void PracticePreferences::announce(const QString &key)
{
    // Keys that belong to other settings match no branch and are ignored. A new preference needs
    // its own branch here, or its property will not notify.
    if (key == showHandsKey)
        Q_EMIT showHandsChanged();
    else if (key == showItemsListKey)
        Q_EMIT showItemsListChanged();
    else if (key == keySoundKey)
        Q_EMIT keySoundChanged();
    else if (key == LexoSettingsKeys::practiceSpeakOnType)
        Q_EMIT speakOnTypeChanged();
    else if (key == showKeyboardKey)
        Q_EMIT showKeyboardChanged();
    else if (key == LexoSettingsKeys::practiceRepeatCount)
        Q_EMIT repeatCountChanged();
    else if (key == LexoSettingsKeys::practiceWordOrder)
        Q_EMIT wordOrderChanged();
    else if (key == LexoSettingsKeys::practiceAmbientStyle)
        Q_EMIT ambientStyleRawChanged();
}

} // namespace lexo
