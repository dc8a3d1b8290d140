#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace lexo::test {

// A fresh folder removed with the fixture.
class TempFolder {
public:
    TempFolder();
    [[nodiscard]] QString path() const;
    [[nodiscard]] QString filePath(const QString &name) const;
    [[nodiscard]] bool isValid() const;

private:
    QTemporaryDir m_dir;
};

// A settings file in INI format inside its own temporary folder: what production code gets as its
// user defaults, without touching the user's real configuration.
class TempSettings {
public:
    TempSettings();
    [[nodiscard]] QSettings &settings();
    [[nodiscard]] QString fileName() const;
    // A second QSettings on the same file, as a relaunched process would see it.
    [[nodiscard]] std::unique_ptr<QSettings> reopen() const;

private:
    TempFolder m_folder;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace lexo::test
