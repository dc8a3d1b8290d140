#include "SettingsUserDefaults.h"

#include <QCoreApplication>
#include <QSettings>

namespace lexo {

SettingsUserDefaults::SettingsUserDefaults(QSettings &settings)
    : m_settings(settings)
{
}

std::unique_ptr<QSettings> SettingsUserDefaults::openStandardSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
        QCoreApplication::applicationName());
}

QVariant SettingsUserDefaults::value(const QString &key) const
{
    return m_settings.value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

void SettingsUserDefaults::removeValue(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

} // namespace lexo
