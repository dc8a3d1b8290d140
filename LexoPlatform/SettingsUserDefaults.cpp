#include "SettingsUserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace lexo {

SettingsUserDefaults::SettingsUserDefaults(QSettings &settings)
    : m_settings(settings)
{
}

std::unique_ptr<QSettings> SettingsUserDefaults::openStandardSettings()
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Builds that set no organisation name kept their file under Qt's stand-in name; a first start
    // under the real name takes its keys over once, so no preference is lost.
    const QSettings unnamed(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"),
        QCoreApplication::applicationName());
    if (unnamed.fileName() != settings->fileName() && !QFileInfo::exists(settings->fileName())
        && QFileInfo::exists(unnamed.fileName())) {
        const QStringList keys = unnamed.allKeys();
        for (const QString &key : keys)
            settings->setValue(key, unnamed.value(key));
        settings->sync();
    }
    return settings;
}

QVariant SettingsUserDefaults::value(const QString &key) const
{
    return m_settings.value(key);
}

void SettingsUserDefaults::setValue(const QString &key, const QVariant &value)
{
    {
        const QVariant previous = m_settings.value(key);
        m_settings.setValue(key, value);
        m_settings.sync();
        // Compared as stored: the file gives text back for what was written as a number or boolean.
        if (previous.isValid() && previous == m_settings.value(key))
            return;
    }
    notifyChanged(key);
}

void SettingsUserDefaults::removeValue(const QString &key)
{
    {
        if (!m_settings.contains(key))
            return;
        m_settings.remove(key);
        m_settings.sync();
    }
    notifyChanged(key);
}

} // namespace lexo
