#pragma once

#include "domain/library/LibraryGroupResponse.h"

#include <QList>
#include <QMap>
#include <QString>

namespace lexo {

class UserDefaults;

// When each group was last opened on this machine, as seconds since 1970, kept in the user defaults
// under one key as a map of group id to number. Entries stay until their group is deleted here.
class GroupLastOpenedStore {
public:
    using Map = QMap<QString, double>;

    static inline const QString key = QStringLiteral("lexo.library.groupLastOpened.v1");

    // The defaults must outlive the store.
    explicit GroupLastOpenedStore(UserDefaults &defaults);

    // The stored map; a missing or malformed value is empty, entries that are not numbers are dropped.
    [[nodiscard]] Map loadGroupLastOpened() const;
    // Reads the stored map afresh, sets the entry and writes the map back.
    void recordGroupOpened(const QString &groupID, double seconds);
    // Writes only when the entry was there.
    void removeGroupLastOpened(const QString &groupID);

    // Most recently opened first; a group never opened counts as 0 and two equal times compare equal.
    [[nodiscard]] static bool groupOrder(const LibraryGroupResponse &a, const LibraryGroupResponse &b, const Map &map);
    // The non-system groups in list order, stably sorted by groupOrder.
    [[nodiscard]] static QList<LibraryGroupResponse> ordered(const QList<LibraryGroupResponse> &groups, const Map &map);

private:
    void write(const Map &map);

    UserDefaults &m_defaults;
};

} // namespace lexo
