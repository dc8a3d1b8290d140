#pragma once

#include <QByteArray>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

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

// The texts of the visible items below `root` (itself included) whose "text" property contains
// `needle`: to tell that nothing on a screen still shows a word or a name.
inline QStringList visibleTextsContaining(QQuickItem *root, const QString &needle)
{
    QStringList found;
    if (!root || !root->isVisible())
        return found;
    const QString text = root->property("text").toString();
    if (text.contains(needle))
        found.append(text);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        found.append(visibleTextsContaining(child, needle));
    return found;
}

// How many items `item` is made of, itself included; with `visibleOnly`, only those drawn (each is
// at least one node of the scene graph): what a part costs to make and to walk on every frame.
inline int itemCount(const QQuickItem *item, bool visibleOnly)
{
    if (visibleOnly && !item->isVisible())
        return 0;
    int count = 1;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        count += itemCount(child, visibleOnly);
    return count;
}

// The first item named `name` below `root` (itself included), in tree order, shown or not; null when
// none is: for a part of one view when others of the same file lie in the window too.
inline QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// What a chip says: the `label` of the first part below it (breadth first) that has one; empty when
// there is no chip or it is hidden.
inline QString chipLabel(QQuickItem *chip)
{
    if (!chip || !chip->isVisible())
        return {};
    QList<QQuickItem *> parts = chip->childItems();
    while (!parts.isEmpty()) {
        QQuickItem *part = parts.takeFirst();
        if (part->property("label").isValid())
            return part->property("label").toString();
        parts.append(part->childItems());
    }
    return {};
}

// Whether a tooltip showing `text` is up below `root` and has finished fading in.
inline bool tooltipFullyShown(QQuickItem *root, const QString &text)
{
    const QList<QQuickItem *> tips = visibleItemsWith(root, "Text", "text", QVariant(text));
    return !tips.isEmpty() && tips.constFirst()->parentItem()
        && qFuzzyCompare(tips.constFirst()->parentItem()->opacity(), 1.0);
}

// The visible items of that name below `root` (itself included), top to bottom.
inline QList<QQuickItem *> visibleBelow(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(visibleBelow(child, name));
    std::sort(found.begin(), found.end(),
        [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return found;
}

} // namespace lexo::test
