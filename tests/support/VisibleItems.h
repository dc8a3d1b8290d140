#pragma once

#include <QByteArray>
#include <QList>
#include <QQuickItem>
#include <QVariant>

namespace lexo::test {

// The visible items below `root` (itself included), in tree order, whose class name contains `type`
// and whose property `name` equals `value`: for parts that carry no objectName of their own (menu
// bar titles, menu entries, tags).
inline QList<QQuickItem *> visibleItemsWith(QQuickItem *root, const char *type, const char *name, const QVariant &value)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (QByteArray(root->metaObject()->className()).contains(type) && root->property(name) == value)
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        found.append(visibleItemsWith(child, type, name, value));
    return found;
}

} // namespace lexo::test
