#pragma once

#include <QDateTime>
#include <QString>

namespace lexo {

// One cached library group.
struct CachedLibraryGroup {
    QString serverID; // unique
    qint64 orderIndex = 0;
    QString payloadJSON;
    QDateTime cachedAt;
};

} // namespace lexo
