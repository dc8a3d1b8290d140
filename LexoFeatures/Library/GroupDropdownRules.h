#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// What the group dropdown lists, from group values with id, name, isSystem and wordCount (plain
// objects, or value types with those properties):
// the first system group on top with a divider below it, then every other group in list order; the
// row menu's entries in their order, each only when its action is offered; the count label.
class GroupDropdownRules : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // [{ group, isSelected, dividerBelow }].
    [[nodiscard]] Q_INVOKABLE static QVariantList rows(const QVariantList &groups, const QString &selectedID);
    // Keys of the entries: "common.shareGroup", "common.rename", "common.deleteGroupEllipsis".
    [[nodiscard]] Q_INVOKABLE static QStringList menuKeys(bool share, bool rename, bool remove);
    // The word count followed by the suffix; empty when the group has no count.
    [[nodiscard]] Q_INVOKABLE static QString countText(const QVariant &group, const QString &suffix);

private:
    // The group's property by name; invalid when it has none.
    [[nodiscard]] static QVariant field(const QVariant &group, const char *name);
};

} // namespace lexo
