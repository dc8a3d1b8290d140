#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The edition that runs: global or China. LexoConfig::region() resolves it once per process.
enum class LexoRegion { intl, cn };

template <> struct RawEnum<LexoRegion> {
    static constexpr std::u16string_view name = u"LexoRegion";
    static constexpr std::pair<LexoRegion, std::u16string_view> cases[] = {
        { LexoRegion::intl, u"intl" },
        { LexoRegion::cn, u"cn" },
    };
};

} // namespace lexo
