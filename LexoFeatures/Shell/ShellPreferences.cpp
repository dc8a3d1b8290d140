/*
 * Answers each query from the defaults or the locale state without keeping a copy, and relays
 * their change signals. A reader woken by a signal therefore gets the current value by calling the
 * getter again.
 */
#include "LexoFeatures/Shell/ShellPreferences.h"

#include "LexoPlatform/UserDefaults.h"
#include "LexoPlatform/UserDefaultsObserver.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"

namespace lexo {

ShellPreferences::ShellPreferences(UserDefaults &defaults, LocaleState &locale, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_locale(locale)
{
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::practiceAmbientStyle)
            Q_EMIT ambientStyleChanged();
    });
    connect(&locale, &LocaleState::languageChanged, this, &ShellPreferences::languageChanged);
}

QString ShellPreferences::ambientStyle() const
{
    // An absent key and an unknown value end alike: a stored "snow" fails all three comparisons
    // and falls through to "rain".
    const QString stored = m_defaults.string(LexoSettingsKeys::practiceAmbientStyle).value_or(QStringLiteral("rain"));
    if (stored == u"solid" || stored == u"breath" || stored == u"rain")
        return stored;
    return QStringLiteral("rain");
}

QString ShellPreferences::language() const
{
    return m_locale.language();
}

QString ShellPreferences::localeName() const
{
    const QString code = m_locale.language();
    // Only the exact code "zh" is mapped; "en" comes back as "en".
    return code == u"zh" ? QStringLiteral("zh-Hans") : code;
}

} // namespace lexo
