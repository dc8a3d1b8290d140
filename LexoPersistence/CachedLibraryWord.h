#pragma once

#include <QDateTime>
#include <QString>

namespace lexo {

// One cached word of a library group; one row per serverUnitID across all groups.
struct CachedLibraryWord {
    QString serverUnitID; // unique
    QString groupServerID;
    qint64 orderIndex = 0;
    QString payloadJSON;
    QDateTime cachedAt;
};

} // namespace lexo
