#pragma once

#include <QDateTime>
#include <QString>

namespace lexo {

// The cached detail of one library unit.
struct CachedWordDetail {
    QString serverUnitID; // unique
    QString payloadJSON;
    QDateTime cachedAt;
};

} // namespace lexo
