#pragma once

#include "LexoPlatform/AccessibilitySettings.h"

#include <QDBusConnection>
#include <QHash>
#include <QVariant>

#include <optional>

class QDBusVariant;

namespace lexo {

// Accessibility options of the running desktop. Each value comes from the environment when set
// (LEXO_REDUCE_MOTION, LEXO_INCREASE_CONTRAST: "1"/"true"/"yes" or "0"/"false"/"no"), otherwise from
// the XDG desktop portal's Settings, followed live:
//   reduce motion:     org.freedesktop.appearance "reduced-motion" = 1 where the portal offers it,
//                      else GNOME org.gnome.desktop.interface "enable-animations" = false,
//                      else KDE org.kde.kdeglobals.KDE "AnimationDurationFactor" = 0;
//   increase contrast: org.freedesktop.appearance "contrast" = 1 where offered,
//                      else GNOME org.gnome.desktop.a11y.interface "high-contrast" = true.
// Without a portal (or a key) a value is false. Portal reads are asynchronous: the values start
// false (or as the environment says) and `changed` follows once the answers arrive.
class SystemAccessibilitySettings final : public AccessibilitySettings {
    Q_OBJECT

public:
    explicit SystemAccessibilitySettings(
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // True once every portal read has been answered (or failed), or when none was needed.
    [[nodiscard]] bool isSettled() const { return m_pendingReads == 0; }

    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");

Q_SIGNALS:
    void settled();

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &nameSpace, const QString &key);
    void store(const QString &nameSpace, const QString &key, const QVariant &value);
    void update();
    [[nodiscard]] std::optional<QVariant> offered(const QString &nameSpace, const QString &key) const;

    QDBusConnection m_bus;
    std::optional<bool> m_reduceMotionOverride;
    std::optional<bool> m_increaseContrastOverride;
    QHash<QString, QVariant> m_values;
    int m_pendingReads = 0;
};

} // namespace lexo
