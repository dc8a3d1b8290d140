/*
 * Carries shortcuts to and from D-Bus: the two stream operators write and read one as a structure,
 * and QtDBus uses them for whole lists once registerMetaTypes has run.
 */
#include "LexoPlatform/desktop/PortalShortcut.h"

#include <QDBusMetaType>

namespace lexo {

void PortalShortcut::registerMetaTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> PortalShortcut::listFrom(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QList<PortalShortcut>>())
        return value.value<QList<PortalShortcut>>();
    // Nested values arrive from the bus still marshalled, as a QDBusArgument.
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    QList<PortalShortcut> shortcuts;
    value.value<QDBusArgument>() >> shortcuts;
    return shortcuts;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    // Fields must be read in the order they were written.
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

} // namespace lexo
