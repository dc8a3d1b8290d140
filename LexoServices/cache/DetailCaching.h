#pragma once

#include "LexoServices/cache/DetailCacheEntry.h"
#include "LexoServices/cache/StoredDetailPayload.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The local copy of library units' stored details. Never throws: a failed read gives none, a failed
// write is logged and dropped.
class DetailCaching {
public:
    virtual ~DetailCaching() = default;
    // None when nothing usable is cached for the unit.
    virtual QCoro::Task<std::optional<StoredDetailPayload>> cachedDetail(QString unitID) = 0;
    // Replaces the cached details of the entries' units; an empty list changes nothing.
    virtual QCoro::Task<> replaceDetails(QList<DetailCacheEntry> entries) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace lexo
