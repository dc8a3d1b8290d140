/*
 * Turns loosely typed group values into what a group dropdown displays: row maps, menu entry keys
 * and count texts. Group properties are read through field, which hides whether a group is a
 * gadget or a map. The functions are static and keep no state between calls.
 */
#include "LexoFeatures/Library/GroupDropdownRules.h"

#include <QMetaProperty>
#include <QVariantMap>

namespace lexo {

QVariant GroupDropdownRules::field(const QVariant &group, const char *name)
{
    // A drill hands its groups over as value types, the library as plain maps.
    if (const QMetaObject *gadget = group.metaType().metaObject()) {
        const int index = gadget->indexOfProperty(name);
        // An unknown property gives an invalid QVariant, just as the map lookup below does for a
        // missing key.
        return index < 0 ? QVariant() : gadget->property(index).readOnGadget(group.constData());
    }
    return group.toMap().value(QLatin1String(name));
}

QVariantList GroupDropdownRules::rows(const QVariantList &groups, const QString &selectedID)
{
    const auto rowOf = [&selectedID](const QVariant &group, bool dividerBelow) {
        const QString id = field(group, "id").toString();
        // An empty selectedID marks no row, not even a group whose own id is empty or missing.
        return QVariantMap {
            { QStringLiteral("group"), group },
            { QStringLiteral("isSelected"), !selectedID.isEmpty() && id == selectedID },
            { QStringLiteral("dividerBelow"), dividerBelow },
        };
    };
    // Groups a, S, b, with S the system one, come out as S, a, b.
    QVariantList result;
    for (const QVariant &group : groups) {
        if (field(group, "isSystem").toBool()) {
            result.append(rowOf(group, true));
            break;
        }
    }
    for (const QVariant &group : groups) {
        if (!field(group, "isSystem").toBool())
            result.append(rowOf(group, false));
    }
    return result;
}

QStringList GroupDropdownRules::menuKeys(bool share, bool rename, bool remove)
{
    QStringList keys;
    if (share)
        keys.append(QStringLiteral("common.shareGroup"));
    if (rename)
        keys.append(QStringLiteral("common.rename"));
    if (remove)
        keys.append(QStringLiteral("common.deleteGroupEllipsis"));
    return keys;
}

QString GroupDropdownRules::countText(const QVariant &group, const QString &suffix)
{
    const QVariant count = field(group, "wordCount");
    // A count of 0 is valid and is shown; only a missing or null one gives no text.
    if (!count.isValid() || count.isNull())
        return {};
    return QString::number(count.toLongLong()) + suffix;
}

} // namespace lexo
