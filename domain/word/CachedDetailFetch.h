#pragma once

#include "domain/word/CachedDetailBag.h"
#include "domain/word/V3Extension.h"

#include <QList>

#include <optional>

namespace lexo {

// A word's stored detail as a lookup returns it: the bag when the server has one, and its extension
// lines (empty when there are none).
struct CachedDetailFetch {
    std::optional<CachedDetailBag> detail;
    QList<V3Extension> extensions;

    friend bool operator==(const CachedDetailFetch &, const CachedDetailFetch &) = default;
};

} // namespace lexo
