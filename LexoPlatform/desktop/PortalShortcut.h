#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace lexo {

// One shortcut as the GlobalShortcuts portal passes it: its id and a dictionary (description,
// preferred trigger; the trigger description in answers), D-Bus type (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap options;

    // Registers the type and its list with QtDBus; once is enough, more do no harm.
    static void registerMetaTypes();
    // The shortcuts of an answer's "shortcuts" entry; none when it holds something else.
    [[nodiscard]] static QList<PortalShortcut> listFrom(const QVariant &value);

    friend bool operator==(const PortalShortcut &, const PortalShortcut &) = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

} // namespace lexo

Q_DECLARE_METATYPE(lexo::PortalShortcut)
