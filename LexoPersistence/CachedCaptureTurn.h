#pragma once

#include <QDateTime>
#include <QString>

namespace lexo {

// One cached turn of the capture timeline; createdAtMs is milliseconds since 1970 (UTC).
struct CachedCaptureTurn {
    QString clientID; // unique
    qint64 createdAtMs = 0;
    QString payloadJSON;
    QDateTime cachedAt;
};

} // namespace lexo
