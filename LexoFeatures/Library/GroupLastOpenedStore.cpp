/*
 * Keeps the time each group was last opened in the user defaults and sorts groups by it. The
 * object caches nothing: each change loads the whole map, edits it and writes it back under the
 * same key. Sorting is static and takes the map from the caller, so one sort works on one
 * snapshot.
 */
#include "LexoFeatures/Library/GroupLastOpenedStore.h"

#include "LexoPlatform/UserDefaults.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>

namespace lexo {

namespace {

// Numbers only: a text that happens to hold digits is not a stored time.
bool lastOpenedIsNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

GroupLastOpenedStore::GroupLastOpenedStore(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

GroupLastOpenedStore::Map GroupLastOpenedStore::loadGroupLastOpened() const
{
    const QVariant stored = m_defaults.value(key);
    // Another stored type counts as no entries, and the next recordGroupOpened replaces it.
    if (stored.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap entries = stored.toMap();
    Map map;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (lastOpenedIsNumber(it.value()))
            map.insert(it.key(), it.value().toDouble());
    }
    return map;
}

void GroupLastOpenedStore::recordGroupOpened(const QString &groupID, double seconds)
{
    Map map = loadGroupLastOpened();
    map.insert(groupID, seconds);
    write(map);
}

void GroupLastOpenedStore::removeGroupLastOpened(const QString &groupID)
{
    Map map = loadGroupLastOpened();
    if (map.remove(groupID) == 0)
        return;
    write(map);
}

void GroupLastOpenedStore::write(const Map &map)
{
    // Built as a QVariantMap because the loader accepts no other type.
    QVariantMap entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.insert(it.key(), it.value());
    m_defaults.setValue(key, entries);
}

bool GroupLastOpenedStore::groupOrder(const LibraryGroupResponse &a, const LibraryGroupResponse &b, const Map &map)
{
    const double timeOfA = map.value(a.id, 0);
    const auto foundB = map.constFind(b.id);
    if (foundB != map.cend())
        return timeOfA > *foundB;
    // Here b has no entry and counts as 0. With a at 5 the answer is true; with both missing, 0 >
    // 0 is false, which keeps the ordering strict as the sort requires.
    return timeOfA > 0;
}

QList<LibraryGroupResponse> GroupLastOpenedStore::ordered(const QList<LibraryGroupResponse> &groups, const Map &map)
{
    QList<LibraryGroupResponse> result;
    result.reserve(groups.size());
    for (const LibraryGroupResponse &group : groups) {
        if (!group.isSystem)
            result.append(group);
    }
    // Stability keeps equal times in list order: x (never opened), y (9), z (never opened) becomes
    // y, x, z.
    std::stable_sort(result.begin(), result.end(),
        [&map](const LibraryGroupResponse &a, const LibraryGroupResponse &b) { return groupOrder(a, b, map); });
    return result;
}

} // namespace lexo
