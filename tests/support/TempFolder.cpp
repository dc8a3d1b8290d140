/*
 * Gives tests a self-removing temporary folder, and an INI settings file inside one.
 */
#include "TempFolder.h"

namespace lexo::test {

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/lexo-test-XXXXXX"))
{
}

QString TempFolder::path() const
{
    return m_dir.path();
}

QString TempFolder::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

bool TempFolder::isValid() const
{
    return m_dir.isValid();
}

// m_folder is declared first, so it exists before the settings open and outlives their final
// write.
TempSettings::TempSettings()
    : m_settings(std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat))
{
}

QSettings &TempSettings::settings()
{
    return *m_settings;
}

QString TempSettings::fileName() const
{
    return m_settings->fileName();
}

std::unique_ptr<QSettings> TempSettings::reopen() const
{
    // Writes pending changes out first, so the second object reads them.
    m_settings->sync();
    return std::make_unique<QSettings>(fileName(), QSettings::IniFormat);
}

} // namespace lexo::test
