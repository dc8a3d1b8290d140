#pragma once

#include "LexoPlatform/UserDefaults.h"

#include <memory>

class QSettings;

namespace lexo {

// User defaults kept in an INI file through QSettings. A write is seen at once by every reader of
// the same file in this process; the file itself is written `writeDelayMs` after the first of a
// burst of writes, on a thread of the store's own, and when this store goes away and as the
// application quits, at once: writing it syncs to the disk, which can take tens of milliseconds, so
// neither a click's first frame nor any later one waits for it.
// Made on the GUI thread; writes from other threads are fine.
class SettingsUserDefaults final : public UserDefaults {
public:
    static constexpr int writeDelayMs = 500;

    // The settings object stays owned by the caller and must outlive this store.
    explicit SettingsUserDefaults(QSettings &settings);
    ~SettingsUserDefaults() override;

    // The application's own settings file (INI in the user's configuration folder, named after the
    // organisation and application names); on the first start under those names it takes over the
    // keys of a file written under Qt's stand-in organisation name.
    [[nodiscard]] static std::unique_ptr<QSettings> openStandardSettings();

    [[nodiscard]] QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void removeValue(const QString &key) override;

private:
    class DelayedWrite;

    QSettings &m_settings;
    std::unique_ptr<DelayedWrite> m_delayedWrite;
};

} // namespace lexo
