#pragma once

#include "LexoServices/cache/StoredDetailPayload.h"

#include <QString>

namespace lexo {

// One write to the detail cache: the stored detail of one library unit.
struct DetailCacheEntry {
    QString unitID;
    StoredDetailPayload payload;

    friend bool operator==(const DetailCacheEntry &, const DetailCacheEntry &) = default;
};

} // namespace lexo
