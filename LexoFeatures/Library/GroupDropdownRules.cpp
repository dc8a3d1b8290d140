#include "LexoFeatures/Library/GroupDropdownRules.h"

#include <QVariantMap>

namespace lexo {

QVariantList GroupDropdownRules::rows(const QVariantList &groups, const QString &selectedID)
{
    const auto rowOf = [&selectedID](const QVariantMap &group, bool dividerBelow) {
        const QString id = group.value(QStringLiteral("id")).toString();
        return QVariantMap {
            { QStringLiteral("group"), group },
            { QStringLiteral("isSelected"), !selectedID.isEmpty() && id == selectedID },
            { QStringLiteral("dividerBelow"), dividerBelow },
        };
    };
    QVariantList result;
    for (const QVariant &value : groups) {
        const QVariantMap group = value.toMap();
        if (group.value(QStringLiteral("isSystem")).toBool()) {
            result.append(rowOf(group, true));
            break;
        }
    }
    for (const QVariant &value : groups) {
        const QVariantMap group = value.toMap();
        if (!group.value(QStringLiteral("isSystem")).toBool())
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
    const QVariant count = group.toMap().value(QStringLiteral("wordCount"));
    if (!count.isValid() || count.isNull())
        return {};
    return QString::number(count.toLongLong()) + suffix;
}

} // namespace lexo
