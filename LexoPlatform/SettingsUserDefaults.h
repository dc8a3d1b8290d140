#pragma once

#include "LexoPlatform/UserDefaults.h"

#include <memory>

class QSettings;

namespace lexo {

// User defaults kept in an INI file through QSettings; every write reaches the file at once. Used on
// the GUI thread only.
class SettingsUserDefaults final : public UserDefaults {
public:
    // The settings object stays owned by the caller and must outlive this store.
    explicit SettingsUserDefaults(QSettings &settings);

    // The application's own settings file (INI in the user's configuration folder, named after the
    // organisation and application names); on the first start under those names it takes over the
    // keys of a file written under Qt's stand-in organisation name.
    [[nodiscard]] static std::unique_ptr<QSettings> openStandardSettings();

    [[nodiscard]] QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeValue(const QString &key) override;

private:
    QSettings &m_settings;
};

} // namespace lexo
