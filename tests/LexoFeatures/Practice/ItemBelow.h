#pragma once

#include <QQuickItem>
#include <QString>

namespace lexo::test {

// The first item named `name` below `root` in the visual tree (depth first); null when none or
// without a root.
inline QQuickItem *itemBelow(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = itemBelow(child, name))
            return found;
    }
    return nullptr;
}

} // namespace lexo::test
